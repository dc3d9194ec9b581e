#include "engine/audio/AudioBackend.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <thread>

#include "engine/audio/ClipRegistry.h"
#include "engine/core/Log.h"
#include "engine/core/Memory.h"

namespace tt {
namespace {
AudioBackend* gBackend = nullptr;

// The loading thread: runs while there is something to load. With nothing more to do for
// kLinger (a scene names its clips in one go, so the next usually comes at once) it lets the
// clips' soundfont go, gives the freed memory back to the system and ends; the next scene's
// clips load the soundfont again on a new thread.
class Loader {
public:
    static constexpr auto kLinger = std::chrono::milliseconds(750);

    ~Loader() {
        {
            std::lock_guard lock(mu_);
            queue_.clear();
            quit_ = true;
        }
        work_.notify_all();
        if (thread_.joinable()) thread_.join();
    }
    bool on = false;
    // Songs wait behind the clips: the clips render with the clips' soundfont, which goes
    // before a song's synthesizer (its own copy) loads, so the two are not held at once.
    void Push(const AudioClip* clip) {
        std::lock_guard lock(mu_);
        if (clip && clip->IsSong()) queue_.push_back(clip);
        else queue_.insert(std::find_if(queue_.begin(), queue_.end(), [](const AudioClip* c) { return c && c->IsSong(); }), clip);
        startLocked();
    }
    // Next in line (after the soundfont, when it is still to load): a clip that plays already.
    void PushFront(const AudioClip* clip) {
        std::lock_guard lock(mu_);
        auto at = queue_.begin();
        if (at != queue_.end() && *at == nullptr) ++at;
        queue_.insert(at, clip);
        startLocked();
    }
    // While held, what is pushed waits in the queue and nothing runs.
    void Hold(bool held) {
        std::lock_guard lock(mu_);
        held_ = held;
        startLocked();
    }
    void DropClips() {
        std::lock_guard lock(mu_);
        std::erase_if(queue_, [](const AudioClip* c) { return c != nullptr; });
    }
    void Wait() {
        std::unique_lock lock(mu_);
        idle_.wait(lock, [&] { return !busy_ && (queue_.empty() || held_); });
    }

private:
    bool runnable() const { return !held_ && !queue_.empty(); }  // mu_ held
    void startLocked() {
        if (running_) {
            work_.notify_all();  // a lingering thread takes it
            return;
        }
        if (!runnable()) return;
        if (thread_.joinable()) thread_.join();
        running_ = true;
        thread_ = std::thread([this] { Run(); });
    }
    void Run() {
        for (;;) {
            const AudioClip* c;
            {
                std::unique_lock lock(mu_);
                busy_ = false;
                idle_.notify_all();
                if (!work_.wait_for(lock, kLinger, [&] { return quit_ || runnable(); }) || quit_) {
                    running_ = false;  // a Push from now on joins this thread and starts another
                    break;
                }
                c = queue_.front();
                queue_.pop_front();
                busy_ = true;
            }
            if (!c) {
                Synth::Shared().Load();
            } else if (c->IsSong()) {
                if (Synth::Shared().Loaded()) Synth::Shared().Unload();
                Audio::mixer().PrepareSong(*c);
            } else {
                c->Prerender();
            }
        }
        Synth::Shared().Unload();
        ReleaseFreedMemory();
    }
    std::mutex mu_;
    std::condition_variable idle_, work_;
    std::deque<const AudioClip*> queue_;  // nullptr: load the soundfont
    bool running_ = false;  // the thread runs (working or lingering)
    bool busy_ = false;     // it is loading something
    bool held_ = false, quit_ = false;
    std::thread thread_;
};

Loader& TheLoader() {
    Synth::Shared();  // made first, so they outlive the thread
    Audio::mixer();
    ClipRegistry::Default();
    static Loader l;
    return l;
}
}  // namespace

void Audio::Prepare(const AudioClip& clip) {
    Loader& l = TheLoader();
    if (l.on) l.Push(&clip);
    else if (clip.IsSong()) mixer().PrepareSong(clip);
    else clip.Prerender();
}

void Audio::Defer() {
    Loader& l = TheLoader();
    l.Hold(true);
    if (l.on) return;
    l.on = true;
    l.Push(nullptr);
}

void Audio::Warm() {
    Loader& l = TheLoader();
    if (!l.on) {
        l.on = true;
        l.Push(nullptr);
    }
    l.Hold(false);
}

void Audio::ForgetQueuedClips() {
    TheLoader().DropClips();
    mixer().EndWaiting();
}

void Audio::WaitWarm() { TheLoader().Wait(); }

bool Audio::SetRate(int rate) {
    if (rate == AudioRate()) return true;
    if (!mixer().Idle()) return false;
    WaitWarm();
    SetAudioRate(rate);
    Synth::Shared().Unload();
    mixer().UnloadSongSynth();
    ClipRegistry& reg = ClipRegistry::Default();
    for (const std::string& name : reg.Names()) {
        AudioClip* c = reg.Find(name);
        if (!c->IsSong() && c->Release()) Prepare(*c);
    }
    return true;
}

Mixer& Audio::mixer() {
    static Mixer m;
    return m;
}

AudioBackend* Audio::backend() { return gBackend; }

void Audio::SetBackend(AudioBackend* backend) {
    if (gBackend == backend) return;
    if (gBackend) gBackend->Stop();
    gBackend = backend;
    if (gBackend) gBackend->Start(mixer());
}

int Audio::Play(const AudioClip* clip, float volume, bool loop, float pan) {
    // With the loading thread on, a clip that is not ready waits for it rather than being made
    // ready here, and goes first in its queue.
    Loader& l = TheLoader();
    if (clip) ClipRegistry::Default().Touch(*clip);
    int id = mixer().Play(clip, volume, loop, pan, l.on);
    if (id && l.on && mixer().IsWaiting(id)) l.PushFront(clip);
    if (id && gBackend) gBackend->OnPlay(clip->name, id, volume, loop);
    return id;
}

void Audio::Stop(int voice) {
    if (voice <= 0) return;
    mixer().Stop(voice);
    if (gBackend) gBackend->OnStop(voice);
}

// ---- recording

RecordingAudioBackend::~RecordingAudioBackend() {
    if (Audio::backend() == this) Audio::SetBackend(nullptr);
    else Stop();
}

void RecordingAudioBackend::Start(Mixer& mixer) {
    mixer_ = &mixer;
    mixer.SetOnVoiceEnded([this](int voice, double time) { Close(voice, time, true); });
}

void RecordingAudioBackend::Stop() {
    std::string err;
    if (!recording_.Close(&err)) Log::error("audio: ", err);
    if (mixer_) mixer_->SetOnVoiceEnded(nullptr);
    mixer_ = nullptr;
}

double RecordingAudioBackend::Now() const { return mixer_ ? mixer_->Time() : 0.0; }

void RecordingAudioBackend::OnPlay(const std::string& clip, int voice, float volume, bool loop) {
    events_.push_back({clip, voice, volume, loop, Now()});
}

void RecordingAudioBackend::OnStop(int voice) { Close(voice, Now(), false); }

void RecordingAudioBackend::Close(int voice, double time, bool ended) {
    for (auto it = events_.rbegin(); it != events_.rend(); ++it)
        if (it->voice == voice) {
            if (it->stop < 0) {
                it->stop = time;
                it->ended = ended;
            }
            return;
        }
}

const AudioEvent* RecordingAudioBackend::Latest(int voice) const {
    for (auto it = events_.rbegin(); it != events_.rend(); ++it)
        if (it->voice == voice) return &*it;
    return nullptr;
}

int RecordingAudioBackend::PlayingCount(const std::string& clip) const {
    int n = 0;
    for (auto& e : events_) n += e.clip == clip && e.stop < 0;
    return n;
}

void RecordingAudioBackend::Step(double seconds) {
    if (!mixer_) return;
    if (!recording_.IsOpen()) {
        mixer_->Advance(seconds, capture_ ? &captured_ : nullptr);
        return;
    }
    block_.clear();
    mixer_->Advance(seconds, &block_);
    recording_.Append(block_.data(), static_cast<int64_t>(block_.size() / 2));
    if (capture_) captured_.insert(captured_.end(), block_.begin(), block_.end());
}

bool RecordingAudioBackend::RecordTo(const std::string& path, std::string& error) {
    return recording_.Open(path, AudioRate(), error);
}

bool RecordingAudioBackend::WriteCapture(const std::string& path) const {
    std::string err;
    if (WriteWavFile(path, captured_.data(), static_cast<int64_t>(captured_.size() / 2), AudioRate(), &err)) return true;
    Log::error("audio: ", err);
    return false;
}

bool RecordingAudioBackend::WriteWav(const std::string& path, double seconds) {
    if (!mixer_) {
        Log::error("audio: ", path, ": the recording backend has not been started");
        return false;
    }
    std::vector<float> mix;
    mixer_->Advance(seconds, &mix);
    std::string err;
    if (WriteWavFile(path, mix.data(), static_cast<int64_t>(mix.size() / 2), AudioRate(), &err)) return true;
    Log::error("audio: ", err);
    return false;
}

}  // namespace tt
