#include "engine/audio/Mixer.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/SongSynth.h"
#include "engine/core/Log.h"
#include "engine/core/Memory.h"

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

int64_t FrameOf(double seconds) { return std::llround(seconds * AudioRate()); }

// The songs' synthesizer let go: its heap (5 MB and more, in thousands of small blocks) goes
// back to the system at once, not at the window's next release of a second later, by when a new
// screen's first frame has made its own textures beside it.
void Free(std::unique_ptr<SongSynth> synth) {
    if (!synth) return;
    synth.reset();
    ReleaseFreedMemory();
}

}  // namespace

Mixer::Mixer() { voices_.reserve(64); }
Mixer::~Mixer() = default;

void Mixer::LoadSongSynth() {
    std::lock_guard load(songLoad_);
    {
        std::lock_guard lock(mu_);
        unloadSongsWhenQuiet_ = false;  // a song is named again: it stays
        if (songs_) return;
    }
    // The soundfont loads outside the mix lock: the callback goes on meanwhile.
    auto synth = std::make_unique<SongSynth>();
    Synth& shared = Synth::Shared();
    if (!synth->Load(shared.SoundFontPath(), AudioRate())) shared.Load();  // reports a missing soundfont once
    std::lock_guard lock(mu_);
    songs_ = std::move(synth);
}

void Mixer::UnloadSongSynth() {
    std::unique_ptr<SongSynth> old;
    {
        std::lock_guard load(songLoad_);
        std::lock_guard lock(mu_);
        unloadSongsWhenQuiet_ = SongsPlayLocked();
        if (!unloadSongsWhenQuiet_) old = std::move(songs_);
    }
    Free(std::move(old));  // once both locks are let go
}

void Mixer::PrepareSong(const AudioClip& clip) {
    if (!clip.song || !Synth::RenderingEnabled()) return;  // unheard: it only keeps time
    LoadSongSynth();
    std::lock_guard lock(mu_);
    if (!songs_) return;  // let go again meanwhile (its scene was left)
    for (const SoundFontPreset& p : clip.song->Presets()) songs_->Pin(p);
}

int Mixer::Play(const AudioClip* clip, float volume, bool loop, float pan, bool waitIfUnready) {
    if (!clip) return 0;
    Voice v{};
    if (clip->song) {
        bool ready = !waitIfUnready || !Synth::RenderingEnabled();
        if (!ready) {
            std::lock_guard lock(mu_);
            ready = songs_ && songs_->Loaded();
        }
        if (ready) PrepareSong(*clip);
        else v.waiting = clip;
        v.song = clip->song;
    } else if (waitIfUnready && Synth::RenderingEnabled()) {
        if (!clip->TryData(v.data)) v.waiting = clip;
    } else {
        v.data = clip->Data();  // renders here, on the caller's thread, never in the callback
    }
    v.total = clip->Frames();
    v.loopEnd = std::clamp<int64_t>(FrameOf(clip->LoopEnd()), 1, std::max<int64_t>(1, v.total));
    v.avail = v.data ? std::min(v.data->Frames(), v.total) : 0;
    v.volume = std::clamp(volume, 0.0f, 1.0f);
    v.pan = std::clamp(pan, -1.0f, 1.0f);
    v.loop = loop;
    std::lock_guard lock(mu_);
    if (v.song && !v.waiting && songs_ && songs_->Loaded()) {
        AcquireSlot(v, *clip);
    }
    v.id = nextId_++;
    TargetGains(v, v.gainL, v.gainR);  // starts at full gain: no fade-in on the attack
    voices_.push_back(std::move(v));
    return voices_.back().id;
}

Mixer::Voice* Mixer::FindLocked(int id) {
    for (auto& v : voices_)
        if (v.id == id && !v.stopping) return &v;
    return nullptr;
}

const Mixer::Voice* Mixer::FindLocked(int id) const {
    for (auto& v : voices_)
        if (v.id == id && !v.stopping) return &v;
    return nullptr;
}

