/*
 * Parses video clips into a named store and plays them as a running clock. Play puts the player on
 * a shared list that Showing() exposes, and Update advances the clock and fires the events. Stop,
 * disabling or a non-looping end takes the player off the list, while a paused one stays on it.
 */
#include "engine/render/VideoPlayer.h"

#include <algorithm>
#include <optional>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/scene/Assets.h"

namespace tt {
namespace {
AssetStore<VideoClip>& clips() {
    static AssetStore<VideoClip> c;
    return c;
}
std::vector<VideoPlayer*>& showing() {
    static std::vector<VideoPlayer*> s;
    return s;
}

// {"length": seconds, "title": "...", "background": colour, "foreground": colour}
std::optional<VideoClip> parseVideo(const std::string& name, const Value& v, const std::string& where,
                                    std::vector<std::string>& errors) {
    LoadContext ctx;
    ctx.file = where;
    ctx.errors = &errors;
    VideoClip c;
    c.name = name;
    c.title = name;
    const Value* len = v.find("length");
    // A missing, non-numeric, zero or negative length rejects the entry; a title that is not a
    // string just leaves the name as title.
    if (!len || !len->isNumber() || len->asNumber() <= 0) {
        ctx.field = "length";
        ctx.error("a video needs a positive length in seconds");
        return std::nullopt;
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
    return c;
}

void loadVideos(const Value& section, const std::string& file, std::vector<std::string>& errors) {
    clips().LoadSection(section, file, "videos", errors, parseVideo);
}
}  // namespace

// No `complete` callback is needed: loadVideos passes no `later`, so nothing stays pending after a
// load.
TT_ASSET_BANK("videos", loadVideos, [] { clips().Clear(); });

const VideoClip* AssetTraits<VideoClip>::Find(const std::string& name) { return clips().Find(name); }

const std::vector<VideoPlayer*>& VideoPlayer::Showing() { return showing(); }

void VideoPlayer::Play() {
    if (!clip || !isActiveAndEnabled()) return;
    // Resuming keeps time_ and does not send `started` again.
    if (paused_) {
        paused_ = false;
        return;
    }
    playing_ = true;
    time_ = 0;
    startedSent_ = false;
    // Play during playback rewinds, so the player may already be listed and must not appear twice.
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
    // The first Update after Play only sends `started`; time begins to count on the next one.
    if (!startedSent_) {
        startedSent_ = true;
        started.Invoke();
        return;
    }
    time_ += Time::deltaTime;
    // The tolerance absorbs rounding in the summed deltas: with length 1, a time_ of 0.9999995
    // already ends the clip.
    if (time_ + 1e-6 >= clip->length) {
        if (isLooping) {
            // Overshoot is dropped: length 2 reached at 2.03 restarts at 0, not 0.03.
            time_ = 0;
        } else {
            time_ = clip->length;
            playing_ = false;
            std::erase(showing(), this);
        }
        // Sent after the state is settled, so a handler that calls Play() restarts the clip
        // without being undone here.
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
