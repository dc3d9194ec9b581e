// A scene made ready in the background (its data read on a worker thread, its objects built in
// slices while the old scene runs, its first frame rehearsed on a copy and that frame's rasters
// made on the renderer's worker) is the scene a direct load makes: the same objects with the
// same fields, and the same first frame, pixel for pixel. The old scene runs on undisturbed.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "backends/sdl/FirstFramePrep.h"
#include "backends/sdl/SdlRenderer.h"
#include "engine/audio/AudioBackend.h"
#include "engine/audio/Synth.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/platform/SettingsStore.h"
#include "engine/reflect/Reflect.h"
#include "engine/render/SceneDraw.h"
#include "engine/scene/Content.h"

namespace tt {
namespace {

constexpr float kFrame = 1 / 60.f;

// Every object of the active scene, depth first: path, activation, transform and each
// component's type, enabled flag and reflected fields.
void Dump(const GameObject& go, const std::string& path, std::string& out) {
    out += path + (go.activeSelf() ? " on" : " off") + (go.activeInHierarchy() ? " shown" : " hidden");
    out += " " + ToJson(Value(Value::Array{Value(go.localPosition.x), Value(go.localPosition.y),
                                           Value(go.localScale.x), Value(go.localScale.y),
                                           Value(go.localEulerAngles.z)}));
    out += "\n";
    for (auto& c : go.components()) {
        out += "  " + (c->type() ? c->type()->name : std::string("?")) + (c->enabled() ? "" : " disabled");
        if (c->type())
            for (auto& f : c->type()->fields) out += " " + f.name + "=" + ToJson(f.write(c.get()));
        out += "\n";
    }
    for (auto& ch : go.children()) Dump(*ch, path + "/" + ch->name, out);
}

struct Frame {
    int frame = 0;
    std::string objects;
    std::vector<uint32_t> pixels;
};

// The objects and the frame, drawn by `on` (or a fresh renderer).
Frame Capture(OffscreenCanvas* on = nullptr) {
    Frame f;
    f.frame = static_cast<int>(Time::frameCount);
    for (auto& r : World::current().activeScene().roots) Dump(*r, r->name, f.objects);
    DrawList dl;
    BuildDrawList(dl);
    OffscreenCanvas fresh(Screen::width, Screen::height);
    OffscreenCanvas& canvas = on ? *on : fresh;
    canvas.Draw(dl);
    f.pixels.assign(canvas.pixels(), canvas.pixels() + static_cast<size_t>(Screen::width) * Screen::height);
    return f;
}

class ScenePreload : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        Synth::SetRenderingEnabled(false);
        Audio::SetBackend(&audio);
        std::vector<std::string> errors;
        ASSERT_TRUE(content.Load(TT_SOURCE_DIR "/content", errors)) << ::testing::PrintToString(errors);
    }
    void TearDown() override {
        Audio::SetBackend(nullptr);
        Audio::mixer().StopAll();
        Synth::SetRenderingEnabled(true);  // as a process starts
    }
    // A fresh process on the category screen, its welcome over.
    std::unique_ptr<World> Start() {
        SettingsStore::Close();
        SettingsStore::DeleteAll();
        SettingsStore::SetInt("Privacy", 1);
        auto w = std::make_unique<World>(ProcessStart{.seed = 7, .screenWidth = 1280, .screenHeight = 800});
        w->SetSceneSource(&content);
        EXPECT_TRUE(w->LoadSceneImmediate("SelectionScreenWithCards"));
        for (int i = 0; i < 30; ++i) w->Step(kFrame);
        return w;
    }

    Content content;
    RecordingAudioBackend audio;
};

TEST_P(ScenePreload, IsTheSceneADirectLoadMakes) {
    const std::string target = GetParam();
    // In the background, as the window loads: held at 90 % until allowed.
    Frame preloaded, preloadedLater;
    int framesToReady = 0;
    {
        // The window's renderer, making the first frame's rasters ahead.
        OffscreenCanvas canvas(1280, 800);
        FirstFramePrep prep(canvas.drawer());
        auto w = Start();
        w->AddSubsystem(&prep);
        w->SetBackgroundLoading(true);
        auto op = w->LoadSceneAsync(target);
        op->allowSceneActivation = false;
        float last = 0;
        while (op->progress < 0.9f && framesToReady < 5000) {
            w->Step(kFrame);
            ++framesToReady;
            EXPECT_GE(op->progress, last);  // it only rises
            last = op->progress;
            EXPECT_EQ(w->activeScene().name, "SelectionScreenWithCards");
            if (op->progress < 0.9f) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ASSERT_FLOAT_EQ(op->progress, 0.9f);
        w->Step(kFrame);  // held: nothing changes
        EXPECT_EQ(w->activeScene().name, "SelectionScreenWithCards");
        EXPECT_FALSE(op->isDone);
        canvas.drawer().WaitForPrepared();
        op->allowSceneActivation = true;
        w->Step(kFrame);
        EXPECT_TRUE(op->isDone);
        EXPECT_FLOAT_EQ(op->progress, 1.f);
        ASSERT_EQ(w->activeScene().name, target);
        preloaded = Capture(&canvas);
        EXPECT_GT(canvas.drawer().stats().preparedRasters, 10);
        for (int i = 0; i < 20; ++i) w->Step(kFrame);
        preloadedLater = Capture();
    }
    // Directly, switched at the end of the same frame.
    Frame direct, directLater;
    {
        auto w = Start();
        for (int i = 0; i < framesToReady + 1; ++i) w->Step(kFrame);
        ASSERT_TRUE(w->LoadScene(target));
        w->Step(kFrame);
        ASSERT_EQ(w->activeScene().name, target);
        direct = Capture();
        for (int i = 0; i < 20; ++i) w->Step(kFrame);
        directLater = Capture();
    }
    ASSERT_FALSE(direct.objects.empty());
    EXPECT_EQ(preloaded.frame, direct.frame);
    EXPECT_EQ(preloaded.objects, direct.objects);
    EXPECT_TRUE(preloaded.pixels == direct.pixels) << "the first frames differ";
    EXPECT_EQ(preloadedLater.objects, directLater.objects);
    EXPECT_TRUE(preloadedLater.pixels == directLater.pixels) << "the frames 20 later differ";
}

INSTANTIATE_TEST_SUITE_P(Menus, ScenePreload, ::testing::Values("New_SubSelection", "New_SubSelection_MiniGames"),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
}  // namespace tt