void Mixer::AcquireSlot(Voice& v, const AudioClip& clip) {
    v.slot = songs_->Acquire();
    if (v.slot < 0) Log::warn("audio: ", clip.name, ": ", SongSynth::kSlots, " songs play already; this one is silent");
}

bool Mixer::SongsPlayLocked() const {
    return std::any_of(voices_.begin(), voices_.end(), [](const Voice& v) { return v.slot >= 0; });
}

void Mixer::FreeSlot(Voice& v) {
    if (v.slot >= 0 && songs_) songs_->Release(v.slot);
    v.slot = -1;
}

// A stopped voice stays one more block to fade out; Update lets it go after that.
void Mixer::Stop(int id) { WithVoice(id, [](Voice& v) { v.stopping = true; }); }

void Mixer::StopAll() {
    std::vector<Voice> drop;
    std::lock_guard lock(mu_);
    for (auto& v : voices_) FreeSlot(v);
    drop.swap(voices_);
    voices_.reserve(64);
}

void Mixer::Pause(int id) { WithVoice(id, [](Voice& v) { v.paused = true; }); }
void Mixer::Resume(int id) {
    WithVoice(id, [](Voice& v) {
        if (!v.paused) return;
        v.paused = false;
        if (v.quiet) v.gainL = v.gainR = 0;  // comes back in over a block
        v.quiet = false;
    });
}
void Mixer::SetVolume(int id, float volume) {
    WithVoice(id, [&](Voice& v) {
        v.volume = std::clamp(volume, 0.0f, 1.0f);
        v.fadeLeft = 0;
        v.fadeStop = false;
    });
}
void Mixer::Fade(int id, float volume, double seconds, bool stopAtEnd) {
    WithVoice(id, [&](Voice& v) {
        v.fadeTo = std::clamp(volume, 0.0f, 1.0f);
        v.fadeLeft = std::max<int64_t>(1, FrameOf(seconds));
        v.fadeStop = stopAtEnd;
    });
}
void Mixer::SetPan(int id, float pan) { WithVoice(id, [&](Voice& v) { v.pan = std::clamp(pan, -1.0f, 1.0f); }); }
void Mixer::SetLoop(int id, bool loop) { WithVoice(id, [&](Voice& v) { v.loop = loop; }); }
void Mixer::SetMuted(int id, bool muted) { WithVoice(id, [&](Voice& v) { v.muted = muted; }); }
void Mixer::SetPosition(int id, double seconds) {
    WithVoice(id, [&](Voice& v) {
        if (v.ended) return;
        v.pos = std::clamp<int64_t>(FrameOf(seconds), 0, v.total);
        if (!v.song) return;
        // Notes sounding now end softly; the instruments and controllers in force at the new
        // place are set again, and the next note there starts on time.
        if (v.slot >= 0) songs_->NotesOff(v.slot);
        v.next = 0;
        const auto& ev = v.song->events;
        const int64_t at = std::min(v.pos, v.loopEnd);
        while (v.next < ev.size() && FrameOf(ev[v.next].time) < at) {
            if (v.slot >= 0 && !ev[v.next].noteOn() && !ev[v.next].noteOff()) songs_->Send(v.slot, ev[v.next]);
            ++v.next;
        }
    });
}

void Mixer::SetMasterVolume(float volume) {
    std::lock_guard lock(mu_);
    master_ = std::max(0.0f, volume);
}

bool Mixer::IsPlaying(int id) const {
    std::lock_guard lock(mu_);
    const Voice* v = FindLocked(id);
    return v && v->Running();
}

bool Mixer::IsWaiting(int id) const {
    std::lock_guard lock(mu_);
    const Voice* v = FindLocked(id);
    return v && v->waiting;
}

void Mixer::AddWaitingClips(std::set<const AudioClip*>& out) const {
    std::lock_guard lock(mu_);
    for (auto& v : voices_)
        if (v.waiting) out.insert(v.waiting);
}

