// Frame step of a busy synthetic scene, and building a large scene from JSON.
#include <benchmark/benchmark.h>

#include "engine/core/Time.h"
#include "engine/reflect/Reflect.h"
#include "engine/scene/Content.h"

using namespace tt;

namespace {

class Spinner : public Component {
public:
    float speed = 30;
    void Update() override { gameObject()->localEulerAngles.z += speed * Time::deltaTime; }
    static void Reflect(Reflector<Spinner>& r) { r.field("speed", &Spinner::speed); }
};
TT_COMPONENT(Spinner);

class Pulser : public Component {
public:
    int beats = 0;
    void Start() override { StartSequence(Beat()); }
    Sequence Beat() {
        for (;;) {
            co_await Wait(0.25);
            ++beats;
            co_await NextFrame();
        }
    }
};
TT_COMPONENT(Pulser);

// 2,000 objects: 1,000 with an updating component, 500 running timed sequences.
void BM_FrameStep(benchmark::State& state) {
    World w;
    for (int i = 0; i < 100; ++i) {
        GameObject* group = w.CreateObject("Group" + std::to_string(i));
        for (int j = 0; j < 19; ++j) {
            GameObject* go = w.CreateObject("Item" + std::to_string(j), group);
            int k = i * 19 + j;
            if (k < 1000) go->AddComponent<Spinner>();
            else if (k < 1500) go->AddComponent<Pulser>();
        }
    }
    for (int i = 0; i < 5; ++i) w.Step(1 / 60.f);
    for (auto _ : state) w.Step(1 / 60.f);
}
BENCHMARK(BM_FrameStep)->Unit(benchmark::kMicrosecond);

std::string bigScene() {
    std::string s = R"({"objects": [)";
    for (int i = 0; i < 200; ++i) {
        if (i) s += ",";
        s += R"({"name": "Row)" + std::to_string(i) + R"(", "position": [0, )" + std::to_string(i) + R"(], "children": [)";
        for (int j = 0; j < 9; ++j) {
            if (j) s += ",";
            s += R"({"name": "Cell)" + std::to_string(j) + R"(", "position": [)" + std::to_string(j) +
                 R"(, 0], "components": [{"type": "Spinner", "speed": 12.5}]})";
        }
        s += "]}";
    }
    return s + "]}";
}

// Parse, build and wake a 2,000-object scene.
void BM_LoadScene2000(benchmark::State& state) {
    Content content;
    World w;
    w.SetSceneSource(&content);
    std::string text = bigScene();
    for (auto _ : state) {
        content.AddSceneText("Big", text);  // drops the cached parse: every load parses again
        w.LoadSceneImmediate("Big");
        benchmark::DoNotOptimize(w.activeScene().roots.size());
    }
}
BENCHMARK(BM_LoadScene2000)->Unit(benchmark::kMillisecond);

// Load a scene of N root objects with a sprite and a collider each, then leave it: linear in N
// (unloading once searched the roots from the front for each root it destroyed).
void BM_LoadAndLeaveFlatScene(benchmark::State& state) {
    Content content;
    World w;
    w.SetSceneSource(&content);
    std::string text = R"({"objects": [)";
    for (int64_t i = 0; i < state.range(0); ++i)
        text += (i ? "," : "") + std::string(R"({"name": "O)") + std::to_string(i) + R"(", "position": [)" +
                std::to_string(i % 500 * 2) + ", " + std::to_string(i / 500 * 2) +
                R"(], "components": [{"type": "SpriteRenderer"}, {"type": "BoxCollider2D"}]})";
    content.AddSceneText("Flat", text + "]}");
    content.AddSceneText("Empty", R"({"objects": []})");
    for (auto _ : state) {
        w.LoadSceneImmediate("Flat");
        w.LoadSceneImmediate("Empty");
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_LoadAndLeaveFlatScene)->RangeMultiplier(2)->Range(25000, 200000)->Complexity()->Unit(benchmark::kMillisecond);

}  // namespace
