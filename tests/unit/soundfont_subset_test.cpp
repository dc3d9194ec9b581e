// The soundfont subset: the rewriter on a small soundfont written here, bad files, and that
// what plays from a subset is sample for sample what plays from the whole soundfont.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "engine/audio/SongSynth.h"
#include "engine/audio/SoundFontSubset.h"
#include "engine/audio/Synth.h"
#include "engine/core/Log.h"

namespace fs = std::filesystem;

namespace tt {
namespace {

using Bytes = std::vector<uint8_t>;

void Put(Bytes& b, uint32_t v, int n) {
    for (int i = 0; i < n; ++i) b.push_back(uint8_t(v >> (8 * i)));
}
void Name(Bytes& b, const char* name, size_t len) {
    for (size_t i = 0; i < len; ++i) b.push_back(i < std::strlen(name) ? uint8_t(name[i]) : 0);
}
Bytes Chunk(const char* id, const Bytes& body) {
    Bytes b(id, id + 4);
    Put(b, uint32_t(body.size()), 4);
    b.insert(b.end(), body.begin(), body.end());
    return b;
}
Bytes List(const char* type, std::initializer_list<Bytes> chunks) {
    Bytes body(type, type + 4);
    for (auto& c : chunks) body.insert(body.end(), c.begin(), c.end());
    return Chunk("LIST", body);
}

// A soundfont of three presets over three instruments and two looped samples (a sine and a
// square), written the way the format lays one out:
//   (0,0) "Sine"   -> instrument 0 (one zone: the sine)
//   (0,5) "Both"   -> a global zone (attenuation), then instruments 2 and 0 split at key 60
//   (128,0) "Kit"  -> instrument 1 (a global zone with a modulator, a zone with the square)
struct TinyFont {
    struct Gen {
        uint16_t oper, amount;
    };
    using Zone = std::vector<Gen>;
    static constexpr uint16_t kInstrument = 41, kSample = 53, kKeyRange = 43, kModes = 54, kAttenuation = 48;

