#pragma once
// Many voices mixed into interleaved stereo float at AudioRate().
//
// The main thread starts and steers voices; an audio device callback (any block size, e.g. 512
// frames) calls Mix. One small mutex guards the voices; Mix holds it only while it sums, and
// never allocates or frees, so the callback stays cheap. A voice that reaches its clip's end
// stops by itself unless it loops; Update (main thread, every frame) retires it and reports it.
// Headless runs call Advance instead of Mix, so voices end at exactly the right time.
//
// Songs (clips with a MIDI song) are sequenced into the mixer's own synthesizer as the mix is
// made, block by block; to the rest they are voices like any other. Gain changes, pauses and
// stops ramp over one block, so nothing clicks.
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <vector>

#include "engine/audio/AudioClip.h"

namespace tt {

class SongSynth;

class Mixer {
public:
    Mixer();
    ~Mixer();
    using EndedFn = std::function<void(int voice, double time)>;

    // ---- main thread
    // Starts the clip from its beginning; returns the voice id (> 0), or 0 for no clip.
    // Renders a generated clip first if that has not happened yet (a song: loads the song
    // synthesizer), unless `waitIfUnready`: then the voice waits, silent and in place, until
    // another thread has made the clip ready (Update looks once a frame), and plays from there.
    // pan: -1 left .. 1 right.
    int Play(const AudioClip* clip, float volume = 1, bool loop = false, float pan = 0, bool waitIfUnready = false);
    bool IsWaiting(int voice) const;  // started, its clip not ready yet
    void AddWaitingClips(std::set<const AudioClip*>& out) const;  // the clips voices wait for
    // Ends the voices still waiting for a clip (the clips are going).
    void EndWaiting();
    void Stop(int voice);
    void StopAll();
    void Pause(int voice);
    void Resume(int voice);
    void SetVolume(int voice, float volume);  // 0..1; ends a fade
    // Moves the volume evenly to `volume` over `seconds`; with stopAtEnd the voice then stops.
    void Fade(int voice, float volume, double seconds, bool stopAtEnd = false);
    void SetPan(int voice, float pan);
    void SetLoop(int voice, bool loop);
    void SetMuted(int voice, bool muted);     // keeps running silently; volume is kept
    void SetPosition(int voice, double seconds);
    void SetMasterVolume(float volume);

    // Loads the song synthesizer (its soundfont) and keeps the song's instruments loaded, so
    // starting it later costs almost nothing. Any thread; the first call does the loading.
    // Nothing while rendering is switched off (headless runs): songs then only keep time.
    void PrepareSong(const AudioClip& clip);
    void LoadSongSynth();    // the loading part of PrepareSong
    // A new rate, a scene without songs: the songs' synthesizer goes now, or while songs still
    // play, at the first Update after the last has ended (unless a song is prepared before);
    // the next song loads it again.
    void UnloadSongSynth();

    bool IsPlaying(int voice) const;  // started, not stopped or ended, not paused
    bool IsPaused(int voice) const;
    bool IsActive(int voice) const;   // playing or paused
    double Position(int voice) const; // seconds into the clip; 0 when not active
    float Volume(int voice) const;
    int ActiveVoices() const;
    bool Idle() const;                // nothing sounds: no voice plays or fades out
    double Time() const;              // seconds mixed or advanced so far
    size_t SongBytes() const;         // what the song synthesizer's buffers hold

    // Moves the clock and every voice on by exactly `seconds` (fractions of a frame carry over).
    // When out is given, the mix of that span is appended to it.
    void Advance(double seconds, std::vector<float>* out = nullptr);
    // Starts the waiting voices whose clips are ready now; retires voices that ended by
    // themselves and reports each, with the time it ended.
    void Update();
    void SetOnVoiceEnded(EndedFn fn);

    // ---- audio thread
    // Fills frames * 2 floats. The sum passes a soft limiter, so it never leaves [-1, 1].
    void Mix(float* out, int frames);

private:
    struct Voice {
        int id;
        AudioClip::Samples data;  // holds the samples alive while the voice plays
        std::shared_ptr<const MidiSong> song;
        const AudioClip* waiting = nullptr;  // the clip it waits for (Play with waitIfUnready)
        int slot = -1;            // the song's channels in the synthesizer
        size_t next = 0;          // the song's next event
        int64_t avail, total, loopEnd, pos = 0, endedAt = 0;
        float volume, pan;
        bool loop, paused = false, muted = false, ended = false;
        bool stopping = false;    // stopped: fades out over one block, then goes
        bool quiet = false;       // paused or stopping, and already faded to silence
        float gainL = 0, gainR = 0;  // last applied, so gain changes ramp over one block
        float fadeTo = 0;
        int64_t fadeLeft = 0;
        bool fadeStop = false;
        bool Running() const { return !ended && !stopping && !paused; }
    };
    template <class F> void WithVoice(int id, F&& f) {
        std::lock_guard lock(mu_);
        if (Voice* v = FindLocked(id)) f(*v);
    }
    Voice* FindLocked(int voice);
    const Voice* FindLocked(int voice) const;
    void TargetGains(const Voice& v, float& l, float& r) const;
    void StepFade(Voice& v, int64_t frames);
    void MixVoice(Voice& v, float* out, int frames);
    void MixSongs(float* out, int frames);
    void DispatchDue(Voice& v, int64_t at);
    void AcquireSlot(Voice& v, const AudioClip& clip);  // its channels in the synthesizer (mu_ held, songs_ loaded)
    void FreeSlot(Voice& v);
    bool SongsPlayLocked() const;  // a voice holds a song slot (mu_ held)
    void MixLocked(float* out, int frames);
    void StartWaiting();

    mutable std::mutex mu_;
    std::vector<Voice> voices_;
    std::unique_ptr<SongSynth> songs_;  // made by the first song; guarded by mu_
    bool unloadSongsWhenQuiet_ = false;  // UnloadSongSynth came while a song played (mu_)
    std::mutex songLoad_;               // one loader at a time
    int nextId_ = 1;
    int64_t clock_ = 0;
    double carry_ = 0;
    float master_ = 1;
    EndedFn onEnded_;
};

}  // namespace tt