void Mixer::EndWaiting() {
    std::lock_guard lock(mu_);
    for (auto& v : voices_)
        if (v.waiting) {
            v.waiting = nullptr;
            v.ended = true;
            v.endedAt = clock_;
        }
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
    return v && !v->ended ? static_cast<double>(v->pos) / AudioRate() : 0.0;
}

float Mixer::Volume(int id) const {
    std::lock_guard lock(mu_);
    const Voice* v = FindLocked(id);
    return v ? v->volume : 0.0f;
}

int Mixer::ActiveVoices() const {
    std::lock_guard lock(mu_);
    return static_cast<int>(
        std::count_if(voices_.begin(), voices_.end(), [](const Voice& v) { return !v.ended && !v.stopping; }));
}

bool Mixer::Idle() const {
    std::lock_guard lock(mu_);
    return std::all_of(voices_.begin(), voices_.end(), [](const Voice& v) { return v.ended || v.quiet; });
}

double Mixer::Time() const {
    std::lock_guard lock(mu_);
    return static_cast<double>(clock_) / AudioRate();
}

size_t Mixer::SongBytes() const {
    std::lock_guard lock(mu_);
    return songs_ ? songs_->Bytes() : 0;
}

void Mixer::SetOnVoiceEnded(EndedFn fn) {
    std::lock_guard lock(mu_);
    onEnded_ = std::move(fn);
}

void Mixer::TargetGains(const Voice& v, float& l, float& r) const {
    float g = v.muted || v.paused || v.stopping ? 0.0f : v.volume * master_;
    l = g * (v.pan > 0 ? 1 - v.pan : 1);
    r = g * (v.pan < 0 ? 1 + v.pan : 1);
}

void Mixer::StepFade(Voice& v, int64_t frames) {
    if (v.fadeLeft <= 0 || v.paused || v.stopping) return;
    const int64_t n = std::min(frames, v.fadeLeft);
    v.volume += (v.fadeTo - v.volume) * static_cast<float>(n) / static_cast<float>(v.fadeLeft);
    v.fadeLeft -= n;
    if (v.fadeLeft == 0) {
        v.volume = v.fadeTo;
        if (v.fadeStop) {  // faded out: it ends there, with nothing left to ramp
            v.ended = true;
            v.endedAt = clock_ + n;
            FreeSlot(v);
        }
    }
}

void Mixer::MixVoice(Voice& v, float* out, int frames) {
    float toL, toR;
    TargetGains(v, toL, toR);
    const float stepL = (toL - v.gainL) / frames, stepR = (toR - v.gainR) / frames;
    const bool moves = !v.paused && !v.stopping;
    const Pcm* pcm = v.data.get();
    int64_t o = 0, pos = v.pos;
    while (o < frames) {
        if (pos >= v.total) {
            if (!v.loop || v.total == 0 || !moves) break;
            pos = 0;
        }
        const int64_t chunk = std::min<int64_t>(frames - o, v.total - pos);
        const int64_t audible = std::clamp<int64_t>(v.avail - pos, 0, chunk);
        if (pcm && pcm->channels == 2) {
            for (int64_t i = 0; i < audible; ++i) {
                const float t = static_cast<float>(o + i + 1);  // the block's last frame lands on the target
                const int16_t* s = pcm->samples.data() + (pos + i) * 2;
                out[(o + i) * 2] += s[0] * (1.0f / 32767.0f) * (v.gainL + stepL * t);
                out[(o + i) * 2 + 1] += s[1] * (1.0f / 32767.0f) * (v.gainR + stepR * t);
            }
        } else if (pcm) {
            for (int64_t i = 0; i < audible; ++i) {
                const float t = static_cast<float>(o + i + 1);
                const float s = pcm->samples[static_cast<size_t>(pos + i)] * (1.0f / 32767.0f);
                out[(o + i) * 2] += s * (v.gainL + stepL * t);
                out[(o + i) * 2 + 1] += s * (v.gainR + stepR * t);
            }
        }
        pos += chunk;
        o += chunk;
    }
    v.gainL = toL;
    v.gainR = toR;
    if (!moves) {
        v.quiet = true;  // this block faded it out; it stays where it was
        return;
    }
    v.pos = pos;
    if (v.pos >= v.total && !v.loop) {
        v.ended = true;
        v.endedAt = clock_ + o;
    }
}

