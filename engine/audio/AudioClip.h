#pragma once
// A sound the mixer can play: a name, a length known up front, and 48 kHz interleaved stereo
// float frames that a recipe renders on first use (or at once by Prerender), read from a WAV
// file, or handed over ready-made.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/Synth.h"

namespace tt {

struct AudioClip {
    using Samples = std::shared_ptr<const std::vector<float>>;

    std::string name;
    double length = 0;                          // seconds; never needs the samples
    std::shared_ptr<const SynthRecipe> recipe;  // generated clips
    std::string file;                           // the WAV a loaded clip came from

    int64_t Frames() const;
    // Renders a recipe the first time (main thread). Null while rendering is switched off:
    // the clip then mixes as silence of its length. May be shorter than Frames() (silence after).
    Samples Data() const;
    void Prerender() const { (void)Data(); }
    bool Rendered() const { return data_ != nullptr; }

    static AudioClip FromRecipe(std::string name, SynthRecipe recipe);
    static AudioClip FromSamples(std::string name, std::vector<float> interleaved);
    // Any WAV SDL reads, converted to 48 kHz stereo float. False with the reason in error.
    static bool FromWav(std::string name, const std::string& path, AudioClip& out, std::string& error);

private:
    mutable Samples data_;
};

}  // namespace tt
