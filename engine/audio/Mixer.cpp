#include "engine/audio/Mixer.h"

#include <algorithm>
#include <cmath>

namespace tt {
namespace {

// Below the knee the sum passes untouched (a single voice is never coloured); above it the
// excess is squeezed smoothly towards full scale instead of hard clipping.
constexpr float kKnee = 0.8f;

float SoftLimit(float x) {
    float a = std::abs(x);
    if (a <= kKnee) return x;
    float y = kKnee + (1 - kKnee) * std::tanh((a - kKnee) / (1 - kKnee));
    return x < 0 ? -y : y;
}

}  // namespace

Mixer::Mixer() { voices_.reserve(64); }

int Mixer::Play(const AudioClip* clip, float volume, bool loop, float pan) {
    if (!clip) return 0;
    Voice v{};
    v.data = clip->Data();  // renders here, on the caller's thread, never in the callback
    v.total = clip->Frames();
    v.avail = v.data ? std::min<int64_t>(static_cast<int64_t>(v.data->size() / 2), v.total) : 0;
    v.volume = std::clamp(volume, 0.0f, 1.0f);
    v.pan = std::clamp(pan, -1.0f, 1.0f);
    v.loop = loop;
    std::lock_guard lock(mu_);
    v.id = nextId_++;
    TargetGains(v, v.gainL, v.gainR);  // starts at full gain: no fade-in on the attack
    voices_.push_back(std::move(v));
    return voices_.back().id;
}

Mixer::Voice* Mixer::FindLocked(int id) {
    for (auto& v : voices_)
        if (v.id == id) return &v;
    return nullptr;
}

const Mixer::Voice* Mixer::FindLocked(int id) const {
    for (auto& v : voices_)
        if (v.id == id) return &v;
    return nullptr;
}

void Mixer::Stop(int id) {
    AudioClip::Samples drop;  // freed after the lock is released
    std::lock_guard lock(mu_);
    auto it = std::find_if(voices_.begin(), voices_.end(), [&](const Voice& v) { return v.id == id; });
    if (it == voices_.end()) return;
    drop = std::move(it->data);
    voices_.erase(it);
}

void Mixer::StopAll() {
    std::vector<Voice> drop;
    std::lock_guard lock(mu_);
    drop.swap(voices_);
    voices_.reserve(64);
}

void Mixer::Pause(int id) { WithVoice(id, [](Voice& v) { v.paused = true; }); }
void Mixer::Resume(int id) { WithVoice(id, [](Voice& v) { v.paused = false; }); }
void Mixer::SetVolume(int id, float volume) {
    WithVoice(id, [&](Voice& v) { v.volume = std::clamp(volume, 0.0f, 1.0f); });
}
void Mixer::SetPan(int id, float pan) { WithVoice(id, [&](Voice& v) { v.pan = std::clamp(pan, -1.0f, 1.0f); }); }
void Mixer::SetLoop(int id, bool loop) { WithVoice(id, [&](Voice& v) { v.loop = loop; }); }
void Mixer::SetMuted(int id, bool muted) { WithVoice(id, [&](Voice& v) { v.muted = muted; }); }
void Mixer::SetPosition(int id, double seconds) {
    WithVoice(id, [&](Voice& v) {
        if (!v.ended) v.pos = std::clamp<int64_t>(std::llround(seconds * kAudioRate), 0, v.total);
    });
}

void Mixer::SetMasterVolume(float volume) {
    std::lock_guard lock(mu_);
    master_ = std::max(0.0f, volume);
}

bool Mixer::IsPlaying(int id) const {
    std::lock_guard lock(mu_);
    const Voice* v = FindLocked(id);
    return v && !v->ended && !v->paused;
}

bool Mixer::IsPaused(int id) const {
    std::lock_guard lock(mu_);
    const Voice* v = FindLocked(id);
    return v && !v->ended && v->paused;
}

bool Mixer::IsActive(int id) const {
    std::lock_guard lock(mu_);
    const Voice* v = FindLocked(id);
    return v && !v->ended;
}

double Mixer::Position(int id) const {
    std::lock_guard lock(mu_);
    const Voice* v = FindLocked(id);
    return v && !v->ended ? static_cast<double>(v->pos) / kAudioRate : 0.0;
}

float Mixer::Volume(int id) const {
    std::lock_guard lock(mu_);
    const Voice* v = FindLocked(id);
    return v ? v->volume : 0.0f;
}

int Mixer::ActiveVoices() const {
    std::lock_guard lock(mu_);
    return static_cast<int>(std::count_if(voices_.begin(), voices_.end(), [](const Voice& v) { return !v.ended; }));
}

double Mixer::Time() const {
    std::lock_guard lock(mu_);
    return static_cast<double>(clock_) / kAudioRate;
}

void Mixer::SetOnVoiceEnded(EndedFn fn) {
    std::lock_guard lock(mu_);
    onEnded_ = std::move(fn);
}

void Mixer::TargetGains(const Voice& v, float& l, float& r) const {
    float g = v.muted ? 0.0f : v.volume * master_;
    l = g * (v.pan > 0 ? 1 - v.pan : 1);
    r = g * (v.pan < 0 ? 1 + v.pan : 1);
}

void Mixer::MixVoice(Voice& v, float* out, int frames) {
    float toL, toR;
    TargetGains(v, toL, toR);
    const float stepL = (toL - v.gainL) / frames, stepR = (toR - v.gainR) / frames;
    const float* src = v.data ? v.data->data() : nullptr;
    int64_t o = 0;
    while (o < frames) {
        if (v.pos >= v.total) {
            if (!v.loop || v.total == 0) break;
            v.pos = 0;
        }
        const int64_t chunk = std::min<int64_t>(frames - o, v.total - v.pos);
        const int64_t audible = std::clamp<int64_t>(v.avail - v.pos, 0, chunk);
        for (int64_t i = 0; i < audible; ++i) {
            const float t = static_cast<float>(o + i + 1);  // the block's last frame lands on the target
            const float* s = src + (v.pos + i) * 2;
            out[(o + i) * 2] += s[0] * (v.gainL + stepL * t);
            out[(o + i) * 2 + 1] += s[1] * (v.gainR + stepR * t);
        }
        v.pos += chunk;
        o += chunk;
    }
    v.gainL = toL;
    v.gainR = toR;
    if (v.pos >= v.total && !v.loop) {
        v.ended = true;
        v.endedAt = clock_ + o;
    }
}

void Mixer::MixLocked(float* out, int frames) {
    std::fill(out, out + static_cast<size_t>(frames) * 2, 0.0f);
    for (auto& v : voices_)
        if (!v.ended && !v.paused) MixVoice(v, out, frames);
    clock_ += frames;
}

void Mixer::Mix(float* out, int frames) {
    if (frames <= 0) return;
    {
        std::lock_guard lock(mu_);
        MixLocked(out, frames);
    }
    for (int i = 0; i < frames * 2; ++i) out[i] = SoftLimit(out[i]);
}

void Mixer::Advance(double seconds, std::vector<float>* out) {
    if (seconds > 0) {
        std::lock_guard lock(mu_);
        const double exact = seconds * kAudioRate + carry_;
        // 1/60 s is 800 frames; don't let rounding in the caller's sum lose a frame.
        const int64_t frames = static_cast<int64_t>(std::floor(exact + 1e-6));
        carry_ = std::max(0.0, exact - static_cast<double>(frames));
        if (out) {
            const size_t at = out->size();
            out->resize(at + static_cast<size_t>(frames) * 2);
            for (int64_t done = 0; done < frames;) {
                const int n = static_cast<int>(std::min<int64_t>(frames - done, 4096));
                MixLocked(out->data() + at + done * 2, n);
                done += n;
            }
            for (size_t i = at; i < out->size(); ++i) (*out)[i] = SoftLimit((*out)[i]);
        } else {
            for (auto& v : voices_) {
                if (v.ended || v.paused) continue;
                if (v.loop && v.total > 0) {
                    v.pos = (v.pos + frames) % v.total;
                } else if (v.pos + frames >= v.total) {
                    v.ended = true;
                    v.endedAt = clock_ + std::max<int64_t>(0, v.total - v.pos);
                    v.pos = v.total;
                } else {
                    v.pos += frames;
                }
            }
            clock_ += frames;
        }
    }
    Update();
}

void Mixer::Update() {
    std::vector<Voice> ended;
    EndedFn fn;
    {
        std::lock_guard lock(mu_);
        auto it = std::stable_partition(voices_.begin(), voices_.end(), [](const Voice& v) { return !v.ended; });
        ended.assign(std::make_move_iterator(it), std::make_move_iterator(voices_.end()));
        voices_.erase(it, voices_.end());
        fn = onEnded_;
    }
    if (fn)
        for (auto& v : ended) fn(v.id, static_cast<double>(v.endedAt) / kAudioRate);
}

}  // namespace tt