// Sends the song's events that are due at its position, starting over at the loop end.
void Mixer::DispatchDue(Voice& v, int64_t at) {
    const auto& ev = v.song->events;
    for (;;) {
        if (v.next < ev.size() && FrameOf(ev[v.next].time) <= v.pos) {
            if (v.slot >= 0) songs_->Send(v.slot, ev[v.next]);
            ++v.next;
            continue;
        }
        if (v.loop && v.pos >= v.loopEnd) {
            v.pos -= v.loopEnd;
            v.next = 0;
            continue;
        }
        break;
    }
    if (!v.loop && v.pos >= v.total) {
        v.ended = true;
        v.endedAt = clock_ + at;
        FreeSlot(v);
    }
}

void Mixer::MixSongs(float* out, int frames) {
    // The songs sounding in this block (more than 64 at once would be noise, not music).
    struct Song {
        Voice* v;
        float fromL, fromR, stepL, stepR;
    } songs[64];
    int count = 0;
    for (auto& v : voices_) {
        if (!v.song || v.waiting || v.ended || v.quiet || count == 64) continue;
        StepFade(v, frames);
        if (v.ended) continue;
        float toL, toR;
        TargetGains(v, toL, toR);
        // In its last block, what still rings glides out by the song's end.
        int64_t span = frames;
        if (!v.loop && v.total - v.pos <= frames) {
            toL = toR = 0;
            span = std::max<int64_t>(1, v.total - v.pos);
        }
        songs[count++] = {&v, v.gainL, v.gainR, (toL - v.gainL) / span, (toR - v.gainR) / span};
        v.gainL = toL;
        v.gainR = toR;
    }
    if (count == 0) return;
    const bool synth = songs_ && songs_->Loaded();
    int done = 0;
    while (done < frames) {
        // Up to the next event, loop end or end of any song, so every event lands on its frame.
        int64_t chunk = std::min(frames - done, SongSynth::kMaxBlock);
        for (int i = 0; i < count; ++i) {
            Voice& v = *songs[i].v;
            if (!v.Running()) continue;
            DispatchDue(v, done);
            if (v.ended) continue;
            const auto& ev = v.song->events;
            if (v.next < ev.size()) chunk = std::min(chunk, FrameOf(ev[v.next].time) - v.pos);
            chunk = std::min(chunk, (v.loop ? v.loopEnd : v.total) - v.pos);
        }
        chunk = std::max<int64_t>(1, chunk);
        if (synth) songs_->Render(static_cast<int>(chunk));
        for (int i = 0; i < count; ++i) {
            const Song& s = songs[i];
            Voice& v = *s.v;
            if (v.ended) continue;
            if (synth && v.slot >= 0) {
                const float* l = songs_->Left(v.slot);
                const float* r = songs_->Right(v.slot);
                for (int64_t k = 0; k < chunk; ++k) {
                    const float t = static_cast<float>(done + k + 1);
                    out[(done + k) * 2] += l[k] * (s.fromL + s.stepL * t);
                    out[(done + k) * 2 + 1] += r[k] * (s.fromR + s.stepR * t);
                }
            }
            if (v.Running()) v.pos += chunk;
        }
        done += static_cast<int>(chunk);
    }
    for (int i = 0; i < count; ++i) {
        Voice& v = *songs[i].v;
        if (v.ended || v.Running()) continue;
        // Faded out over this block: silence what still rings.
        v.quiet = true;
        if (v.stopping) FreeSlot(v);
        else if (v.slot >= 0) songs_->SoundsOff(v.slot);
    }
}

