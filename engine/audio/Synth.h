#pragma once
// Offline synthesis of sound recipes into 48 kHz interleaved stereo float PCM.
//
// A recipe (a clip entry of a sound bank) is a Value:
//   {"instrument": "acoustic_grand_piano" | 0..127 | "drums", "channel": 9 (drum kit, optional),
//    "velocity": 100, "bpm": 120 (optional: start/length then count beats),
//    "notes": [{"note": "C4" | 60, "start": 0.0, "length": 0.5, "velocity": 90}, ...],
//    "tail": 0.4, "gain": 1.0}
// the short form {"instrument": "trumpet", "note": "G4", "length": 0.8}, several instruments
// mixed with {"parts": [recipe, ...], "tail", "gain", ...} (parts inherit bpm, velocity, tail),
// and soundfont-free UI effects:
//   {"tone": "sine" | "square" | "triangle" | "noise", "from": 880 | "A5", "to": 440,
//    "start": 0, "length": 0.12, "attack": 0.005, "release": 0.08, "gain": 0.3}
// A note without "start" follows the previous note. The clip lasts until the last note ends
// plus the tail, so its length is known from the recipe alone, before anything is rendered.
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/SoundFontSubset.h"
#include "engine/core/Value.h"

struct _fluid_hashtable_t;
struct _fluid_synth_t;

namespace tt {

struct FluidSynthLibrary;

// Every clip and the mixer run at one rate, in stereo: 48 kHz, or the rate the sound device
// mixes at (the window sets it once, before content loads and anything renders), so the system
// never resamples our stream.
constexpr int kDefaultAudioRate = 48000;
int AudioRate();
void SetAudioRate(int rate);

struct SynthNote {
    int key = 60;
    double start = 0, length = 0.5;  // seconds
    int velocity = 100;
};

struct SynthPart {
    enum class Kind { Instrument, Tone };
    enum class Wave { Sine, Square, Triangle, Noise };
    Kind kind = Kind::Instrument;
    // instrument
    int program = 0;
    bool drums = false;
    std::vector<SynthNote> notes;
    // tone
    Wave wave = Wave::Sine;
    double from = 440, to = 440;  // Hz; for noise, the low-pass cut-off
    double start = 0, length = 0.1, attack = 0.005, release = 0.05;
    float gain = 1;
    double end = 0;  // seconds: last note end plus tail, or tone start plus length
};

struct SynthRecipe {
    std::vector<SynthPart> parts;  // part gains include the gains of the levels above them
    double length = 0;             // seconds, the longest part
    bool NeedsSoundFont() const;
};

// Parses a recipe; on failure returns false and says why in error: the field path (below
// where, e.g. "clips.tap.notes[2].note") and what was wrong with the value.
bool ParseRecipe(const Value& recipe, SynthRecipe& out, std::string& error, const std::string& where = "");

struct Instrument {
    int program = 0;
    bool drums = false;
};
// "acoustic_grand_piano", "Acoustic Grand Piano", a few short names ("piano", "guitar",
// "drums", ...) or a program number 0..127. False when unknown.
bool ParseInstrument(const Value& v, Instrument& out);
bool ParseInstrument(std::string_view name, Instrument& out);
// The General MIDI name in snake_case; "" outside 0..127.
std::string_view GmProgramName(int program);
// "C4" = 60, "C#4", "Db4", "eb3", "C-1" = 0 .. "G9" = 127; -1 when not a note name.
int ParseNoteName(std::string_view name);

class Synth {
public:
    static constexpr const char* kDefaultSoundFont = "/usr/share/sounds/sf2/TimGM6mb.sf2";

    Synth();
    ~Synth();
    Synth(const Synth&) = delete;
    Synth& operator=(const Synth&) = delete;

    // The process-wide synth that clips render with. Its soundfont is $TT_SOUNDFONT when set.
    static Synth& Shared();

    // Headless runs and tests switch rendering off: clips still know their length, but their
    // samples are never produced (they mix as silence).
    static void SetRenderingEnabled(bool on);
    static bool RenderingEnabled();

    // Changing the path drops a loaded soundfont; the next render loads the new one.
    void SetSoundFontPath(std::string path);
    const std::string& SoundFontPath() const { return path_; }
    // Drops the loaded soundfont; the next render loads it again (at the current AudioRate()).
    void Unload();
    // Loads the soundfont once. False (logged once, with the install hint) when it is missing.
    bool Load();
    bool Loaded() const;
    // Why the soundfont could not be used; empty when it could.
    std::string LastError() const;
    // Which of its presets are loaded (PresetSoundFont::Describe).
    std::string Describe() const;

    // frames = round(recipe.length * 48000), interleaved stereo. Without the soundfont the
    // instrument parts are silent; the result always has the recipe's length.
    std::vector<float> Render(const SynthRecipe& recipe);

private:
    bool LoadLocked();
    void UnloadLocked();
    void RenderInstrument(const SynthPart& part, std::vector<float>& out);

    mutable std::mutex mu_;
    std::string path_;
    std::string error_;
    bool tried_ = false;
    const FluidSynthLibrary* fl_ = nullptr;  // set with synth_
    _fluid_hashtable_t* settings_ = nullptr;
    _fluid_synth_t* synth_ = nullptr;
    PresetSoundFont sounds_;      // the presets loaded into synth_
    std::atomic<int> sfont_{-1};  // its first piece; read without the lock by Loaded
};

// Adds a generated tone part into out (interleaved stereo, at least part.end long).
void RenderTone(const SynthPart& part, std::vector<float>& out);

}  // namespace tt
