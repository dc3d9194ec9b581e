// Copies of live objects, and the frame step of the heaviest scene with masked sprites and
// tweens from scene data.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "app/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Content.h"
#include "engine/scene/Instantiate.h"

using namespace tt;

namespace {

// One object of the copied tree: a sprite, a tween with a binding into the tree and a
// spawner whose prefab is a sibling.
std::string node(const std::string& name, const std::string& root, const std::string& children) {
    // The root argument is written twice, as the tween's onComplete target and as the spawner's
    // prefab. The children argument is JSON text already joined by commas, and an empty string
    // gives a leaf with an empty children list.
    return R"({"name": ")" + name + R"(", "position": [1, 2], "components": [
      {"type": "SpriteRenderer", "sprite": "bench_dot", "sortingOrder": 2, "color": "#FF8800"},
      {"type": "TweenAnimation", "animationType": "Scale", "endValue": [1.2, 1.2, 1], "loops": -1, "loopType": "Yoyo",
       "playOnEnable": false, "onComplete": [{"target": ")" + root + R"(", "call": "GameObject.SetActive", "arg": false}]},
      {"type": "Spawner", "prefab": ")" + root + R"("}], "children": [)" + children + "]}";
}

// 1 + 20 + 180 = 201 objects.
void BM_InstantiateTree200(benchmark::State& state) {
    // The tree's components name bench_dot, so the sprite is put into the global registry before
    // the scene text that uses it is built.
    std::vector<std::string> errors;
    SpriteRegistry::global().LoadSection(ParseJson(R"({"bench_dot": {"shape": "circle", "size": [32, 32]}})"), "bench",
                                         errors);
    std::string groups;
    for (int g = 0; g < 20; ++g) {
        std::string leaves;
        // The comma goes before each leaf but the first, since JSON allows no trailing comma.
        for (int l = 0; l < 9; ++l) leaves += (l ? "," : "") + node("L" + std::to_string(l), "Model", "");
        groups += (g ? "," : "") + node("G" + std::to_string(g), "Model", leaves);
    }
    Content content;
    World w;
    w.SetSceneSource(&content);
    // Holder is a root of its own beside Model. Copies are parented under it, so they stay outside
    // the tree being copied and every iteration copies the same 201 objects.
    content.AddSceneText("Tree", R"({"objects": [{"name": "Holder"}, )" + node("Model", "Model", groups) + "]}");
    if (!w.LoadSceneImmediate("Tree")) state.SkipWithError("scene did not build");
    w.Step(1 / 60.f);
    GameObject* model = w.Find("Model");
    GameObject* holder = w.Find("Holder");
    for (auto _ : state) {
        GameObject* copy = Instantiate(*model, holder);
        // Destroying the copy is kept out of the timing, so the figure is for Instantiate alone.
        // It still has to happen in each iteration, or Holder would gain 201 objects every time
        // round.
        state.PauseTiming();
        w.DestroyImmediate(copy);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_InstantiateTree200)->Unit(benchmark::kMicrosecond);

// 50 sprites shown inside (or outside) five masks, and 20 tweens of scene data.
const char* kExtras = R"({"name": "Extras", "children": [
  {"name": "Masks", "children": [MASKS]},
  {"name": "Masked", "children": [MASKED]},
  {"name": "Tweened", "children": [TWEENED]}]})";

