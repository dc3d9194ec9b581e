#pragma once
// The live synthesizer songs play through: one FluidSynth instance with a block of sixteen MIDI
// channels per song slot, each slot rendered to its own stereo pair, so every song keeps its own
// volume, pan, fades and pauses while they all share one soundfont load.
//
// Used by the mixer only, under its lock (the audio thread renders; the main thread acquires
// and releases slots).
#include <cstdint>
#include <string>
#include <vector>

#include "engine/audio/MidiSong.h"
#include "engine/audio/SoundFontSubset.h"

struct _fluid_hashtable_t;
struct _fluid_synth_t;

namespace tt {

struct FluidSynthLibrary;

class SongSynth {
public:
    static constexpr int kSlots = 8;
    static constexpr int kMaxBlock = 4096;  // frames per Render call

    SongSynth();
    ~SongSynth();
    SongSynth(const SongSynth&) = delete;
    SongSynth& operator=(const SongSynth&) = delete;

    // Loads the soundfont (once per path). False when it is missing; songs then play silent.
    bool Load(const std::string& soundFont, int rate);
    bool Loaded() const { return sfont_ >= 0; }

    // A free slot with its channels reset (programs 0, drums on channel 10), or -1 when every
    // slot is taken.
    int Acquire();
    void Release(int slot);  // silences the slot and frees it
    void Send(int slot, const MidiEvent& e);
    void NotesOff(int slot);   // notes end with their natural release
    void SoundsOff(int slot);  // at once (use when the slot's gain is already zero)
    // Keeps a preset's samples loaded (they load when first chosen, which must not happen in
    // the audio callback); a preset the soundfont's loaded pieces lack loads here too.
    void Pin(SoundFontPreset preset);
    int SlotsInUse() const;

    // Renders `frames` (<= kMaxBlock) into every slot's buffers, from frame 0.
    void Render(int frames);
    const float* Left(int slot) const { return buf_[slot * 2].data(); }
    const float* Right(int slot) const { return buf_[slot * 2 + 1].data(); }
    size_t Bytes() const;  // buffers held
    std::string Describe() const { return sounds_.Describe(); }  // which presets are loaded

private:
    int Channel(int slot, int channel) const { return slot + kSlots * channel; }
    void ResetSlot(int slot);

    const FluidSynthLibrary* fl_ = nullptr;  // set with synth_
    _fluid_hashtable_t* settings_ = nullptr;
    _fluid_synth_t* synth_ = nullptr;
    PresetSoundFont sounds_;  // the presets loaded into synth_
    int sfont_ = -1;          // its first piece
    std::string path_;
    bool used_[kSlots] = {};
    std::vector<SoundFontPreset> pinned_;  // by pin channel
    std::vector<float> buf_[kSlots * 2];
};

}  // namespace tt