    static Bytes Make() {
        Bytes smpl;
        auto sample = [&](auto wave) {
            for (int i = 0; i < 2000; ++i) Put(smpl, uint16_t(int16_t(wave(i))), 2);
            for (int i = 0; i < 46; ++i) Put(smpl, 0, 2);
        };
        sample([](int i) { return 12000 * std::sin(2 * M_PI * i / 100.0); });
        sample([](int i) { return (i / 50) % 2 ? 9000 : -9000; });

        Bytes phdr, pbag, pmod, pgen, inst, ibag, imod, igen, shdr;
        auto zones = [](Bytes& bag, Bytes& gen, Bytes& mod, const std::vector<Zone>& zs, const std::vector<int>& mods) {
            for (size_t z = 0; z < zs.size(); ++z) {
                Put(bag, uint32_t(gen.size() / 4), 2);
                Put(bag, uint32_t(mod.size() / 10), 2);
                for (auto& g : zs[z]) Put(gen, g.oper, 2), Put(gen, g.amount, 2);
                for (int m = 0; m < mods[z]; ++m) {
                    Put(mod, 0x0502, 2);  // key velocity, negative, concave
                    Put(mod, kAttenuation, 2);
                    Put(mod, 480, 2);
                    Put(mod, 0, 2);
                    Put(mod, 0, 2);
                }
            }
        };
        auto preset = [&](const char* name, int program, int bank, const std::vector<Zone>& zs) {
            Name(phdr, name, 20);
            Put(phdr, program, 2), Put(phdr, bank, 2), Put(phdr, uint32_t(pbag.size() / 4), 2);
            Put(phdr, 0, 4), Put(phdr, 0, 4), Put(phdr, 0, 4);
            zones(pbag, pgen, pmod, zs, std::vector<int>(zs.size(), 0));
        };
        auto instrument = [&](const char* name, const std::vector<Zone>& zs, const std::vector<int>& mods) {
            Name(inst, name, 20);
            Put(inst, uint32_t(ibag.size() / 4), 2);
            zones(ibag, igen, imod, zs, mods);
        };
        preset("Sine", 0, 0, {{{kInstrument, 0}}});
        preset("Both", 5, 0, {{{kAttenuation, 30}}, {{kKeyRange, 0x3B00}, {kInstrument, 2}}, {{kKeyRange, 0x7F3C}, {kInstrument, 0}}});
        preset("Kit", 0, 128, {{{kInstrument, 1}}});
        preset("EOP", 0, 0, {});
        instrument("SineInst", {{{kModes, 1}, {kSample, 0}}}, {0});
        instrument("KitInst", {{{kAttenuation, 20}}, {{kModes, 1}, {kSample, 1}}}, {1, 0});
        instrument("LowInst", {{{kKeyRange, 0x7F00}, {kModes, 1}, {kSample, 1}}}, {0});
        instrument("EOI", {}, {});
        zones(pbag, pgen, pmod, {{}}, {0});  // the terminal bag, generator and modulator
        Put(pgen, 0, 4), Put(pmod, 0, 4), Put(pmod, 0, 4), Put(pmod, 0, 2);
        zones(ibag, igen, imod, {{}}, {0});
        Put(igen, 0, 4), Put(imod, 0, 4), Put(imod, 0, 4), Put(imod, 0, 2);
        auto sampleHeader = [&](const char* name, uint32_t start) {
            Name(shdr, name, 20);
            Put(shdr, start, 4), Put(shdr, start + 2000, 4), Put(shdr, start + 100, 4), Put(shdr, start + 1900, 4);
            Put(shdr, 44100, 4), Put(shdr, 60, 1), Put(shdr, 0, 1), Put(shdr, 0, 2), Put(shdr, name[0] ? 1 : 0, 2);
        };
        sampleHeader("sine", 0);
        sampleHeader("square", 2046);
        sampleHeader("EOS", 0);

        Bytes ifil, isng(8, 0), inam;
        Put(ifil, 2, 2), Put(ifil, 1, 2);
        std::memcpy(isng.data(), "EMU8000", 7);
        Name(inam, "Tiny", 6);
        Bytes body{'s', 'f', 'b', 'k'};
        for (const Bytes& l :
             {List("INFO", {Chunk("ifil", ifil), Chunk("isng", isng), Chunk("INAM", inam)}), List("sdta", {Chunk("smpl", smpl)}),
              List("pdta", {Chunk("phdr", phdr), Chunk("pbag", pbag), Chunk("pmod", pmod), Chunk("pgen", pgen),
                            Chunk("inst", inst), Chunk("ibag", ibag), Chunk("imod", imod), Chunk("igen", igen),
                            Chunk("shdr", shdr)})})
            body.insert(body.end(), l.begin(), l.end());
        return Chunk("RIFF", body);
    }
};

std::string Write(const std::string& name, const Bytes& b) {
    const fs::path p = fs::temp_directory_path() / name;
    std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
    return p.string();
}

Bytes ReadAll(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(f), {});
}

// The soundfont with a chunk after its preset data: FluidSynth reads it as it is (it stops
// after the preset data), the subset reader does not, so a synthesizer loads it whole.
std::string WholeCopy(const std::string& path, const std::string& name) {
    Bytes b = ReadAll(path);
    const Bytes junk = Chunk("JUNK", Bytes(6, 0));
    b.insert(b.end(), junk.begin(), junk.end());
    const uint32_t riff = uint32_t(b.size() - 8);
    for (int i = 0; i < 4; ++i) b[4 + size_t(i)] = uint8_t(riff >> (8 * i));
    return Write(name, b);
}

size_t Find(const Bytes& b, const char* id) {
    for (size_t i = 0; i + 4 <= b.size(); ++i)
        if (std::memcmp(b.data() + i, id, 4) == 0) return i;
    return std::string::npos;
}

TEST(SoundFontSubset, KeepsTheWantedPresetsAndTheInstrumentsTheyUse) {
    const std::string path = Write("tt_tiny.sf2", TinyFont::Make());
    SoundFontFile file;
    std::string err;
    ASSERT_TRUE(file.Read(path, err)) << err;
    EXPECT_EQ(file.Presets(), (std::vector<SoundFontPreset>{{0, 0}, {0, 5}, {128, 0}}));
    EXPECT_EQ(file.InstrumentZones(), 4u);

    struct Case {
        std::set<SoundFontPreset> keep;
        std::vector<SoundFontPreset> presets;
        size_t zones;  // instrument zones kept
    } cases[] = {
        {{{0, 5}}, {{0, 5}}, 2},                       // instruments 2 and 0 become 1 and 0
        {{{128, 0}, {0, 99}}, {{128, 0}}, 2},          // one the file lacks is no matter
        {{{0, 0}, {0, 5}, {128, 0}}, {{0, 0}, {0, 5}, {128, 0}}, 4},
        {{}, {}, 0},
    };
    for (auto& c : cases) {
        size_t zones = 99;
        const SoundFontFile::Subset s = file.Keep(c.keep, &zones);
        EXPECT_EQ(zones, c.zones);
        const Bytes bytes = s.Bytes();
        ASSERT_EQ(bytes.size(), s.Size());
        // The leading bytes are the file's but the RIFF size; the whole reads back, every
        // instrument index inside the smaller instrument table.
        const Bytes original = ReadAll(path);
        EXPECT_TRUE(std::equal(bytes.begin() + 8, bytes.begin() + long(s.head), original.begin() + 8));
        const std::string sub = Write("tt_tiny_sub.sf2", bytes);
        SoundFontFile back;
        ASSERT_TRUE(back.Read(sub, err)) << err;
        EXPECT_EQ(back.Presets(), c.presets);
        EXPECT_EQ(back.InstrumentZones(), c.zones);
        // The sample headers stay whole.
        EXPECT_EQ(std::equal(bytes.begin() + long(Find(bytes, "shdr")), bytes.end(),
                             original.begin() + long(Find(original, "shdr"))),
                  true);
    }
    // Preset (0,5)'s zones kept in order, their instruments renumbered: LowInst (2) is now 1.
    const Bytes b = file.Keep({{0, 5}}).Bytes();
    const size_t pgen = Find(b, "pgen") + 8;
    const uint16_t expect[][2] = {{48, 30}, {43, 0x3B00}, {41, 1}, {43, 0x7F3C}, {41, 0}, {0, 0}};
    for (size_t i = 0; i < std::size(expect); ++i) {
        EXPECT_EQ(b[pgen + i * 4] | b[pgen + i * 4 + 1] << 8, expect[i][0]) << i;
        EXPECT_EQ(b[pgen + i * 4 + 2] | b[pgen + i * 4 + 3] << 8, expect[i][1]) << i;
    }
    const size_t inst = Find(b, "inst") + 8;
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(b.data() + inst)), "SineInst");
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(b.data() + inst + 22)), "LowInst");
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(b.data() + inst + 44)), "EOI");
}

