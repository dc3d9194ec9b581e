// Cost of the animation phase per frame: animators with curves and events, skeletons with
// looping animations and completion handlers, and particle systems at their particle cap.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/anim/SkeletonAnimation.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/render/Particles.h"

using namespace tt;

namespace {

constexpr float kDt = 1 / 60.f;

// One controller serves every animator in the benchmark. Idle loops with curves on scale and
// rotation; the Press trigger leads to Pressed, which moves position for 0.4 s and has an
// unconditional transition back to Idle.
const AnimatorController* BenchController() {
    std::vector<std::string> errors;
    auto c = ParseAnimatorController("BenchCtrl", ParseJson(R"({
      "parameters": {"Press": "trigger"},
      "states": {
        "Idle": {"length": 1.5, "loop": true, "smooth": true,
                 "curves": {"scale": [[0, 1, 1], [0.75, 1.04, 0.97], [1.5, 1, 1]],
                            "rotation": [[0, 0], [0.75, 3], [1.5, 0]]}},
        "Pressed": {"length": 0.4, "curves": {"position": [[0, 0, 0], [0.2, 0, 0.3], [0.4, 0, 0]]}}},
      "transitions": [{"from": "Idle", "to": "Pressed", "conditions": [{"param": "Press"}]},
                      {"from": "Pressed", "to": "Idle"}]})"),
                                     "bench", errors);
    return AnimatorControllers::Add(std::move(*c));
}

// The two loops differ in length: at 60 steps a second, dance completes every 48 frames and idle
// every 120, with its blink event halfway.
const SkeletonData* BenchSkeleton() {
    std::vector<std::string> errors;
    auto d = ParseSkeletonData("BenchSkel", ParseJson(R"({"animations": [
      {"name": "idle", "duration": 2, "motion": "bob", "events": [{"time": 1, "name": "blink"}]},
      {"name": "dance", "duration": 0.8, "motion": "dance"}]})"),
                               "bench", errors);
    return Skeletons::Add(std::move(*d));
}

void BM_AnimatePhase(benchmark::State& st) {
    // A sink that drops every message keeps log output out of the timings; the call after the loop
    // takes it out again.
    Log::setSink([](LogLevel, std::string_view) {});
    World w;
    const int n = static_cast<int>(st.range(0));
    const AnimatorController* ctrl = BenchController();
    const SkeletonData* skel = BenchSkeleton();
    std::vector<Animator*> animators;
    for (int i = 0; i < n; ++i) {
        auto* a = w.CreateObject("A" + std::to_string(i))->AddComponent<Animator>();
        a->controller = ctrl;
        animators.push_back(a);
        auto* s = w.CreateObject("S" + std::to_string(i))->AddComponent<SkeletonAnimation>();
        s->skeletonData = skel;
        // Odd indices play idle and even ones dance, so half the skeletons also carry an event.
        s->state().SetAnimation(0, i % 2 ? "idle" : "dance", true);
        // The handler is empty on purpose: what counts is the cost of calling it at the end of a
        // loop.
        s->state().Complete.Add([](TrackEntry*) {});
    }
    for (int i = 0; i < n / 10; ++i) {
        auto* p = w.CreateObject("P" + std::to_string(i))->AddComponent<ParticleSystem>();
        p->rate = 200;
        p->maxParticles = 100;
    }
    // These 120 steps are 2 s of world time, run before timing starts; at 200 particles a second,
    // 100 are emitted in the first 0.5 s.
    for (int i = 0; i < 120; ++i) w.Step(kDt);  // particle systems reach their cap
    int frame = 0;
    for (auto _ : st) {
        // One animator is triggered every 30 frames. With n = 100 the index goes 30, 60, 90, 20
        // and so on, returning to the same animator after 300 frames, long after its 0.4 s press.
        if (++frame % 30 == 0) animators[frame % n]->SetTrigger("Press");
        w.Step(kDt);
    }
    st.SetLabel(std::to_string(n) + " animators + " + std::to_string(n) + " skeletons + " + std::to_string(n / 10) +
                " particle systems x 100");
    Log::setSink(nullptr);
}
BENCHMARK(BM_AnimatePhase)->Arg(100)->Arg(500)->Unit(benchmark::kMicrosecond);

}  // namespace
