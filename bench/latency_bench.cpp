// Touch to sound through the real path: a finger goes down on the demo's drum, the frame that
// reads it runs (input, pointer on colliders, the drum's sound starting in the mixer), then the
// sound device's next pull mixes a block. Timed from the finger to that block holding the
// drum's first samples. The device adds its own block time (counter "device_block_ms") on top:
// the window runs the frame as soon as the finger arrives, so nothing waits for a frame's turn.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <vector>

#include "app/Application.h"
#include "engine/audio/AudioBackend.h"
#include "engine/audio/Mixer.h"
#include "engine/audio/Synth.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"

namespace {

void BM_TouchToFirstSample(benchmark::State& state) {
    tt::Synth::SetRenderingEnabled(true);
    tt::AppOptions opt;
    opt.headless = true;
    opt.freshData = true;
    opt.dataDir = (std::filesystem::temp_directory_path() / "tt-bench-latency").string();
    tt::Process process(opt);
    if (!process.Start("Demo")) {
        state.SkipWithError("the Demo scene does not start");
        return;
    }
    constexpr float kFrame = 1.f / 60.f;
    for (int i = 0; i < 30; ++i) process.Step(kFrame);
    tt::GameObject* drum = tt::World::current().Find("Drum");
    tt::Camera* cam = tt::Camera::main();
    if (!drum || !cam) {
        state.SkipWithError("no drum in the Demo scene");
        return;
    }
    tt::Vec3 at = cam->WorldToScreenPoint(drum->position());
    constexpr int kBlock = 512;
    std::vector<float> block(2 * kBlock);
    tt::Mixer& mixer = tt::Audio::mixer();
    long silent = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        tt::Input::FingerDown(1, {at.x, at.y});
        process.Step(kFrame);
        mixer.Mix(block.data(), kBlock);
        auto t1 = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
        float peak = 0;
        for (float s : block) peak = std::max(peak, std::fabs(s));
        silent += peak == 0;
        tt::Input::FingerUp(1, {at.x, at.y});
        for (int i = 0; i < 20; ++i) process.Step(kFrame);  // the drum's bounce settles
        mixer.StopAll();
    }
    state.counters["silent_blocks"] = static_cast<double>(silent);
    state.counters["device_block_ms"] = 1000.0 * kBlock / tt::AudioRate();
}
BENCHMARK(BM_TouchToFirstSample)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
