// Touches read from FixedUpdate: every tap reaches the fixed steps once, also when it falls on
// frames that run no fixed step.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"

namespace tt {
namespace {

// Logs the phases seen in fixed steps apart from those seen in frames, so a test can compare both
// views of one finger. fixedSteps shows from outside whether a given frame ran a fixed step at
// all.
struct FixedTouchReader : Component {
    std::vector<TouchPhase> fixedPhases, framePhases;
    int fixedSteps = 0, mouseDowns = 0, mouseUps = 0;
    void FixedUpdate() override {
        ++fixedSteps;
        for (const Touch& t : Input::touches()) fixedPhases.push_back(t.phase);
        // The bool adds 0 or 1, so the sum is the number of fixed steps that saw the press; a
        // press shown to two steps would give 2.
        mouseDowns += Input::GetMouseButtonDown(0);
        mouseUps += Input::GetMouseButtonUp(0);
    }
    void Update() override {
        for (const Touch& t : Input::touches()) framePhases.push_back(t.phase);
    }
};

int count(const std::vector<TouchPhase>& v, TouchPhase p) { return static_cast<int>(std::count(v.begin(), v.end(), p)); }

TEST(FixedTouch, TapsReachTheFixedStepsOnceOnFramesWithAndWithoutFixedSteps) {
    // 0.02 s steps at 60 Hz: one frame in six has none. 0.05 s: two frames in three have none,
    // so a tap's down and up can both fall between fixed steps.
    for (float fixedStep : {0.02f, 0.05f}) {
        bool downWithoutStep = false, bothWithoutStep = false;
        // At 60 Hz the 0.02 s steps repeat their pattern every 6 frames and the 0.05 s steps every
        // 3, so twelve offsets put the tap at each place in either cycle.
        for (int offset = 0; offset < 12; ++offset) {
            SCOPED_TRACE("fixed step " + std::to_string(fixedStep) + ", tap at frame " + std::to_string(offset));
            Time::Reset();
            Input::Reset();
            World w;
            Time::fixedDeltaTime = fixedStep;
            auto* r = w.CreateObject("Reader")->AddComponent<FixedTouchReader>();
            for (int i = 0; i < 3 + offset; ++i) w.Step(1 / 60.f);
            int before = r->fixedSteps;
            Input::FingerDown(1, {100, 100});
            w.Step(1 / 60.f);
            bool downStep = r->fixedSteps > before;
            before = r->fixedSteps;
            Input::FingerUp(1, {110, 100});
            w.Step(1 / 60.f);
            bool upStep = r->fixedSteps > before;
            // Ten frames are about 0.167 s, room for three steps of 0.05 s: a phase still waiting
            // gets delivered, and one delivered twice would show in the counts.
            for (int i = 0; i < 10; ++i) w.Step(1 / 60.f);
            downWithoutStep |= !downStep;
            bothWithoutStep |= !downStep && !upStep;

            EXPECT_EQ(r->framePhases, (std::vector<TouchPhase>{TouchPhase::Began, TouchPhase::Ended}));
            EXPECT_EQ(count(r->fixedPhases, TouchPhase::Began), 1);
            EXPECT_EQ(count(r->fixedPhases, TouchPhase::Ended), 1);
            EXPECT_EQ(r->fixedPhases.front(), TouchPhase::Began);
            EXPECT_EQ(r->fixedPhases.back(), TouchPhase::Ended);
            EXPECT_EQ(r->mouseDowns, 1);
            EXPECT_EQ(r->mouseUps, 1);
        }
        // Without such an offset the checks above would pass without having met the case this test
        // is about.
        EXPECT_TRUE(downWithoutStep) << "no tap fell on a frame without a fixed step";
        // Needs steps longer than two frames (0.033 s): at 0.02 s no two frames in a row go
        // without a step.
        if (fixedStep > 0.03f) {
            EXPECT_TRUE(bothWithoutStep);
        }
    }
    Time::Reset();
}

TEST(FixedTouch, HeldFingerIsStationaryOrMovedInEveryFixedStepAfterItsBegan) {
    Time::Reset();
    Input::Reset();
    World w;
    auto* r = w.CreateObject("Reader")->AddComponent<FixedTouchReader>();
    w.Step(1 / 60.f);
    Input::FingerDown(1, {100, 100});
    // With 0.02 s steps, the 1/60 s left over plus 0.04 s make 0.0567 s, which holds two steps and
    // not three.
    w.Step(0.04f);  // a long frame: two fixed steps see the new finger
    ASSERT_EQ(r->fixedPhases.size(), 2u);
    EXPECT_EQ(r->fixedPhases[0], TouchPhase::Began);
    EXPECT_EQ(r->fixedPhases[1], TouchPhase::Stationary);
    Input::FingerMove(1, {130, 100});
    w.Step(1 / 60.f);
    w.Step(1 / 60.f);
    EXPECT_EQ(count(r->fixedPhases, TouchPhase::Moved), 1) << "the move shows once";
    r->fixedPhases.clear();
    Input::FingerUp(1, {130, 100});
    for (int i = 0; i < 6; ++i) w.Step(1 / 60.f);
    EXPECT_EQ(r->fixedPhases.back(), TouchPhase::Ended);
    EXPECT_EQ(count(r->fixedPhases, TouchPhase::Ended), 1);
}

}  // namespace
}  // namespace tt
