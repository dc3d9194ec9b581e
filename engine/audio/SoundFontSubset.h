#pragma once
// A soundfont loaded with only the presets the content plays.
//
// FluidSynth keeps every preset and instrument zone of a soundfont it loads (some 9 MB of heap
// for the General MIDI one, samples aside), though the content plays a few dozen presets. So
// a synthesizer is given a smaller file instead: the soundfont's own bytes up to its preset data
// (the INFO and the sample chunks, read from the file as FluidSynth asks for them, never copied),
// then preset data rewritten in memory to hold only the presets wanted and the instruments they
// use. Sample headers stay whole, so sample numbers and the sample chunk are as they were and
// FluidSynth loads the same samples from the same places (SF3's compressed ones too). A file
// whose layout is not the one expected is loaded whole, as before.
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

struct _fluid_hashtable_t;
struct _fluid_synth_t;

namespace tt {

struct FluidSynthLibrary;

// A soundfont preset: bank 0 holds the General MIDI programs, bank 128 the drum kits.
struct SoundFontPreset {
    int bank = 0, program = 0;
    static SoundFontPreset Of(int program, bool drums) { return {drums ? 128 : 0, program}; }
    auto operator<=>(const SoundFontPreset&) const = default;
};

// The layout and preset data of an SF2 (or SF3) file.
class SoundFontFile {
public:
    // Reads the chunk layout and the preset data (pdta) of the file; false with the reason,
    // naming the file, when it is unreadable or not laid out as INFO, sdta, pdta.
    bool Read(const std::string& path, std::string& error);

    const std::string& Path() const { return path_; }
    const std::vector<SoundFontPreset>& Presets() const { return presets_; }  // in file order
    bool Has(SoundFontPreset p) const;
    size_t InstrumentZones() const;  // in the whole file

    // The file with only the presets in `keep` (those of them it has) and the instruments they
    // use: the bytes before the preset data are the file's (but the RIFF size), the preset data
    // is new. `zones` and `presets` (when given) are how many instrument zones and preset
    // records it keeps.
    struct Subset {
        std::string path;           // the file the leading bytes come from
        uint64_t head = 0;          // bytes [0, head) are the file's, [head, size) are pdta
        uint32_t riffSize = 0;      // the RIFF chunk's size field (bytes 4..7)
        std::vector<uint8_t> pdta;  // the preset data LIST chunk, whole
        uint64_t Size() const { return head + pdta.size(); }
        std::vector<uint8_t> Bytes() const;  // the whole file (tests)
    };
    Subset Keep(const std::set<SoundFontPreset>& keep, size_t* zones = nullptr, size_t* presets = nullptr) const;

private:
    struct Table {
        std::vector<uint8_t> bytes;
        size_t record = 0;
        size_t Count() const { return bytes.size() / record; }
        const uint8_t* At(size_t i) const { return bytes.data() + i * record; }
    };
    enum { kPhdr, kPbag, kPmod, kPgen, kInst, kIbag, kImod, kIgen, kShdr, kTables };
    bool Check(std::string& error) const;

    std::string path_;
    uint64_t head_ = 0;
    Table tables_[kTables];
    std::vector<SoundFontPreset> presets_;
};

// The presets of one soundfont in one FluidSynth synthesizer, loaded in pieces: first those
// the content plays (Want) and the ones FluidSynth falls back to (bank 0 and bank 128, program
// 0), then any other the moment it is first asked for (content added later, tests): it loads
// in a piece of its own, so what already plays is left alone.
class PresetSoundFont {
public:
    // The presets the content plays; the clip registry adds those of every clip it learns of.
    // Thread-safe.
    static void Want(const std::vector<SoundFontPreset>& presets);
    static std::set<SoundFontPreset> Wanted();

    // Adds this class's loader to the synthesizer (made with `settings`) and loads the first
    // piece. The soundfont id, or -1 (FluidSynth said why).
    int Load(const FluidSynthLibrary& fl, _fluid_hashtable_t* settings, _fluid_synth_t* synth, const std::string& path);
    void Clear();  // after the synthesizer is deleted

    // The soundfont to select p from: the piece holding it, else the first piece (where
    // selecting it fails, as it would in the whole soundfont). Never loads.
    int Sfont(SoundFontPreset p) const;
    // Like Sfont, but loads a piece holding p when none does yet; -1 when the soundfont has no
    // such preset.
    int Need(SoundFontPreset p);

    int Pieces() const { return static_cast<int>(pieces_.size()); }
    bool Whole() const { return whole_; }  // loaded whole (not a soundfont laid out as expected)
    // "TimGM6mb.sf2, 41 of 136 presets, 343 of 2063 instrument zones": for logs and benchmarks.
    std::string Describe() const;

private:
    struct Piece {
        int id;
        std::set<SoundFontPreset> presets;
        size_t zones;  // instrument zones
    };
    int LoadPiece(const SoundFontFile& file, const std::set<SoundFontPreset>& keep, bool reset);

    const FluidSynthLibrary* fl_ = nullptr;
    _fluid_synth_t* synth_ = nullptr;
    std::string path_;
    bool whole_ = false;
    std::vector<SoundFontPreset> all_;  // every preset of the file
    size_t allZones_ = 0;               // and its instrument zones
    std::vector<Piece> pieces_;
};

}  // namespace tt