TEST(SoundFontSubset, BadFilesAreRefusedNamingTheFileAndWhatIsWrong) {
    const Bytes good = TinyFont::Make();
    auto patch = [&](const char* at, size_t offset, const std::string& bytes) {
        Bytes b = good;
        std::memcpy(b.data() + Find(b, at) + offset, bytes.data(), bytes.size());
        return b;
    };
    Bytes truncated(good.begin(), good.begin() + 10);
    Bytes shortened = good;
    shortened.resize(good.size() - 20);
    Bytes trailing = good;
    trailing.insert(trailing.end(), {'J', 'U', 'N', 'K', 0, 0, 0, 0});
    struct Case {
        const char* name;
        Bytes bytes;
        const char* says;
    } cases[] = {
        {"short", truncated, "too short"},
        {"not_riff", patch("RIFF", 0, "RIFX"), "not a soundfont"},
        {"size", shortened, "the RIFF size says"},
        {"order", patch("INFO", 0, "sdta"), "expected the LIST INFO chunk at byte 12"},
        {"table", patch("pbag", 0, "pbax"), "expected the pbag chunk"},
        {"record", patch("phdr", 4, "\x25"), "not a whole number of 38-byte records"},
        {"instrument", patch("pgen", 8 + 2, "\x09"), "pgen record 0 names instrument 9 of 3"},
        {"bags", patch("phdr", 8 + 24, "\x07"), "phdr record 0 points at pbag 7"},
        {"trailing", trailing, "8 bytes follow the preset data"},
    };
    for (auto& c : cases) {
        // Keep the RIFF size right where the case is not about it.
        if (std::string(c.name) == "trailing")
            for (int i = 0; i < 4; ++i) c.bytes[4 + size_t(i)] = uint8_t((c.bytes.size() - 8) >> (8 * i));
        const std::string path = Write(std::string("tt_bad_") + c.name + ".sf2", c.bytes);
        SoundFontFile file;
        std::string err;
        EXPECT_FALSE(file.Read(path, err)) << c.name;
        EXPECT_NE(err.find(path), std::string::npos) << err;
        EXPECT_NE(err.find(c.says), std::string::npos) << c.name << ": " << err;
    }
    SoundFontFile file;
    std::string err;
    EXPECT_FALSE(file.Read("/nonexistent/None.sf2", err));
    EXPECT_NE(err.find("/nonexistent/None.sf2: No such file"), std::string::npos) << err;
}

