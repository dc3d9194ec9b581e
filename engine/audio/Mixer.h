#pragma once
// Many voices mixed into 48 kHz interleaved stereo float.
//
// The main thread starts and steers voices; an audio device callback (any block size, e.g. 512
// frames) calls Mix. One small mutex guards the voices; Mix holds it only while it sums, and
// never allocates or frees, so the callback stays cheap. A voice that reaches its clip's end
// stops by itself unless it loops; Update (main thread, every frame) retires it and reports it.
// Headless runs call Advance instead of Mix, so voices end at exactly the right time.
#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

#include "engine/audio/AudioClip.h"

namespace tt {

class Mixer {
public:
    Mixer();
    using EndedFn = std::function<void(int voice, double time)>;

    // ---- main thread
    // Starts the clip from its beginning; returns the voice id (> 0), or 0 for no clip.
    // Renders a generated clip first if that has not happened yet. pan: -1 left .. 1 right.
    int Play(const AudioClip* clip, float volume = 1, bool loop = false, float pan = 0);
    void Stop(int voice);
    void StopAll();
    void Pause(int voice);
    void Resume(int voice);
    void SetVolume(int voice, float volume);  // 0..1
    void SetPan(int voice, float pan);
    void SetLoop(int voice, bool loop);
    void SetMuted(int voice, bool muted);     // keeps running silently; volume is kept
    void SetPosition(int voice, double seconds);
    void SetMasterVolume(float volume);

    bool IsPlaying(int voice) const;  // started, not stopped or ended, not paused
    bool IsPaused(int voice) const;
    bool IsActive(int voice) const;   // playing or paused
    double Position(int voice) const; // seconds into the clip; 0 when not active
    float Volume(int voice) const;
    int ActiveVoices() const;
    double Time() const;              // seconds mixed or advanced so far

    // Moves the clock and every voice on by exactly `seconds` (fractions of a frame carry over).
    // When out is given, the mix of that span is appended to it.
    void Advance(double seconds, std::vector<float>* out = nullptr);
    // Retires voices that ended by themselves and reports each, with the time it ended.
    void Update();
    void SetOnVoiceEnded(EndedFn fn);

    // ---- audio thread
    // Fills frames * 2 floats. The sum passes a soft limiter, so it never leaves [-1, 1].
    void Mix(float* out, int frames);

private:
    struct Voice {
        int id;
        AudioClip::Samples data;  // holds the samples alive while the voice plays
        int64_t avail, total, pos = 0, endedAt = 0;
        float volume, pan;
        bool loop, paused = false, muted = false, ended = false;
        float gainL = 0, gainR = 0;  // last applied, so gain changes ramp over one block
    };
    template <class F> void WithVoice(int id, F&& f) {
        std::lock_guard lock(mu_);
        if (Voice* v = FindLocked(id)) f(*v);
    }
    Voice* FindLocked(int voice);
    const Voice* FindLocked(int voice) const;
    void TargetGains(const Voice& v, float& l, float& r) const;
    void MixVoice(Voice& v, float* out, int frames);
    void MixLocked(float* out, int frames);

    mutable std::mutex mu_;
    std::vector<Voice> voices_;
    int nextId_ = 1;
    int64_t clock_ = 0;
    double carry_ = 0;
    float master_ = 1;
    EndedFn onEnded_;
};

}  // namespace tt
