#include "engine/audio/AudioSource.h"

#include <algorithm>
#include <limits>
#include <set>
#include <typeindex>

#include "engine/audio/AudioBackend.h"
#include "engine/audio/ClipRegistry.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/reflect/Reflect.h"

TT_ENUM_NAMES(tt::AudioKind, "Effect", "Music");

namespace tt {

namespace {

// The clips the live objects name in their fields (clip fields, and lists and strings naming
// clips), so a scene change can let go of the rest.
std::set<const AudioClip*> ClipsInUse(const World& world) {
    std::set<const AudioClip*> used;
    const ClipRegistry& reg = ClipRegistry::Default();
    auto note = [&](const Value& v, auto& self) -> void {
        if (v.isString()) {
            if (const AudioClip* c = reg.Find(v.asString())) used.insert(c);
        } else if (v.isArray()) {
            for (size_t i = 0; i < v.size(); ++i) self(v[i], self);
        }
    };
    world.ForEachObject([&](GameObject& go) {
        for (auto& comp : go.components()) {
            const TypeInfo* t = TypeRegistry::Find(std::type_index(typeid(*comp)));
            if (!t) continue;
            for (auto& f : t->fields)
                if (f.kind == AssetTraits<AudioClip>::kind || f.kind == "list" || f.kind == "string") note(f.write(comp.get()), note);
        }
    });
    return used;
}

// Retires ended voices each frame; the headless clock also moves the mix on. When the active
// scene changes, the samples no live object names are released beyond a budget, the least
// recently used first (all of them when they name a song; voices keep what they play), and the
// songs' synthesizer when they name no song and none plays.
// Holds the kinds switched off in this world.
class AudioModule : public Subsystem {
public:
    void Run(Phase p, float) override {
        if (p != Phase::EndOfFrame) return;
        if (auto* rec = dynamic_cast<RecordingAudioBackend*>(Audio::backend())) rec->Step(Time::unscaledDeltaTime);
        Audio::mixer().Update();
        if (AudioBackend* b = Audio::backend()) b->Update();
        World& w = World::current();
        if (&w.activeScene() != scene_) {
            scene_ = &w.activeScene();
            std::set<const AudioClip*> used = ClipsInUse(w);
            Audio::mixer().AddWaitingClips(used);  // a voice still waiting for its clip keeps it
            // A scene that names songs holds the songs' synthesizer (its own presets, 5 to 7 MB)
            // in place of other scenes' clips.
            const bool songs = std::any_of(used.begin(), used.end(), [](const AudioClip* c) { return c->IsSong(); });
            ClipRegistry::Default().ReleaseBeyond(used, songs ? 0 : ClipRegistry::kKeptBytes);
            if (!songs) Audio::mixer().UnloadSongSynth();
        }
    }
    // A voice started before its clip was ready starts in the first frame after it is.
    double SecondsUntilDue() const override {
        std::set<const AudioClip*> waiting;
        Audio::mixer().AddWaitingClips(waiting);
        return waiting.empty() ? std::numeric_limits<double>::infinity() : 0;
    }
    void OnReset() override {
        Audio::mixer().StopAll();
        kindOff[0] = kindOff[1] = false;
        scene_ = nullptr;
    }
    bool kindOff[2] = {false, false};

private:
    const Scene* scene_ = nullptr;
};

AudioModule* Module() { return World::exists() ? World::current().module<AudioModule>() : nullptr; }
}  // namespace

// A clip named by scene data is made ready as the scene loads (rendered, or for a song its
// instruments loaded), so its first tap never waits.
const AudioClip* AssetTraits<AudioClip>::Find(const std::string& n) {
    const AudioClip* c = ClipRegistry::Default().Find(n);
    if (c) Audio::Prepare(*c);
    return c;
}
std::string AssetTraits<AudioClip>::Name(const AudioClip* c) { return c->name; }

void AudioSource::apply(int voice, float vol) const {
    Mixer& m = Audio::mixer();
    m.SetVolume(voice, std::clamp(vol, 0.f, 1.f));
    m.SetMuted(voice, mute);
}

void AudioSource::Play() {
    if (!isActiveAndEnabled()) return;  // a disabled source stays silent
    if (voice_) Audio::Stop(voice_);
    voice_ = clip ? Audio::Play(clip, std::clamp(volume, 0.f, 1.f), loop) : 0;
    if (voice_) Audio::mixer().SetMuted(voice_, mute);
}

void AudioSource::PlayOneShot(const AudioClip* c, float scale) {
    if (!c || !isActiveAndEnabled()) return;
    int v = Audio::Play(c, std::clamp(volume * scale, 0.f, 1.f), false);
    if (!v) return;
    Audio::mixer().SetMuted(v, mute);
    oneShots_.emplace_back(v, scale);
}

void AudioSource::PlayOneShotOp(const std::string& clipName) { PlayOneShot(ClipRegistry::Default().Find(clipName)); }

void AudioSource::Stop() {
    if (voice_) Audio::Stop(voice_);
    voice_ = 0;
    for (auto& [v, _] : oneShots_) Audio::Stop(v);
    oneShots_.clear();
}

void AudioSource::Pause() {
    if (voice_) Audio::mixer().Pause(voice_);
}

void AudioSource::UnPause() {
    if (voice_ && isActiveAndEnabled()) Audio::mixer().Resume(voice_);
}

bool AudioSource::isPlaying() const { return voice_ && Audio::mixer().IsPlaying(voice_); }

bool AudioSource::anyPlaying() const {
    if (isPlaying()) return true;
    for (auto& [v, _] : oneShots_)
        if (Audio::mixer().IsPlaying(v)) return true;
    return false;
}

float AudioSource::time() const { return voice_ ? static_cast<float>(Audio::mixer().Position(voice_)) : 0.f; }
void AudioSource::setTime(float s) {
    if (voice_) Audio::mixer().SetPosition(voice_, s);
}

float AudioSource::length() const { return clip ? static_cast<float>(clip->length) : 0.f; }

void AudioSource::FadeTo(float target, float seconds) {
    volume = appliedVolume_ = std::clamp(target, 0.f, 1.f);
    if (voice_) Audio::mixer().Fade(voice_, volume, seconds);
}

void AudioSource::FadeOut(float seconds) {
    if (voice_) Audio::mixer().Fade(voice_, 0, seconds, true);
}

void AudioSource::setVolume(float v) {
    volume = v;
    if (voice_) apply(voice_, v);
    for (auto& [id, scale] : oneShots_) apply(id, v * scale);
}

void AudioSource::setMute(bool m) {
    mute = m;
    setVolume(volume);
}

void AudioSource::setLoop(bool l) {
    loop = l;
    if (voice_) Audio::mixer().SetLoop(voice_, l);
}

void AudioSource::applyKindSwitch(bool on) {
    if (!on && enabled()) {
        switchedOff_ = true;
        setEnabled(false);
    } else if (on && switchedOff_) {
        switchedOff_ = false;
        setEnabled(true);
    }
}

void AudioSource::SetKindEnabled(AudioKind k, bool on) {
    AudioModule* m = Module();
    if (!m) return;
    m->kindOff[static_cast<int>(k)] = !on;
    for (AudioSource* s : World::current().FindObjectsOfType<AudioSource>(true))
        if (s->kind == k) s->applyKindSwitch(on);
}

bool AudioSource::KindEnabled(AudioKind k) {
    AudioModule* m = Module();
    return !m || !m->kindOff[static_cast<int>(k)];
}

// Before OnEnable, so a source of a switched-off kind never starts its clip.
void AudioSource::Awake() {
    if (!KindEnabled(kind)) applyKindSwitch(false);
}

void AudioSource::OnEnable() {
    appliedVolume_ = volume;
    appliedMute_ = mute;
    if (playOnAwake && clip) Play();
}

void AudioSource::OnDisable() { Stop(); }

void AudioSource::LateUpdate() {
    // Scene data and tests may write the fields directly; the voices follow.
    if (volume != appliedVolume_ || mute != appliedMute_) {
        appliedVolume_ = volume;
        appliedMute_ = mute;
        setVolume(volume);
    }
    std::erase_if(oneShots_, [](auto& o) { return !Audio::mixer().IsActive(o.first); });
    if (voice_ && !Audio::mixer().IsActive(voice_)) voice_ = 0;
}

void AudioSource::Reflect(Reflector<AudioSource>& r) {
    r.field("clip", &AudioSource::clip)
        .field("volume", &AudioSource::volume)
        .field("loop", &AudioSource::loop)
        .field("mute", &AudioSource::mute)
        .field("playOnAwake", &AudioSource::playOnAwake)
        .field("pitch", &AudioSource::pitch)
        .field("kind", &AudioSource::kind)
        .op("Play", &AudioSource::PlayOp)
        .op("PlayOneShot", &AudioSource::PlayOneShotOp)
        .op("Stop", &AudioSource::Stop)
        .op("Pause", &AudioSource::Pause)
        .op("UnPause", &AudioSource::UnPause)
        .op("FadeTo", &AudioSource::FadeTo)
        .op("FadeOut", &AudioSource::FadeOut);
}

TT_COMPONENT(AudioSource);

TT_ENGINE_MODULE("audio", AudioModule);

}  // namespace tt
