// EventTrigger: pointer events of a UI graphic as scene-data bindings, whatever its button does.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/scene/Content.h"
#include "engine/ui/Button.h"

namespace tt {

// Stands in for game code: the bindings in the scene text call Note by name, and the order of seen
// is the order of delivery.
struct TriggerLog : Component {
    std::vector<std::string> seen;
    void Note(std::string what) { seen.push_back(std::move(what)); }
    static void Reflect(Reflector<TriggerLog>& r) { r.op("Note", &TriggerLog::Note); }
};
TT_COMPONENT(TriggerLog);

namespace {

// Builds a one-entry binding list, so note("up") makes a call to TriggerLog.Note with the argument
// "up". The text goes in unescaped and must not contain quotes or backslashes.
std::string note(const char* what) {
    return std::string(R"([{"target": "Log", "call": "TriggerLog.Note", "arg": ")") + what + R"("}])";
}

class EventTriggerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The pointer positions below depend on this size: its centre is 640, 400.
        Screen::width = 1280;
        Screen::height = 800;
        // Time and Input are static and would otherwise carry a previous test's state into this
        // one.
        Time::Reset();
        Input::Reset();
        world.SetSceneSource(&content);
        content.AddSceneText("T", std::string(R"({"objects": [
          {"name": "EventSystem", "components": [{"type": "EventSystem"}]},
          {"name": "Log", "components": [{"type": "TriggerLog"}]},
          {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
            {"name": "Pad", "rect": {"anchoredPosition": [-300, 0], "sizeDelta": [200, 200]},
             "components": [{"type": "Image"}, {"type": "Button", "onClick": )") + note("button click") + R"(},
               {"type": "EventTrigger", "onPointerDown": )" + note("down") + R"(, "onPointerUp": )" + note("up") +
                                               R"(, "onPointerClick": )" + note("click") + R"(,
                "onPointerEnter": )" + note("enter") + R"(, "onPointerExit": )" + note("exit") + R"(}]},
            {"name": "Other", "rect": {"anchoredPosition": [300, 0], "sizeDelta": [200, 200]}, "components": [{"type": "Image"}]}]}]})");
        ASSERT_TRUE(world.LoadSceneImmediate("T"));
        world.Step(1 / 60.f);
        log = world.Find("Log")->GetComponent<TriggerLog>();
        button = world.Find("Canvas/Pad")->GetComponent<Button>();
    }
    // One input event per frame, so each is delivered before the next one is sent.
    template <class F> void at(F f, Vec2 p) {
        f(p);
        world.Step(1 / 60.f);
    }
    static void Down(Vec2 p) { Input::FingerDown(1, p); }
    static void Move(Vec2 p) { Input::FingerMove(1, p); }
    static void Up(Vec2 p) { Input::FingerUp(1, p); }
    // Declared before the world, which holds a pointer to it, so it is destroyed after the world.
    Content content;
    World world;
    TriggerLog* log = nullptr;
    Button* button = nullptr;
    // Centres of the two graphics: 640 - 300 = 340 and 640 + 300 = 940.
    const Vec2 pad{340, 400}, other{940, 400};
};

TEST_F(EventTriggerTest, EveryEventReachesItsBindingsAfterTheButtonTurnedItselfOff) {
    at(Down, pad);
    EXPECT_EQ(log->seen, (std::vector<std::string>{"enter", "down"}));
    // From here "button click" must be missing, while the trigger still reports its own click.
    button->interactable = false;  // the pad disables its own button on press
    at(Move, other);
    at(Move, pad);
    // The release is over the graphic that was pressed, so it counts as a click; the lifted finger
    // then leaves, which gives the final exit.
    at(Up, pad);
    EXPECT_EQ(log->seen, (std::vector<std::string>{"enter", "down", "exit", "enter", "up", "click", "exit"}));
}

TEST_F(EventTriggerTest, ReleaseElsewhereIsAnUpWithoutAClick) {
    at(Down, pad);
    at(Move, other);
    // The up goes to the pad, where the press began, not to the graphic under the finger. The exit
    // was already reported during the move and isn't repeated.
    at(Up, other);
    EXPECT_EQ(log->seen, (std::vector<std::string>{"enter", "down", "exit", "up"}));
    log->seen.clear();
    at(Down, pad);  // an interactable button clicks beside the trigger
    at(Up, pad);
    EXPECT_EQ(log->seen, (std::vector<std::string>{"enter", "down", "up", "button click", "click", "exit"}));
}

}  // namespace
}  // namespace tt