// Fills the three upper-case placeholders of kExtras with generated object lists and returns the
// finished template text.
std::string extras() {
    // Joins f(0) to f(n-1) with commas. The generators must return std::string, because the
    // separator is a plain character pointer that can't be added to another one.
    auto list = [](int n, auto f) {
        std::string s;
        for (int i = 0; i < n; ++i) s += (i ? "," : "") + f(i);
        return s;
    };
    std::string t = kExtras;
    // Replaces the first match of the key, and the search is case-sensitive: "MASKS" passes over
    // the object name "Masks". A key that is absent would make replace throw std::out_of_range, so
    // these names and those in kExtras must change together.
    auto put = [&](const std::string& key, const std::string& v) { t.replace(t.find(key), key.size(), v); };
    // Five masks in a row at y 0, with x running from -2 to 2.
    put("MASKS", list(5, [](int i) {
        return R"({"name": "M)" + std::to_string(i) + R"(", "position": [)" + std::to_string(i - 2) +
               R"(, 0], "components": [{"type": "SpriteMask", "sprite": "bench_dot"}]})";
    }));
    // Ten columns and five rows, 0.4 apart. i / 10 is an integer division that picks the row:
    // sprite 37 is in column 7 and row 3, at x 0.8 and y 0.2. Odd columns are shown inside the
    // masks, even ones outside.
    put("MASKED", list(50, [](int i) {
        return R"({"name": "S)" + std::to_string(i) + R"(", "position": [)" + std::to_string((i % 10) * 0.4 - 2) + ", " +
               std::to_string(i / 10 * 0.4 - 1) + R"(], "components": [{"type": "SpriteRenderer", "sprite": "bench_dot",
               "maskInteraction": ")" + (i % 2 ? "VisibleInsideMask" : "VisibleOutsideMask") + R"("}]})";
    }));
    // The four kinds take turns, five objects of each. Every entry carries both endValue and
    // endColor, so one text serves the moving kinds and the colour kind.
    put("TWEENED", list(20, [](int i) {
        const char* kinds[] = {"LocalMove", "Scale", "LocalRotate", "Color"};
        return R"({"name": "T)" + std::to_string(i) + R"(", "components": [{"type": "SpriteRenderer", "sprite": "bench_dot"},
               {"type": "TweenAnimation", "animationType": ")" + kinds[i % 4] + R"(", "endValue": [1, 1, 90],
                "endColor": "#00FF0080", "duration": 0.7, "loops": -1, "loopType": "Yoyo", "ease": "InOutSine"}]})";
    }));
    return t;
}

// Finds the heaviest scene by running each one, starts it again, adds the extras and only then
// times single frames.
void BM_HeaviestSceneWithMasksAndTweens(benchmark::State& state) {
    // Dropping each message keeps the cost of writing log output away from the timed frames.
    Log::setSink([](LogLevel, std::string_view) {});
    AppOptions opt;
    opt.headless = true;
    opt.freshData = true;
    opt.contentDir = std::string(TT_SOURCE_DIR) + "/content";
    opt.dataDir = (std::filesystem::temp_directory_path() / "tt-bench-heaviest").string();
    Process p(opt);
    std::vector<std::string> errors;
    SpriteRegistry::global().LoadSection(ParseJson(R"({"bench_dot": {"shape": "circle", "size": [32, 32]}})"), "bench",
                                         errors);
    // The heaviest scene: the one with the most objects once it has settled.
    std::string heaviest;
    size_t most = 0;
    // Each scene that starts runs for 30 frames before its objects are counted, and one that fails
    // to start is passed over. The comparison is strict, so on a tie the scene earlier in the
    // build list stays chosen.
    for (const std::string& name : p.content().buildList()) {
        if (!p.Start(name)) continue;
        for (int i = 0; i < 30; ++i) p.Step(1 / 60.f);
        size_t n = 0;
        p.world().ForEachObject([&](GameObject&) { ++n; });
        if (n > most) most = n, heaviest = name;
    }
    // The search leaves the last scene it started running, so the chosen one must be started anew.
    // The name is tested first: it is still empty if no scene started or none had objects.
    if (heaviest.empty() || !p.Start(heaviest)) return state.SkipWithError("no scene starts");
    p.content().AddTemplateText("Bench/Extras", extras());
    if (!p.content().Instantiate("Bench/Extras")) return state.SkipWithError("extras did not build");
    // One second of frames passes untimed, longer than the 0.7 s duration of the added tweens, so
    // the one-off work of the first frames stays out of the result.
    for (int i = 0; i < 60; ++i) p.Step(1 / 60.f);
    state.SetLabel(heaviest + ", " + std::to_string(most) + " objects + 81");
    for (auto _ : state) p.Step(1 / 60.f);
    p.End();
    Log::setSink(nullptr);
}
BENCHMARK(BM_HeaviestSceneWithMasksAndTweens)->Unit(benchmark::kMicrosecond);

}  // namespace
