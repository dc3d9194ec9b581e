// Tweens set up in scene data (TweenAnimation): what they play, when, and the operations
// scene data drives them with.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/reflect/Reflect.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/Content.h"
#include "engine/tween/TweenAnimation.h"

namespace tt {
namespace {

// One frame. The 0.05 tolerances below leave room for the extra frame stepped by Load: at 2 units
// a second it puts a value 2/60, about 0.033, ahead.
constexpr float kDt = 1 / 60.f;

class TweenAnimationTest : public ::testing::Test {
protected:
    void SetUp() override {
        Time::Reset();
        world.SetSceneSource(&content);
    }
    // Splices the components into the Box's array and puts extra straight after the Box, so extra
    // must bring its own leading comma. The step that makes the load take effect already plays a
    // tween that starts on enable, which leaves it one frame ahead of the seconds counted
    // afterwards.
    GameObject* Load(const std::string& components, const std::string& extra = "") {
        content.AddSceneText("T", R"({"objects": [{"name": "Box", "position": [1, 0, 0], "components": [)" + components +
                                      "]}" + extra + "]}");
        EXPECT_TRUE(world.LoadSceneImmediate("T"));
        world.Step(kDt);  // the load takes effect
        return world.Find("Box");
    }
    // Rounds instead of truncating: 0.5 / kDt may come out a hair under 30 in float, and a lost
    // frame would shift the expected values.
    void Seconds(float s) {
        for (int i = 0, n = static_cast<int>(std::lround(s / kDt)); i < n; ++i) world.Step(kDt);
    }
    bool Call(GameObject* go, const std::string& op) {
        std::string err;
        bool ok = CallOperation(*go, op, Value(), nullptr, &err);
        EXPECT_TRUE(ok) << err;
        return ok;
    }
    // Declared before the world, which is given a pointer to it: members are destroyed in reverse
    // order, so the world goes first.
    Content content;
    World world;
};

// Counted from the load, the delay ends at 0.5 s, the move from 1 to 3 is half done at 1 s and
// whole at 1.5 s, and the second loop brings it back by 2.5 s. Flag must still be active after the
// first leg.
TEST_F(TweenAnimationTest, DelayEaseAndYoyoLoopsFromSceneDataThenOnComplete) {
    GameObject* box = Load(R"({"type": "TweenAnimation", "animationType": "LocalMove", "endValue": [3, 0, 0],
        "duration": 1, "delay": 0.5, "ease": "Linear", "loops": 2, "loopType": "Yoyo",
        "onComplete": [{"target": "Flag", "call": "GameObject.SetActive", "arg": false}]})",
                           R"(, {"name": "Flag"})");
    ASSERT_TRUE(box);
    GameObject* flag = world.Find("Flag");
    Seconds(0.5f);
    EXPECT_NEAR(box->localPosition.x, 1, 0.05f);  // still waiting out the delay
    Seconds(0.5f);
    EXPECT_NEAR(box->localPosition.x, 2, 0.05f);  // linear: half way
    Seconds(0.5f);
    EXPECT_NEAR(box->localPosition.x, 3, 0.05f);
    EXPECT_TRUE(flag->activeSelf());
    Seconds(1.f);  // and back
    EXPECT_NEAR(box->localPosition.x, 1, 0.05f);
    EXPECT_FALSE(flag->activeSelf()) << "onComplete after the last loop";
}

TEST_F(TweenAnimationTest, PauseResumeAndRestartByOperation) {
    GameObject* box = Load(R"({"type": "TweenAnimation", "animationType": "Scale", "endValue": [3, 3, 1],
        "duration": 1, "ease": "Linear"})");
    auto* ta = box->GetComponent<TweenAnimation>();
    Seconds(0.5f);
    ASSERT_TRUE(Call(box, "TweenAnimation.Pause"));
    float held = box->localScale.x;
    EXPECT_NEAR(held, 2, 0.05f);
    Seconds(0.5f);
    EXPECT_FLOAT_EQ(box->localScale.x, held);
    EXPECT_FALSE(ta->isPlaying());
    ASSERT_TRUE(Call(box, "TweenAnimation.Resume"));
    Seconds(0.25f);
    EXPECT_NEAR(box->localScale.x, 2.5f, 0.05f);
    // Restart: back to the scale it first played from, and the whole second again.
    ASSERT_TRUE(Call(box, "TweenAnimation.Restart"));
    // No frame runs between the call and this check, so Restart itself must write the starting
    // scale.
    EXPECT_FLOAT_EQ(box->localScale.x, 1);
    Seconds(1.f);
    EXPECT_NEAR(box->localScale.x, 3, 1e-4);
    EXPECT_FALSE(ta->tween()) << "ended";
    ASSERT_TRUE(Call(box, "TweenAnimation.Resume"));  // an ended tween stays ended
    Seconds(0.1f);
    EXPECT_NEAR(box->localScale.x, 3, 1e-4);
}

TEST_F(TweenAnimationTest, HidingStopsItAndShowingPlaysItAfresh) {
    GameObject* box = Load(R"({"type": "TweenAnimation", "animationType": "Rotate", "endValue": [0, 0, 360],
        "duration": 2, "ease": "Linear", "loops": -1})");
    Seconds(1.f);
    // A full turn in two seconds, not the short way (plus the frame of the load).
    EXPECT_NEAR(box->localEulerAngles.z, 183, 0.5f);
    box->SetActive(false);
    Seconds(0.5f);
    EXPECT_NEAR(box->localEulerAngles.z, 183, 0.5f);
    box->SetActive(true);
    // Showing writes the start angle at once. No load frame is added this time, so half a second
    // at 180 degrees a second gives 90, not 93.
    EXPECT_NEAR(box->localEulerAngles.z, 0, 1e-4);
    Seconds(0.5f);
    EXPECT_NEAR(box->localEulerAngles.z, 90, 0.5f);
}

TEST_F(TweenAnimationTest, WaitsForResumeWithoutPlayOnEnableAndFadesFrom) {
    std::vector<std::string> errors;
    SpriteRegistry::global().LoadSection(ParseJson(R"({"ta_dot": {"shape": "circle", "size": [10, 10]}})"), "t", errors);
    // With isFrom the alpha runs from endAlpha 0 up to the 1 it stood at; 31 frames after Resume
    // it is 31/60, about 0.52.
    GameObject* box = Load(R"({"type": "SpriteRenderer", "sprite": "ta_dot"},
        {"type": "TweenAnimation", "animationType": "Fade", "endAlpha": 0, "isFrom": true, "duration": 1,
         "ease": "Linear", "playOnEnable": false})");
    auto* sr = box->GetComponent<SpriteRenderer>();
    Seconds(0.5f);
    EXPECT_FLOAT_EQ(sr->color.a, 1);  // not playing yet
    ASSERT_TRUE(Call(box, "TweenAnimation.Resume"));
    world.Step(kDt);
    EXPECT_NEAR(sr->color.a, 0, 0.05f);  // from the end value back to where it stood
    Seconds(0.5f);
    EXPECT_NEAR(sr->color.a, 0.5f, 0.05f);
}

}  // namespace
}  // namespace tt
