#pragma once
// Where the mix goes: the window's sound device (backends/sdl) or, headless, a record of every
// sound started and stopped. Audio sources play through Audio::Play/Stop so the backend hears
// of each voice; the device backend ignores the reports, the recording one keeps them.
#include <string>
#include <vector>

#include "engine/audio/Mixer.h"
#include "engine/audio/WavFile.h"

namespace tt {

class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    virtual void Start(Mixer& mixer) = 0;
    virtual void Stop() = 0;
    virtual void OnPlay(const std::string& /*clip*/, int /*voice*/, float /*volume*/, bool /*loop*/) {}
    virtual void OnStop(int /*voice*/) {}
    virtual void Update() {}  // once a frame, on the main thread
};

// The process's audio: one mixer and the backend draining it.
class Audio {
public:
    static Mixer& mixer();
    static AudioBackend* backend();
    // Stops the previous backend and starts this one (not owned; nullptr for none).
    static void SetBackend(AudioBackend* backend);
    // Mixer::Play / Stop, reported to the backend.
    static int Play(const AudioClip* clip, float volume = 1, bool loop = false, float pan = 0);
    static void Stop(int voice);
    // Makes a clip ready to start at once: samples rendered, or a song's instruments loaded.
    // Until Defer() or Warm() has been called this happens at once; after it, on the loading
    // thread.
    static void Prepare(const AudioClip& clip);
    // From now on the soundfont and the clips named are queued for the loading thread, which
    // waits until Warm(). The window calls this before its first scene loads and Warm() once its
    // first frame is shown, so that frame neither waits for sound nor shares the processor with
    // its loading; headless runs call neither, so they stay frame-exact.
    static void Defer();
    // Starts the loading thread: the soundfont loads there, then what was queued, and clips
    // named later are prepared there in the order named. A clip played before it is ready goes
    // first, and its voice waits for it (Mixer::Play). Shortly after its last job the thread
    // lets the clips' soundfont go (the next clip to render loads it again) and ends; the
    // songs' synthesizer loads with the first song a scene names.
    static void Warm();
    // Waits until the loading thread has nothing left to do (tests, benchmarks); while it is
    // held back, nothing is loading.
    static void WaitWarm();
    // Drops the clips waiting in the queue and ends the voices waiting for one (before the
    // registry lets them go).
    static void ForgetQueuedClips();
    // Makes the mixer and every clip run at `rate` (the sound device's own): rendered samples are
    // made again at that rate, the synthesizers reload. Only while nothing sounds; false (and
    // nothing changes) otherwise.
    static bool SetRate(int rate);
};

struct AudioEvent {
    std::string clip;
    int voice = 0;
    float volume = 1;
    bool loop = false;
    double start = 0;  // mixer time, seconds
    double stop = -1;  // -1 while it plays
    bool ended = false;  // stopped by reaching its end, not by a Stop
};

// Headless: time moves only by Step, and every voice's start and stop is kept exactly.
class RecordingAudioBackend : public AudioBackend {
public:
    ~RecordingAudioBackend() override;
    void Start(Mixer& mixer) override;
    void Stop() override;
    void OnPlay(const std::string& clip, int voice, float volume, bool loop) override;
    void OnStop(int voice) override;

    // One frame of the headless clock. With capture on, the mix of that time is kept; while
    // recording, it goes to the WAV file.
    void Step(double seconds);
    // Streams every later Step's mix into a WAV file until Stop (or FinishRecording).
    bool RecordTo(const std::string& path, std::string& error);
    bool FinishRecording(std::string* error = nullptr) { return recording_.Close(error); }
    void SetCapture(bool on) { capture_ = on; }
    const std::vector<float>& Captured() const { return captured_; }
    bool WriteCapture(const std::string& path) const;
    // Mixes the next `seconds` (time moves on, ends are recorded) into a WAV file.
    bool WriteWav(const std::string& path, double seconds);

    const std::vector<AudioEvent>& Events() const { return events_; }
    const AudioEvent* Latest(int voice) const;  // the record of that voice
    // Records still open whose clip is that name.
    int PlayingCount(const std::string& clip) const;
    void ClearEvents() { events_.clear(); }
    double Now() const;

private:
    void Close(int voice, double time, bool ended);
    Mixer* mixer_ = nullptr;
    std::vector<AudioEvent> events_;
    std::vector<float> captured_, block_;
    bool capture_ = false;
    WavWriter recording_;
};

}  // namespace tt
