// Sound costs: loading the soundfont, rendering clips, one device callback of mixing, starting
// a song, and the audio memory the application's scenes hold.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <filesystem>
#include <fstream>

#include "app/Application.h"
#include "engine/audio/AudioBackend.h"
#include "engine/audio/ClipRegistry.h"
#include "engine/audio/Mixer.h"
#include "engine/audio/SongSynth.h"
#include "engine/audio/SoundFontSubset.h"
#include "engine/audio/Synth.h"

namespace {

// The soundfonts compared for the instrument sounds (those installed).
const char* const kSoundFonts[] = {"/usr/share/sounds/sf2/TimGM6mb.sf2", "/usr/share/sounds/sf3/FluidR3Mono_GM.sf3",
                                   "/usr/share/sounds/sf3/MuseScore_General_Lite.sf3"};

tt::AudioClip Song(const char* name) {
    tt::AudioClip c;
    std::string err;
    if (!tt::AudioClip::FromMidi(name, tt::ClipRegistry::MusicFolder() + "/" + name + ".mid", c, err)) std::abort();
    return c;
}

double ResidentMiB() {
    std::ifstream f("/proc/self/statm");
    long pages = 0, resident = 0;
    f >> pages >> resident;
    return static_cast<double>(resident) * 4096 / (1024.0 * 1024.0);
}

tt::SynthRecipe Recipe(const char* json) {
    tt::SynthRecipe r;
    std::string err;
    if (!tt::ParseRecipe(tt::ParseJson(json), r, err)) std::abort();
    return r;
}

// Loading a soundfont with dynamic sample loading, then the eight instruments the comparison
// listens to (piano, glockenspiel, music box, flute, guitar, trumpet, strings, drums).
void BM_SoundFontLoad(benchmark::State& state) {
    const char* path = kSoundFonts[state.range(0)];
    if (!std::filesystem::exists(path)) {
        state.SkipWithError("not installed");
        return;
    }
    state.SetLabel(std::filesystem::path(path).filename().string());
    for (auto _ : state) {
        tt::SongSynth synth;
        benchmark::DoNotOptimize(synth.Load(path, tt::AudioRate()));
        if (state.range(1))
            for (int program : {0, 9, 10, 73, 24, 56, 48}) synth.Pin({0, program});
        if (state.range(1)) synth.Pin({128, 0});
    }
}
BENCHMARK(BM_SoundFontLoad)->ArgsProduct({{0, 1, 2}, {0, 1}})->Unit(benchmark::kMillisecond);

double HeapMiB() {
    const struct mallinfo2 m = mallinfo2();
    return static_cast<double>(m.uordblks + m.hblkhd) / (1024.0 * 1024.0);
}

// The heap one synthesizer holds with the soundfont (TimGM6mb) once the application's content
// is known: after loading it ("loaded"), then, for the songs' one, with every preset the content
// plays pinned, their samples in ("pinned"). First arg 1 loads the whole soundfont instead of the
// content's presets (a copy with a chunk after its preset data, which the subset reader leaves
// whole); second arg: 0 the songs' synthesizer, 1 the clips'. The time is the load and the pins.
void BM_SoundFontHeap(benchmark::State& state) {
    namespace fs = std::filesystem;
    std::string path = kSoundFonts[0];
    if (!fs::exists(path)) {
        state.SkipWithError("not installed");
        return;
    }
    tt::AppOptions opt;
    opt.dataDir = (fs::temp_directory_path() / "tt_bench_soundfont_heap").string();
    opt.freshData = true;
    tt::Process process(opt);  // its content names the presets wanted
    if (state.range(0)) {
        std::ifstream in(path, std::ios::binary);
        std::vector<char> b((std::istreambuf_iterator<char>(in)), {});
        const char junk[8] = {'J', 'U', 'N', 'K', 0, 0, 0, 0};
        b.insert(b.end(), junk, junk + 8);
        const uint32_t riff = static_cast<uint32_t>(b.size() - 8);
        for (int i = 0; i < 4; ++i) b[4 + static_cast<size_t>(i)] = static_cast<char>(riff >> (8 * i));
        path = (fs::temp_directory_path() / "tt_bench_whole.sf2").string();
        std::ofstream(path, std::ios::binary).write(b.data(), static_cast<std::streamsize>(b.size()));
    }
    const auto wanted = tt::PresetSoundFont::Wanted();
    double loaded = 0, pinned = 0;
    for (auto _ : state) {
        const double before = HeapMiB();
        if (state.range(1)) {
            tt::Synth synth;
            synth.SetSoundFontPath(path);
            synth.Load();
            loaded = HeapMiB() - before;
            state.SetLabel(synth.Describe());
        } else {
            tt::SongSynth synth;
            synth.Load(path, tt::AudioRate());
            loaded = HeapMiB() - before;
            for (const auto& p : wanted) synth.Pin(p);
            pinned = HeapMiB() - before;
            state.SetLabel(synth.Describe());
        }
    }
    state.counters["loaded_MiB"] = loaded;
    if (!state.range(1)) state.counters["pinned_MiB"] = pinned;
    state.counters["presets"] = static_cast<double>(wanted.size());
    process.End();
}
BENCHMARK(BM_SoundFontHeap)->ArgsProduct({{0, 1}, {0, 1}})->Unit(benchmark::kMillisecond);

void BM_RenderOneSecondNote(benchmark::State& state) {
    const tt::SynthRecipe note = Recipe(R"({"instrument": "acoustic_grand_piano", "note": "C4", "length": 0.7, "tail": 0.3})");
    tt::Synth::Shared().Load();
    for (auto _ : state) benchmark::DoNotOptimize(tt::Synth::Shared().Render(note));
}
BENCHMARK(BM_RenderOneSecondNote)->Unit(benchmark::kMillisecond);

// A 16-bar song: melody, bass and drums, about 8 s.
void BM_RenderSong(benchmark::State& state) {
    std::string melody, bass, drums;
    const char* tune[] = {"C5", "D5", "E5", "G5", "E5", "D5", "C5", "G4"};
    for (int i = 0; i < 64; ++i) {
        melody += std::string(i ? "," : "") + "{\"note\": \"" + tune[i % 8] + "\", \"length\": 0.5}";
        drums += std::string(i ? "," : "") + "{\"note\": " + (i % 2 ? "38" : "36") + ", \"start\": " + std::to_string(i * 0.5) + ", \"length\": 0.1}";
    }
    for (int i = 0; i < 16; ++i) bass += std::string(i ? "," : "") + "{\"note\": \"C3\", \"length\": 2}";
    const std::string json = R"({"bpm": 240, "tail": 0.5, "parts": [{"instrument": "xylophone", "notes": [)" + melody +
                             R"(]}, {"instrument": "acoustic_bass", "notes": [)" + bass +
                             R"(]}, {"instrument": "drums", "notes": [)" + drums + "]}]}";
    const tt::SynthRecipe song = Recipe(json.c_str());
    tt::Synth::Shared().Load();
    for (auto _ : state) benchmark::DoNotOptimize(tt::Synth::Shared().Render(song));
    state.counters["seconds"] = song.length;
}
BENCHMARK(BM_RenderSong)->Unit(benchmark::kMillisecond);

// One 512-frame device callback with N voices sounding.
void BM_Mix512(benchmark::State& state) {
    tt::AudioClip clip = tt::AudioClip::FromSamples("c", std::vector<float>(48000 * 2, 0.1f));
    tt::Mixer mixer;
    for (int i = 0; i < state.range(0); ++i) mixer.Play(&clip, 0.5f, true, (i % 3) - 1.0f);
    std::vector<float> out(1024);
    for (auto _ : state) {
        mixer.Mix(out.data(), 512);
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_Mix512)->Arg(1)->Arg(16)->Arg(64)->Unit(benchmark::kMicrosecond);

}  // namespace

namespace {

// Starting a prepared song (its instruments loaded, as a scene that names it has done).
void BM_SongStart(benchmark::State& state) {
    tt::AudioClip song = Song("backing_ode_to_joy");
    tt::Mixer mixer;
    mixer.PrepareSong(song);
    for (auto _ : state) {
        int v = mixer.Play(&song, 0.8f);
        benchmark::DoNotOptimize(v);
        state.PauseTiming();
        mixer.StopAll();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_SongStart)->Unit(benchmark::kMicrosecond);

// One 512-frame device callback with two songs (a backing song and a DJ loop) and eight
// sounding effects.
void BM_MixTwoSongsEightEffects(benchmark::State& state) {
    tt::AudioClip backing = Song("backing_ode_to_joy"), loop = Song("dj_03");
    std::vector<tt::AudioClip> effects;
    for (const char* note : {"C5", "D5", "E5", "F5", "G5", "A5", "B5", "C6"}) {
        tt::SynthRecipe r;
        std::string err;
        const std::string json = std::string("{\"instrument\": \"xylophone\", \"length\": 1.5, \"note\": \"") + note + "\"}";
        tt::ParseRecipe(tt::ParseJson(json), r, err);
        effects.push_back(tt::AudioClip::FromRecipe(note, r));
    }
    tt::Mixer mixer;
    mixer.Play(&backing, 0.8f, true);
    mixer.Play(&loop, 0.8f, true);
    for (auto& e : effects) mixer.Play(&e, 0.5f, true);
    std::vector<float> out(1024);
    for (auto _ : state) {
        mixer.Mix(out.data(), 512);
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_MixTwoSongsEightEffects)->Unit(benchmark::kMicrosecond);

// The audio memory of each scene of the build list, entered in turn as the application would
// (clips the last scene named and this one does not are released): samples held by clips plus
// the song synthesizer's buffers. Counters in MiB; "heaviest" is the largest of them. The
// resident size of the whole process (soundfont included) is reported beside it.
void BM_SceneAudioMemory(benchmark::State& state) {
    tt::AppOptions opt;
    opt.dataDir = (std::filesystem::temp_directory_path() / "tt_bench_audio_memory").string();
    opt.freshData = true;
    for (auto _ : state) {
        tt::Process process(opt);
        double heaviest = 0;
        for (const std::string& scene : process.content().buildList()) {
            if (!process.Start(scene)) continue;
            for (int f = 0; f < 3; ++f) process.Step(1.0f / 60);
            tt::Audio::WaitWarm();
            const double mib = static_cast<double>(tt::ClipRegistry::Default().Bytes() + tt::Audio::mixer().SongBytes()) /
                               (1024.0 * 1024.0);
            state.counters[scene] = mib;
            heaviest = std::max(heaviest, mib);
        }
        state.counters["heaviest"] = heaviest;
        state.counters["resident"] = ResidentMiB();
        process.End();
    }
}
BENCHMARK(BM_SceneAudioMemory)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
