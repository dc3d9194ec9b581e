#pragma once
// A sound the mixer can play: a name, a length known up front, and either samples or a song.
//
// Samples are kept compactly as 16-bit PCM, mono when both channels are the same: a recipe
// renders them or a WAV file is read on first use (or at once by Prerender), or they are handed
// over ready-made. A clip that can make its samples again (a recipe or a file) may Release them
// when no scene uses it; a voice that plays them keeps them alive until it ends.
//
// A song is a MIDI file played live through the mixer's synthesizer, block by block: it has no
// samples at all. It loops at its musical end and, when not looping, rings on for kSongTail.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/MidiSong.h"
#include "engine/audio/Synth.h"

namespace tt {

struct Pcm {
    std::vector<int16_t> samples;  // interleaved when stereo
    int channels = 2;

    int64_t Frames() const { return static_cast<int64_t>(samples.size()) / channels; }
    size_t Bytes() const { return samples.size() * sizeof(int16_t); }
    float At(int64_t frame, int channel) const {
        return samples[static_cast<size_t>(frame * channels + (channels == 2 ? channel : 0))] * (1.0f / 32767.0f);
    }
    // Interleaved stereo float (for inspection and tests).
    std::vector<float> ToFloat() const;
    // From interleaved stereo float, clipped; mono when the channels are equal throughout.
    static Pcm FromFloat(const std::vector<float>& interleaved);
};

struct AudioClip {
    using Samples = std::shared_ptr<const Pcm>;
    static constexpr double kSongTail = 1.0;  // seconds a finished song rings on

    std::string name;
    double length = 0;                          // seconds; never needs the samples
    std::shared_ptr<const SynthRecipe> recipe;  // generated clips
    std::string file;                           // the WAV or MIDI file the clip came from
    std::shared_ptr<const MidiSong> song;       // songs

    int64_t Frames() const;
    // Where a looping voice starts over: the song's musical end, or the clip's end.
    double LoopEnd() const { return song ? song->end : length; }
    bool IsSong() const { return song != nullptr; }
    // The soundfont presets it plays (a recipe's instruments, a song's programs).
    std::vector<SoundFontPreset> Presets() const;

    // Renders a recipe (or reads the file again) the first time; thread-safe. Null for songs and
    // while rendering is switched off: the clip then mixes as silence of its length. May be
    // shorter than Frames() (silence after).
    Samples Data() const;
    void Prerender() const { (void)Data(); }
    bool Rendered() const;
    // The samples when they have been made (or making them failed: null), without making them
    // or waiting for a thread that is; false while they are still to come.
    bool TryData(Samples& out) const;
    // Drops the samples when they can be made again; false when they cannot (or none are held).
    bool Release() const;
    size_t Bytes() const;  // samples held

    static AudioClip FromRecipe(std::string name, SynthRecipe recipe);
    static AudioClip FromSamples(std::string name, const std::vector<float>& interleaved);
    // Any WAV SDL reads, converted to the mixing rate. A plain PCM or float file is only looked
    // at here (its length from the header) and read when the clip is prepared; any other is read
    // at once. False with the reason in error.
    static bool FromWav(std::string name, const std::string& path, AudioClip& out, std::string& error);
    // A Standard MIDI File, played live. False with the reason (file and byte) in error.
    static bool FromMidi(std::string name, const std::string& path, AudioClip& out, std::string& error);

    // When it was last named by a scene or played (ClipRegistry's clock): what a scene change
    // keeps first.
    mutable uint64_t lastUsed = 0;

private:
    mutable Samples data_;
    mutable bool made_ = false;  // Data() has run (data_ may still be null: the file was unreadable)
};

}  // namespace tt
