// Sound costs: loading the soundfont, rendering clips, and one device callback of mixing.
#include <benchmark/benchmark.h>

#include "engine/audio/Mixer.h"
#include "engine/audio/Synth.h"

namespace {

tt::SynthRecipe Recipe(const char* json) {
    tt::SynthRecipe r;
    std::string err;
    if (!tt::ParseRecipe(tt::ParseJson(json), r, err)) std::abort();
    return r;
}

void BM_SoundFontLoad(benchmark::State& state) {
    for (auto _ : state) {
        tt::Synth synth;
        benchmark::DoNotOptimize(synth.Load());
    }
}
BENCHMARK(BM_SoundFontLoad)->Unit(benchmark::kMillisecond);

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
