#include "engine/audio/AudioClip.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace tt {

int64_t AudioClip::Frames() const { return std::llround(length * kAudioRate); }

AudioClip::Samples AudioClip::Data() const {
    if (!data_ && recipe && Synth::RenderingEnabled())
        data_ = std::make_shared<const std::vector<float>>(Synth::Shared().Render(*recipe));
    return data_;
}

AudioClip AudioClip::FromRecipe(std::string name, SynthRecipe recipe) {
    AudioClip c;
    c.name = std::move(name);
    c.length = recipe.length;
    c.recipe = std::make_shared<const SynthRecipe>(std::move(recipe));
    return c;
}

AudioClip AudioClip::FromSamples(std::string name, std::vector<float> interleaved) {
    AudioClip c;
    c.name = std::move(name);
    c.length = static_cast<double>(interleaved.size() / 2) / kAudioRate;
    c.data_ = std::make_shared<const std::vector<float>>(std::move(interleaved));
    return c;
}

bool AudioClip::FromWav(std::string name, const std::string& path, AudioClip& out, std::string& error) {
    SDL_AudioSpec spec;
    Uint8* raw = nullptr;
    Uint32 rawLen = 0;
    if (!SDL_LoadWAV(path.c_str(), &spec, &raw, &rawLen)) {
        error = path + ": " + SDL_GetError();
        return false;
    }
    SDL_AudioCVT cvt;
    if (SDL_BuildAudioCVT(&cvt, spec.format, spec.channels, spec.freq, AUDIO_F32SYS, 2, kAudioRate) < 0) {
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
    std::vector<float> samples(frames * 2);
    std::memcpy(samples.data(), buf.data(), frames * 2 * sizeof(float));
    out = FromSamples(std::move(name), std::move(samples));
    out.file = path;
    return true;
}

}  // namespace tt
