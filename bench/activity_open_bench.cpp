// Tap on a category card to the activity drawn, measured after the card's own animation: the
// category screen runs as the window runs it (step, then the changes drawn by the software
// renderer, frames paced at 60 Hz on the real clock), a card is pressed, and the time runs from
// the start of the frame in which the card's 1.8 s animation ends until the new scene's first
// frame has been drawn. Each iteration is a fresh process (content, pictures and textures
// loaded anew), as when a child opens the activity for the first time after a start.
//
// Counters: "frames_after_animation" (frames from the animation's end to the drawn activity,
// that one included), "activation_step_ms" (the step that switched scenes), "first_draw_ms"
// (drawing the new scene's first frame) and "animation_frame_max_ms" (the longest frame's work
// while the card animated, where the preparation runs).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <thread>

#include "app/Application.h"
#include "app/Catalogue.h"
#include "backends/sdl/FirstFramePrep.h"
#include "backends/sdl/SdlRenderer.h"
#include "engine/audio/AudioBackend.h"
#include "engine/audio/Synth.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/platform/SettingsStore.h"
#include "engine/render/SceneDraw.h"
#include "engine/render/Svg.h"
#include "engine/ui/Button.h"
#include "menus/MainCardSelection.h"

namespace {

using Clock = std::chrono::steady_clock;
double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// Which card: the Piano card opens the sub-selection, the Games card the games grid.
struct Card {
    const char* tap;
    const char* scene;
};
constexpr Card kCards[] = {
    {"Canvas/Strip/Content/Slot2/Piano/Tap", tt::Scenes::New_SubSelection},
    {"Canvas/Strip/Content/Slot5/Games/Tap", tt::Scenes::New_SubSelection_MiniGames},
};

void BM_CardToActivityDrawn(benchmark::State& state) {
    const Card& card = kCards[state.range(0)];
    constexpr float kFrame = 1.f / 60.f;
    const auto kPace = std::chrono::microseconds(16667);
    // As in the window: clips render on the loading thread, beside the frames.
    tt::Synth::SetRenderingEnabled(true);
    tt::Audio::Warm();
    double frames = 0, activation = 0, firstDraw = 0, animationMax = 0, prepared = 0, drawn = 0;
    for (auto _ : state) {
        tt::SvgDocument::ClearCache();  // pictures are read again, as after a start
        tt::OffscreenCanvas canvas(1280, 800);
        tt::SdlRenderer& drawer = canvas.drawer();
        drawer.setKeepsPixels(true);
        tt::FirstFramePrep prep(drawer);  // as the window has it; outlives the process
        tt::AppOptions opt;
        opt.headless = true;
        opt.freshData = true;
        opt.dataDir = (std::filesystem::temp_directory_path() / "tt-bench-activity").string();
        tt::Process process(opt);
        tt::SettingsStore::SetInt(tt::Keys::Privacy, 1);
        tt::SettingsStore::SetInt(tt::Keys::Welcome, 1);
        if (!process.Start(tt::Scenes::SelectionScreenWithCards)) {
            state.SkipWithError("the category screen does not start");
            return;
        }
        process.world().SetBackgroundLoading(true);  // as the window does
        process.world().AddSubsystem(&prep);
        tt::DrawList list;
        std::string shown;
        // One frame as the window runs it; returns the step's and the drawing's work in ms.
        auto frame = [&](double& stepMs, double& drawMs) {
            auto t0 = Clock::now();
            process.Step(kFrame);
            auto t1 = Clock::now();
            tt::BuildDrawList(list);
            std::string scene = tt::World::current().activeScene().name;
            if (scene != shown && !shown.empty()) drawer.EnterScene(list);
            drawer.DrawChanges(list);
            if (scene != shown) {
                if (!shown.empty()) drawer.ReleaseUnused();
                shown = scene;
            }
            auto t2 = Clock::now();
            stepMs = Ms(t1 - t0);
            drawMs = Ms(t2 - t1);
        };
        double s, d;
        auto due = Clock::now();
        auto paced = [&] {
            std::this_thread::sleep_until(due);
            due = std::max(due + kPace, Clock::now());
        };
        for (int i = 0; i < 30; ++i) paced(), frame(s, d);  // the screen settles
        tt::GameObject* tap = tt::World::current().Find(card.tap);
        tt::Button* button = tap ? tap->GetComponent<tt::Button>() : nullptr;
        if (!button) {
            state.SkipWithError("no card button");
            return;
        }
        paced();
        button->Press();
        const double animationEnd = tt::Time::time + tt::MainCardSelection::kLoadDelay;
        Clock::time_point start{};
        int after = 0;
        tt::SdlRenderer::Stats rastersBefore = drawer.stats();
        for (int i = 0; i < 600; ++i) {
            paced();
            auto begin = Clock::now();
            bool ending = start == Clock::time_point{} && tt::Time::time + kFrame + 1e-6 >= animationEnd;
            std::string before = tt::World::current().activeScene().name;
            rastersBefore = drawer.stats();
            frame(s, d);
            if (ending) start = begin;
            if (start == Clock::time_point{}) {
                animationMax = std::max(animationMax, s + d);
                continue;
            }
            ++after;
            if (tt::World::current().activeScene().name == card.scene && before != card.scene) {
                activation += s;
                firstDraw += d;
                break;
            }
        }
        if (tt::World::current().activeScene().name != card.scene) {
            state.SkipWithError("the card did not open its scene");
            return;
        }
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
        frames += after;
        prepared += drawer.stats().preparedRasters - rastersBefore.preparedRasters;
        drawn += drawer.stats().spriteRasters - rastersBefore.spriteRasters;
        process.End();
    }
    tt::Audio::WaitWarm();
    double n = static_cast<double>(state.iterations());
    state.counters["frames_after_animation"] = frames / n;
    state.counters["activation_step_ms"] = activation / n;
    state.counters["first_draw_ms"] = firstDraw / n;
    state.counters["animation_frame_max_ms"] = animationMax;
    state.counters["first_frame_rasters"] = drawn / n;
    state.counters["of_them_made_ahead"] = prepared / n;
    state.SetLabel(card.scene);
}
BENCHMARK(BM_CardToActivityDrawn)->Arg(0)->Arg(1)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