// A clip rendered through a subset of the soundfont (its presets loaded in pieces as asked for)
// is sample for sample the clip rendered from the whole soundfont; so is a preset no content
// names, which loads in a piece of its own.
// What the log says while it lives (FluidSynth's complaints included).
struct Said {
    std::string text;
    Log::Sink previous = Log::setSink([this](LogLevel, std::string_view l) { text += std::string(l) + "\n"; });
    ~Said() { Log::setSink(previous); }
};

void ExpectSameClips(const std::string& path, const std::vector<const char*>& recipes) {
    Said said;
    Synth subset, whole;
    subset.SetSoundFontPath(path);
    whole.SetSoundFontPath(WholeCopy(path, "tt_whole_" + fs::path(path).filename().string()));
    ASSERT_TRUE(whole.Load());
    EXPECT_NE(said.text.find("bytes follow the preset data; the soundfont loads whole"), std::string::npos) << said.text;
    said.text.clear();
    ASSERT_TRUE(subset.Load());
    EXPECT_NE(subset.Describe().find("presets"), std::string::npos) << subset.Describe();
    EXPECT_NE(whole.Describe().find("whole"), std::string::npos) << whole.Describe();
    for (const char* json : recipes) {
        SynthRecipe r;
        std::string err;
        ASSERT_TRUE(ParseRecipe(ParseJson(json), r, err)) << err;
        const std::vector<float> a = subset.Render(r), b = whole.Render(r);
        ASSERT_EQ(a.size(), b.size());
        double energy = 0;
        for (float v : a) energy += double(v) * v;
        EXPECT_GT(energy, 1.0) << json;  // it sounds
        EXPECT_TRUE(a == b) << json;
    }
    // Every piece of the subset was FluidSynth's to take (had it refused one, its own loader
    // would have read the whole file, and this would be no test).
    EXPECT_EQ(said.text.find("rewritten"), std::string::npos) << said.text;
    EXPECT_EQ(said.text.find("Invalid"), std::string::npos) << said.text;
}

TEST(SoundFontSubset, TheTinySoundFontSoundsTheSameFromASubset) {
    ExpectSameClips(Write("tt_tiny_play.sf2", TinyFont::Make()),
                    {R"({"instrument": 5, "notes": [{"note": "C3"}, {"note": "C5", "velocity": 60}]})",
                     R"({"instrument": "drums", "notes": [{"note": 36}, {"note": 38}]})",
                     R"({"instrument": 0, "note": "A4"})",
                     R"({"instrument": 77, "note": "A4"})"});  // missing: program 0 plays it
}

// The programs of bank 0 that nothing has asked for yet: outside the first piece.
int UnwantedProgram(int from) {
    const auto wanted = PresetSoundFont::Wanted();
    for (int p = from; p < 128; ++p)
        if (!wanted.count({0, p})) return p;
    return -1;
}

