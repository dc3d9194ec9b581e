// Target: 1,000 running tweens of mixed kinds cost under 0.1 ms per frame.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/core/World.h"
#include "engine/tween/Tween.h"

using namespace tt;

namespace {

struct BenchImage : Component, ColorTarget, FillTarget {
    tt::Color color;
    float fill = 0;
    tt::Color tweenColor() const override { return color; }
    void setTweenColor(tt::Color c) override { color = c; }
    float tweenFill() const override { return fill; }
    void setTweenFill(float f) override { fill = f; }
};

struct BenchRect : Component, AnchoredTarget {
    Vec2 pos;
    Vec2 anchoredPosition() const override { return pos; }
    void setAnchoredPosition(Vec2 p) override { pos = p; }
};

// One tween of kind i % 10 on go; endless, so the set stays the same size while measured.
void StartMixed(GameObject* go, int i, float& sink) {
    const float d = 0.5f + 0.01f * static_cast<float>(i % 50);
    const Ease ease = static_cast<Ease>(i % (static_cast<int>(Ease::InOutBounce) + 1));
    Tween* t = nullptr;
    switch (i % 10) {
        case 0: t = &Tweens::Move(go, {5, 3, 0}, d); break;
        case 1: t = &Tweens::LocalMoveY(go, 2, d); break;
        case 2: t = &Tweens::Scale(go, 1.2f, d); break;
        case 3: t = &Tweens::Rotate(go, {0, 0, 90}, d); break;
        case 4: t = &Tweens::LocalJump(go, {1, 0, 0}, 0.5f, 2, d); break;
        case 5: t = &Tweens::Color(go, {1, 0, 0, 1}, d); break;
        case 6: t = &Tweens::Fade(go, 0, d); break;
        case 7: t = &Tweens::Fill(go, 1, d); break;
        case 8: t = &Tweens::AnchorPos(go, {100, -50}, d); break;
        case 9: t = &Tweens::Value(go, 0, 1, d, [&sink](float v) { sink += v; }); break;
    }
    static const LoopType types[] = {LoopType::Restart, LoopType::Yoyo, LoopType::Incremental};
    t->SetEase(ease).SetLoops(-1, types[i % 3]);
}

void BM_Tween1000Mixed(benchmark::State& state) {
    World w;
    GameObject* root = w.CreateObject("Root");
    root->localPosition = {1, 2, 0};
    float sink = 0;
    for (int i = 0; i < 1000; ++i) {
        // Every fourth object sits under a parent, so world moves and rotations go through it.
        GameObject* go = w.CreateObject("Obj", i % 4 == 0 ? root : nullptr);
        go->AddComponent<BenchImage>();
        go->AddComponent<BenchRect>();
        StartMixed(go, i, sink);
    }
    TweenEngine* engine = w.module<TweenEngine>();
    for (int i = 0; i < 10; ++i) engine->Update(1 / 60.f, 1 / 60.f);  // past the starts
    for (auto _ : state) {
        engine->Update(1 / 60.f, 1 / 60.f);
        benchmark::DoNotOptimize(sink);
    }
    state.counters["tweens"] = Tweens::Count();
}
BENCHMARK(BM_Tween1000Mixed)->Unit(benchmark::kMicrosecond);

// Short tweens that end and are replaced every frame: the pool is reused, nothing piles up.
void BM_TweenChurn100PerFrame(benchmark::State& state) {
    World w;
    std::vector<GameObject*> objs;
    for (int i = 0; i < 100; ++i) objs.push_back(w.CreateObject("Obj"));
    TweenEngine* engine = w.module<TweenEngine>();
    int completed = 0;
    for (auto _ : state) {
        for (GameObject* go : objs) Tweens::LocalMoveX(go, 1, 0).OnComplete([&completed] { ++completed; });
        engine->Update(1 / 60.f, 1 / 60.f);
    }
    benchmark::DoNotOptimize(completed);
}
BENCHMARK(BM_TweenChurn100PerFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
