/*
 * Fills the app's banks with small made-up clips, a shape, skeletons and an animator before each
 * test, then gives helpers to press the UI and read back analytics. A tap looks its object up in
 * the running scene, so a scene has to be entered first. The analytics helpers read the in-memory
 * event list and therefore cover whatever was logged since it was last cleared.
 */
#pragma once
// A fresh process for the menu screens' tests: the application fixture plus a few tone clips
// and shapes for the screens' sources and characters.
#include "engine/input/Input.h"
#include "engine/ui/UI.h"
#include "app_fixture.h"

namespace tt::menustest {

struct MenusTest : apptest::AppTest {
    void SetUp() override {
        AppTest::SetUp();
        std::string clips;
        // The pitch rises by 50 per clip, so t_c3 starts from 400 + 50 * 3 = 550.
        for (int i = 0; i < 10; ++i)
            clips += std::string(i ? "," : "") + "\"t_c" + std::to_string(i) + R"(": {"tone": "sine", "from": )" +
                     std::to_string(400 + 50 * i) + R"(, "length": 0.5})";
        LoadBank("clips", "{" + clips + "}");
        LoadBank("sprites", R"({"t_shape": {"shape": "circle", "size": [100, 100]}})");
        LoadBank("skeletons", R"({"t_card": {"sprite": "t_shape", "animations": [
            {"name": "idle", "duration": 1, "motion": "bob"}, {"name": "pressed", "duration": 1.2, "motion": "hop"}]},
          "t_mascot": {"sprite": "t_shape", "animations": [
            {"name": "idle", "duration": 1}, {"name": "hello", "duration": 1}, {"name": "cheer", "duration": 1},
            {"name": "welcome", "duration": 1}, {"name": "dance", "duration": 1}]}})");
        LoadBank("animators", R"({"t_bob": {"default": "Bob", "states": {"Bob": {"length": 1, "loop": true,
            "curves": {"position": [[0, 0, 0], [1, 0, 10]]}}}}})");
    }
    // A tap through the UI on the object's centre.
    void Tap(const std::string& path) {
        Vec2 at;
        ASSERT_TRUE(UI::ScreenPointOf(*Find(path), at)) << path;
        Input::FingerDown(1, at);
        // Press and release fall in separate frames, so the UI meets them one after the other.
        Frames(1);
        Input::FingerUp(1, at);
        Frames(1);
    }
    int Count(const std::string& event) const {
        int n = 0;
        for (auto& e : Analytics::Events()) n += e.name == event;
        return n;
    }
    // An event lacking the key doesn't end the search: a later one of the same name may supply it.
    // The fallback text keeps a missing key apart from an empty value.
    std::string Param(const std::string& event, const std::string& key) const {
        for (auto& e : Analytics::Events())
            if (e.name == event)
                for (auto& [k, v] : e.params)
                    if (k == key) return v;
        return "<none>";
    }
};

}  // namespace tt::menustest