void Mixer::MixLocked(float* out, int frames) {
    std::fill(out, out + static_cast<size_t>(frames) * 2, 0.0f);
    MixSongs(out, frames);
    for (auto& v : voices_) {
        if (v.song || v.waiting || v.ended || v.quiet) continue;
        StepFade(v, frames);
        MixVoice(v, out, frames);
    }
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
        const double exact = seconds * AudioRate() + carry_;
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
            // Nothing is heard: voices move on exactly, and songs play no notes.
            for (auto& v : voices_) {
                if (v.ended || v.waiting) continue;
                if (v.paused || v.stopping) {
                    v.quiet = true;
                    if (v.stopping) FreeSlot(v);
                    continue;
                }
                StepFade(v, frames);
                if (v.ended) {
                    continue;
                } else if (v.loop && v.total > 0) {
                    const int64_t period = v.song ? v.loopEnd : v.total;
                    v.pos = (v.pos + frames) % period;
                    v.next = 0;
                    if (v.song)
                        while (v.next < v.song->events.size() && FrameOf(v.song->events[v.next].time) < v.pos) ++v.next;
                } else if (v.pos + frames >= v.total) {
                    v.ended = true;
                    v.endedAt = clock_ + std::max<int64_t>(0, v.total - v.pos);
                    v.pos = v.total;
                    FreeSlot(v);
                } else {
                    v.pos += frames;
                    if (v.song)
                        while (v.next < v.song->events.size() && FrameOf(v.song->events[v.next].time) < v.pos) ++v.next;
                }
            }
            clock_ += frames;
        }
    }
    Update();
}

// Only the main thread adds and removes voices, so the waiting clips stay put between the locks.
void Mixer::StartWaiting() {
    std::vector<const AudioClip*> songs;
    {
        std::lock_guard lock(mu_);
        for (auto& v : voices_) {
            if (!v.waiting || v.stopping) continue;
            if (v.song) {
                if (songs_ && songs_->Loaded()) songs.push_back(v.waiting);
            } else if (v.waiting->TryData(v.data)) {
                v.avail = v.data ? std::min(v.data->Frames(), v.total) : 0;
                v.waiting = nullptr;
            }
        }
    }
    if (songs.empty()) return;
    for (const AudioClip* c : songs) PrepareSong(*c);  // its instruments; the synthesizer is there
    std::lock_guard lock(mu_);
    for (auto& v : voices_) {
        if (!v.waiting || !v.song || v.stopping || !songs_ || !songs_->Loaded()) continue;
        AcquireSlot(v, *v.waiting);
        v.waiting = nullptr;
    }
}

void Mixer::Update() {
    StartWaiting();
    std::vector<Voice> ended;
    EndedFn fn;
    {
        std::lock_guard lock(mu_);
        auto gone = [](const Voice& v) { return v.ended || (v.stopping && (v.quiet || v.waiting)); };
        for (auto& v : voices_)
            if (gone(v)) FreeSlot(v);  // a song paused, then stopped, still holds its slot
        auto it = std::stable_partition(voices_.begin(), voices_.end(), [&](const Voice& v) { return !gone(v); });
        ended.assign(std::make_move_iterator(it), std::make_move_iterator(voices_.end()));
        voices_.erase(it, voices_.end());
        fn = onEnded_;
    }
    if (fn)
        for (auto& v : ended)
            if (v.ended) fn(v.id, static_cast<double>(v.endedAt) / AudioRate());
    // Asked to go while a song still rang out (its scene left): it goes once the last one ends.
    std::unique_ptr<SongSynth> old;
    {
        std::unique_lock load(songLoad_, std::try_to_lock);
        if (!load.owns_lock()) return;  // a song is loading it: asked again later if need be
        std::lock_guard lock(mu_);
        if (!unloadSongsWhenQuiet_ || SongsPlayLocked()) return;
        unloadSongsWhenQuiet_ = false;
        old = std::move(songs_);
    }
    Free(std::move(old));
}

}  // namespace tt
