#include "engine/audio/AudioClip.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>

namespace tt {
namespace {

// One lock for every clip's samples: rendering is serialised by the synth anyway, and a clip
// rendered on a loading thread is seen whole by the main thread.
std::mutex& DataMutex() {
    static std::mutex m;
    return m;
}

bool ReadWav(const std::string& path, std::vector<float>& samples, std::string& error) {
    SDL_AudioSpec spec;
    Uint8* raw = nullptr;
    Uint32 rawLen = 0;
    if (!SDL_LoadWAV(path.c_str(), &spec, &raw, &rawLen)) {
        error = path + ": " + SDL_GetError();
        return false;
    }
    SDL_AudioCVT cvt;
    if (SDL_BuildAudioCVT(&cvt, spec.format, spec.channels, spec.freq, AUDIO_F32SYS, 2, AudioRate()) < 0) {
        error = path + ": cannot convert: " + SDL_GetError();
        SDL_FreeWAV(raw);
        return false;
    }
    std::vector<Uint8> buf(static_cast<size_t>(rawLen) * std::max(1, cvt.len_mult));
    std::memcpy(buf.data(), raw, rawLen);
    SDL_FreeWAV(raw);
    cvt.buf = buf.data();
    cvt.len = static_cast<int>(rawLen);
    int bytes = static_cast<int>(rawLen);
    if (cvt.needed) {
        if (SDL_ConvertAudio(&cvt) < 0) {
            error = path + ": cannot convert: " + SDL_GetError();
            return false;
        }
        bytes = cvt.len_cvt;
    }
    size_t frames = static_cast<size_t>(bytes) / (2 * sizeof(float));
    samples.resize(frames * 2);
    std::memcpy(samples.data(), buf.data(), frames * 2 * sizeof(float));
    return true;
}

}  // namespace

std::vector<float> Pcm::ToFloat() const {
    std::vector<float> out(static_cast<size_t>(Frames()) * 2);
    for (int64_t f = 0; f < Frames(); ++f) {
        out[static_cast<size_t>(f) * 2] = At(f, 0);
        out[static_cast<size_t>(f) * 2 + 1] = At(f, 1);
    }
    return out;
}

Pcm Pcm::FromFloat(const std::vector<float>& in) {
    auto q = [](float x) { return static_cast<int16_t>(std::lround(std::clamp(x, -1.0f, 1.0f) * 32767.0f)); };
    Pcm p;
    bool mono = true;
    for (size_t i = 0; i + 1 < in.size() && mono; i += 2) mono = q(in[i]) == q(in[i + 1]);
    p.channels = mono ? 1 : 2;
    p.samples.resize(mono ? in.size() / 2 : in.size() / 2 * 2);
    if (mono)
        for (size_t f = 0; f < p.samples.size(); ++f) p.samples[f] = q(in[f * 2]);
    else
        for (size_t i = 0; i < p.samples.size(); ++i) p.samples[i] = q(in[i]);
    return p;
}

int64_t AudioClip::Frames() const { return std::llround(length * AudioRate()); }

AudioClip::Samples AudioClip::Data() const {
    std::lock_guard lock(DataMutex());
    if (data_ || song || !Synth::RenderingEnabled()) return data_;
    if (recipe) {
        data_ = std::make_shared<const Pcm>(Pcm::FromFloat(Synth::Shared().Render(*recipe)));
    } else if (!file.empty()) {
        std::vector<float> s;
        std::string err;
        if (ReadWav(file, s, err)) data_ = std::make_shared<const Pcm>(Pcm::FromFloat(s));
    }
    return data_;
}

bool AudioClip::Rendered() const {
    std::lock_guard lock(DataMutex());
    return data_ != nullptr;
}

bool AudioClip::Release() const {
    std::lock_guard lock(DataMutex());
    if (!data_ || (!recipe && file.empty())) return false;
    data_.reset();
    return true;
}

size_t AudioClip::Bytes() const {
    std::lock_guard lock(DataMutex());
    return data_ ? data_->Bytes() : 0;
}

AudioClip AudioClip::FromRecipe(std::string name, SynthRecipe recipe) {
    AudioClip c;
    c.name = std::move(name);
    c.length = recipe.length;
    c.recipe = std::make_shared<const SynthRecipe>(std::move(recipe));
    return c;
}

AudioClip AudioClip::FromSamples(std::string name, const std::vector<float>& interleaved) {
    AudioClip c;
    c.name = std::move(name);
    c.length = static_cast<double>(interleaved.size() / 2) / AudioRate();
    c.data_ = std::make_shared<const Pcm>(Pcm::FromFloat(interleaved));
    return c;
}

bool AudioClip::FromWav(std::string name, const std::string& path, AudioClip& out, std::string& error) {
    std::vector<float> samples;
    if (!ReadWav(path, samples, error)) return false;
    out = FromSamples(std::move(name), samples);
    out.file = path;
    return true;
}

bool AudioClip::FromMidi(std::string name, const std::string& path, AudioClip& out, std::string& error) {
    auto song = std::make_shared<MidiSong>();
    if (!MidiSong::Load(path, *song, error)) return false;
    out = {};
    out.name = std::move(name);
    out.file = path;
    out.length = song->end + kSongTail;
    out.song = std::move(song);
    return true;
}

}  // namespace tt
