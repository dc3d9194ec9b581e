// The pieces of the window's start before its first frame: loading the content (pictures and
// rigs left for their first use, or every bank entry read as --validate-content does), building
// the first scene from cold, the voice clips' files (looked at, or read whole), and the first
// frame's pictures from cold (rasterized by the frame alone, or shared with the renderer's
// worker as the window does).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>

#include "backends/sdl/SdlRenderer.h"
#include "characters/VoiceLines.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/Synth.h"
#include "engine/core/World.h"
#include "engine/platform/SettingsStore.h"
#include "engine/render/DrawList.h"
#include "engine/render/SceneDraw.h"
#include "engine/render/Svg.h"
#include "engine/scene/Assets.h"
#include "engine/scene/Content.h"

namespace {

constexpr const char* kCategory = "SelectionScreenWithCards";

// Nothing read before: documents parsed once per process are parsed again.
void ColdPictures() { tt::SvgDocument::ClearCache(); }

// Arg 0: the content as the window loads it; 1: and every bank entry read (the validator's way,
// and what every start did before entries waited for their first use).
void BM_ContentLoad(benchmark::State& state) {
    tt::Synth::SetRenderingEnabled(false);
    for (auto _ : state) {
        ColdPictures();
        tt::Content content;
        std::vector<std::string> errors;
        if (!content.Load(TT_SOURCE_DIR "/content", errors)) std::abort();
        if (state.range(0)) tt::AssetBanks::CompleteAll(errors);
        benchmark::DoNotOptimize(errors.data());
    }
}
BENCHMARK(BM_ContentLoad)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The category screen built and woken from a freshly loaded content: its scene and templates
// parsed, its pictures and rigs read on their first use.
void BM_FirstSceneBuild(benchmark::State& state) {
    tt::Synth::SetRenderingEnabled(false);
    tt::SettingsStore::Close();  // in memory
    tt::SettingsStore::SetInt("Privacy", 1);
    for (auto _ : state) {
        state.PauseTiming();
        ColdPictures();
        auto content = std::make_unique<tt::Content>();
        std::vector<std::string> errors;
        if (!content->Load(TT_SOURCE_DIR "/content", errors)) std::abort();
        auto world = std::make_unique<tt::World>(tt::ProcessStart{.screenWidth = 1280, .screenHeight = 800});
        world->SetSceneSource(content.get());
        state.ResumeTiming();
        if (!world->LoadSceneImmediate(kCategory)) std::abort();
        state.PauseTiming();
        world->Clear();
        world.reset();
        content.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_FirstSceneBuild)->Unit(benchmark::kMillisecond)->Iterations(20);

// The voice lines rendered by the build: arg 0 looks at each file (its length from the header,
// as the content loads them now), arg 1 reads and converts each whole (as the loading thread
// does later, and as loading the content did before).
void BM_VoiceClips(benchmark::State& state) {
    tt::Synth::SetRenderingEnabled(true);
    std::vector<std::string> files;
    std::error_code ec;
    for (auto& e : std::filesystem::directory_iterator(tt::VoiceLines::Folder(), ec))
        if (e.path().extension() == ".wav") files.push_back(e.path().string());
    if (files.empty()) {
        state.SkipWithError("no rendered voice lines (espeak-ng missing when the build ran)");
        return;
    }
    for (auto _ : state) {
        for (auto& f : files) {
            tt::AudioClip clip;
            std::string err;
            if (!tt::AudioClip::FromWav("v", f, clip, err)) std::abort();
            if (state.range(0)) clip.Prerender();
            benchmark::DoNotOptimize(clip.length);
        }
    }
    state.counters["files"] = static_cast<double>(files.size());
}
BENCHMARK(BM_VoiceClips)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The category screen's first frame from cold at 1280 x 800, software: arg 0 rasterizes every
// picture in the frame itself, arg 1 shares them with the renderer's workers as the window's first
// frame does (the workers in the order the frame draws, the frame following them).
void BM_FirstFramePictures(benchmark::State& state) {
    tt::Synth::SetRenderingEnabled(false);
    tt::SettingsStore::Close();
    tt::SettingsStore::SetInt("Privacy", 1);
    tt::Content content;
    std::vector<std::string> errors;
    if (!content.Load(TT_SOURCE_DIR "/content", errors)) std::abort();
    tt::World world{tt::ProcessStart{.screenWidth = 1280, .screenHeight = 800}};
    world.SetSceneSource(&content);
    if (!world.LoadSceneImmediate(kCategory)) std::abort();
    world.Step(1 / 60.f);
    tt::DrawList list;
    tt::BuildDrawList(list);
    int shared = 0;
    for (auto _ : state) {
        tt::OffscreenCanvas canvas(1280, 800);
        if (state.range(0)) canvas.drawer().Prepare(list);
        canvas.Draw(list);
        benchmark::DoNotOptimize(canvas.pixels());
        shared = canvas.drawer().stats().preparedRasters;
    }
    state.counters["items"] = static_cast<double>(list.items.size());
    state.counters["shared"] = shared;
    world.Clear();
}
BENCHMARK(BM_FirstFramePictures)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
