#include "engine/render/VideoPlayer.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/scene/Assets.h"

namespace tt {
namespace {
std::map<std::string, VideoClip, std::less<>>& clips() {
    static std::map<std::string, VideoClip, std::less<>> c;
    return c;
}
std::vector<VideoPlayer*>& showing() {
    static std::vector<VideoPlayer*> s;
    return s;
}

void loadVideos(const Value& section, const std::string& file, std::vector<std::string>& errors) {
    if (!section.isObject()) {
        errors.push_back(file + ": videos: expected an object of clips");
        return;
    }
    for (auto& [name, v] : section.asObject()) {
        LoadContext ctx;
        ctx.file = file;
        ctx.objectPath = "videos." + name;
        ctx.errors = &errors;
        VideoClip c;
        c.name = name;
        c.title = name;
        const Value* len = v.find("length");
        if (!len || !len->isNumber() || len->asNumber() <= 0) {
            ctx.field = "length";
            ctx.error("a video needs a positive length in seconds");
            continue;
        }
        c.length = len->asNumber();
        if (const Value* t = v.find("title"); t && t->isString()) c.title = t->asString();
        if (const Value* b = v.find("background")) {
            ctx.field = "background";
            Codec<Color>::read(*b, c.background, ctx);
        }
        if (const Value* f = v.find("foreground")) {
            ctx.field = "foreground";
            Codec<Color>::read(*f, c.foreground, ctx);
        }
        clips()[name] = c;
    }
}
}  // namespace

TT_ASSET_BANK("videos", loadVideos, [] { clips().clear(); });

const VideoClip* AssetTraits<VideoClip>::Find(const std::string& name) {
    auto it = clips().find(name);
    return it == clips().end() ? nullptr : &it->second;
}

const std::vector<VideoPlayer*>& VideoPlayer::Showing() { return showing(); }

void VideoPlayer::Play() {
    if (!clip || !isActiveAndEnabled()) return;
    if (paused_) {
        paused_ = false;
        return;
    }
    playing_ = true;
    time_ = 0;
    startedSent_ = false;
    if (std::find(showing().begin(), showing().end(), this) == showing().end()) showing().push_back(this);
}

void VideoPlayer::Stop() {
    playing_ = paused_ = false;
    time_ = 0;
    std::erase(showing(), this);
}

void VideoPlayer::Pause() {
    if (playing_) paused_ = true;
}

void VideoPlayer::OnEnable() {
    if (playOnAwake) Play();
}

void VideoPlayer::OnDisable() { Stop(); }

void VideoPlayer::Update() {
    if (!playing_ || paused_) return;
    if (!startedSent_) {
        startedSent_ = true;
        started.Invoke();
        return;
    }
    time_ += Time::deltaTime;
    if (time_ + 1e-6 >= clip->length) {
        if (isLooping) {
            time_ = 0;
        } else {
            time_ = clip->length;
            playing_ = false;
            std::erase(showing(), this);
        }
        loopPointReached.Invoke();
    }
}

void VideoPlayer::Reflect(Reflector<VideoPlayer>& r) {
    r.field("clip", &VideoPlayer::clip)
        .field("playOnAwake", &VideoPlayer::playOnAwake)
        .field("isLooping", &VideoPlayer::isLooping)
        .field("fullScreen", &VideoPlayer::fullScreen)
        .field("started", &VideoPlayer::started)
        .field("loopPointReached", &VideoPlayer::loopPointReached)
        .op("Play", &VideoPlayer::Play)
        .op("Stop", &VideoPlayer::Stop)
        .op("Pause", &VideoPlayer::Pause);
}

TT_COMPONENT(VideoPlayer);

}  // namespace tt