// The default soundfont, and an SF3 one (compressed samples) when installed.
TEST(SoundFontSubset, GeneralMidiSoundFontsSoundTheSameFromASubset) {
    PresetSoundFont::Want({{0, 0}, {0, 13}, {128, 0}});
    const std::string outside = "{\"instrument\": " + std::to_string(UnwantedProgram(90)) +
                                ", \"notes\": [{\"note\": \"C4\"}, {\"note\": \"G4\", \"length\": 0.2}]}";
    int tried = 0;
    for (const char* path : {Synth::kDefaultSoundFont, "/usr/share/sounds/sf3/FluidR3Mono_GM.sf3"}) {
        if (!fs::exists(path)) continue;
        SCOPED_TRACE(path);
        ++tried;
        ExpectSameClips(path, {R"({"instrument": "acoustic_grand_piano", "notes": [{"note": "C4"}, {"note": "E5", "velocity": 50}]})",
                               R"({"instrument": "xylophone", "note": "C6", "length": 0.3})",
                               R"({"instrument": "drums", "notes": [{"note": 36}, {"note": 38, "start": 0.1}, {"note": 42, "start": 0.2}]})",
                               outside.c_str()});
    }
    if (!tried) GTEST_SKIP() << "no soundfont installed";
}

// A song through the songs' synthesizer: its programs pinned as Mixer::PrepareSong does (one of
// them no content names), then its events sent and rendered block by block.
TEST(SoundFontSubset, ASongPlaysTheSameThroughTheSongsSynthesizerFromASubset) {
    if (!fs::exists(Synth::kDefaultSoundFont)) GTEST_SKIP() << "no soundfont installed";
    PresetSoundFont::Want({{0, 73}, {128, 0}});
    const int outside = UnwantedProgram(100);
    ASSERT_GE(outside, 0);
    const std::string whole = WholeCopy(Synth::kDefaultSoundFont, "tt_whole_song.sf2");
    MidiSong song;
    auto ev = [&](double t, uint8_t status, uint8_t a, uint8_t b = 0) { song.events.push_back({t, status, a, b}); };
    ev(0, 0xC0, 73), ev(0, 0xC1, uint8_t(outside)), ev(0, 0xC9, 0);
    for (int i = 0; i < 4; ++i) {
        ev(i * 0.25, 0x90, uint8_t(72 + i * 2), 90), ev(i * 0.25 + 0.2, 0x80, uint8_t(72 + i * 2));
        ev(i * 0.25, 0x91, uint8_t(48 + i), 80), ev(i * 0.25 + 0.2, 0x81, uint8_t(48 + i));
        ev(i * 0.25, 0x99, i % 2 ? 38 : 36, 100), ev(i * 0.25 + 0.1, 0x89, i % 2 ? 38 : 36);
    }
    std::stable_sort(song.events.begin(), song.events.end(), [](auto& a, auto& b) { return a.time < b.time; });
    song.channels = 0x203;
    std::vector<float> out[2];
    Said said;
    for (int k = 0; k < 2; ++k) {
        SongSynth synth;
        ASSERT_TRUE(synth.Load(k ? whole : Synth::kDefaultSoundFont, AudioRate()));
        for (auto& p : song.Presets()) synth.Pin(p);
        if (!k) {
            EXPECT_NE(synth.Describe().find("2 pieces"), std::string::npos) << synth.Describe();
        }
        const int slot = synth.Acquire();
        size_t next = 0;
        for (int block = 0; block < 100; ++block) {
            const double t = block * 512.0 / AudioRate();
            for (; next < song.events.size() && song.events[next].time <= t; ++next) synth.Send(slot, song.events[next]);
            synth.Render(512);
            out[k].insert(out[k].end(), synth.Left(slot), synth.Left(slot) + 512);
            out[k].insert(out[k].end(), synth.Right(slot), synth.Right(slot) + 512);
        }
    }
    double energy = 0;
    for (float v : out[0]) energy += double(v) * v;
    EXPECT_GT(energy, 1.0);
    EXPECT_TRUE(out[0] == out[1]);
    EXPECT_EQ(said.text.find("rewritten"), std::string::npos) << said.text;
}

}  // namespace
}  // namespace tt
