// Sprite frame animation and the sprite mover: frame timing of looping and single plays, what
// stopping shows, the wobble ring and the hop-and-bob heights.
#include <cmath>

#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "kit/AnimationController.h"
#include "kit/SpriteController.h"
#include "app_fixture.h"

using namespace tt;
using tt::apptest::AppTest;

namespace {

struct SpriteMotionTest : AppTest {
    void SetUp() override {
        AppTest::SetUp();
        LoadBank("sprites", R"({"f0": {"shape": "rect", "size": [10, 10]}, "f1": {"shape": "rect", "size": [10, 10]},
            "f2": {"shape": "rect", "size": [10, 10]}, "idle": {"shape": "rect", "size": [10, 10]},
            "rest": {"shape": "rect", "size": [10, 10]}})");
    }
    // A fish: set 0 of three frames at `interval`, set 1 of `single` frames.
    void Make(float interval, const char* single = R"(["f0", "f1"])") {
        content.AddSceneText("Fish", std::string(R"({"objects": [{"name": "Fish", "position": [1, 2, 0], "components": [
            {"type": "SpriteRenderer", "sprite": "idle"},
            {"type": "AnimationController", "defaultSprite": "idle", "defaultSprite1": "rest", "AnimationSets": [
               {"AnimationName": "swim", "Anim_Sprites": ["f0", "f1", "f2"], "SecsPerFrame": )") +
                                         std::to_string(interval) + R"(},
               {"AnimationName": "once", "Anim_Sprites": )" + single + R"(}]},
            {"type": "SpriteController"}]}]})");
        ASSERT_TRUE(world.LoadSceneImmediate("Fish"));
    }
    GameObject* Fish() { return Find("Fish"); }
    AnimationController& Anim() { return *Fish()->GetComponent<AnimationController>(); }
    std::string Shown() {
        const Sprite* s = Fish()->GetComponent<SpriteRenderer>()->sprite;
        return s ? s->name : "";
    }
    // The sprite shown after each of `n` steps of `dt` seconds.
    std::vector<std::string> Trace(int n, double dt) {
        std::vector<std::string> out;
        for (int i = 0; i < n; ++i) {
            Seconds(dt);
            out.push_back(Shown());
        }
        return out;
    }
};

}  // namespace

TEST_F(SpriteMotionTest, LoopingPlayShowsEachFrameOneIntervalLaterAndRepeats) {
    Make(0.5f);
    EXPECT_EQ(Shown(), "idle");  // nothing is shown at the moment of the call
    EXPECT_EQ(Trace(4, 0.5), (std::vector<std::string>{"f0", "f1", "f2", "f0"}));
    EXPECT_FLOAT_EQ(Anim().ObjPositions.x, 1);
    EXPECT_FLOAT_EQ(Anim().ObjPositions.y, 2);
}

TEST_F(SpriteMotionTest, SetZeroWithoutAnIntervalPlaysAtAQuarterSecond) {
    for (float interval : {0.f, -1.f}) {
        Make(interval);
        Seconds(0.2);
        EXPECT_EQ(Shown(), "idle");
        Seconds(0.05);
        EXPECT_EQ(Shown(), "f0");
    }
}

TEST_F(SpriteMotionTest, SinglePlayNeverShowsItsLastFrame) {
    struct Case {
        const char* frames;
        std::vector<std::string> trace;  // every 0.1 s
    };
    const Case cases[] = {
        {R"(["f0", "f1", "f2"])", {"f0", "f1", "rest", "rest"}},
        {R"(["f2"])", {"rest", "rest"}},
    };
    for (const auto& c : cases) {
        Make(10, c.frames);  // the looping play stays out of the way
        Anim().playSingleLoopAnimation(1, 0.1f);
        EXPECT_EQ(Trace(static_cast<int>(c.trace.size()), 0.1), c.trace) << c.frames;
    }
}

TEST_F(SpriteMotionTest, RestartingAndStopping) {
    Make(0.2f);
    Seconds(0.3);
    EXPECT_EQ(Shown(), "f0");
    Anim().PlayAnimation(0, 0.2f);  // from frame 0 again, one full interval later
    Seconds(0.15);
    EXPECT_EQ(Shown(), "f0");
    Seconds(0.05);
    EXPECT_EQ(Shown(), "f0");
    Seconds(0.2);
    EXPECT_EQ(Shown(), "f1");
    // Stopping the looping play shows the default; a single play keeps going.
    Anim().playSingleLoopAnimation(1, 0.1f);
    Anim().StopAnimation();
    EXPECT_EQ(Shown(), "idle");
    Seconds(0.1);
    EXPECT_EQ(Shown(), "f0");
    Anim().StopAnimation1();
    EXPECT_EQ(Shown(), "rest");
    Seconds(1);
    EXPECT_EQ(Shown(), "rest");
}

TEST_F(SpriteMotionTest, DeactivationEndsThePlaysAndActivationStartsSetZeroAgain) {
    Make(0.2f);
    Seconds(0.4);
    EXPECT_EQ(Shown(), "f1");
    Fish()->SetActive(false);
    Seconds(1);
    EXPECT_EQ(Shown(), "f1");
    Fish()->localPosition = {3, -1, 0};
    Fish()->SetActive(true);
    EXPECT_FLOAT_EQ(Anim().ObjPositions.x, 3);
    Seconds(0.2);
    EXPECT_EQ(Shown(), "f0");
}

TEST_F(SpriteMotionTest, WobbleCirclesFortyNineFramesOnTheRingAndGoesOnFromItsAngle) {
    Make(10);
    auto* mover = Fish()->GetComponent<SpriteController>();
    Frames(1);  // started
    Fish()->localPosition = {1, 2, 0.5f};
    mover->RotateObj();
    for (int i = 1; i <= SpriteController::kWobbleFrames; ++i) {
        Frames(1);
        Vec3 p = Fish()->position();
        EXPECT_NEAR(std::hypot(p.x - 1, p.y - 2), 0.15, 1e-4) << i;
        EXPECT_EQ(p.z, 0);
    }
    Vec3 last = Fish()->position();
    float angle = mover->_angle;
    Frames(3);
    EXPECT_TRUE(mover->isRoationDone);
    EXPECT_EQ(Fish()->position().x, last.x);
    EXPECT_NEAR(mover->_angle - angle, 10.f / 60.f, 1e-4);  // the 50th frame still turns
    // A second wobble centres on where the first left it and starts from the same angle.
    mover->RotateObj();
    angle = mover->_angle;
    Frames(1);
    Vec3 p = Fish()->position();
    EXPECT_NEAR(p.x, last.x + 0.15 * std::cos(angle + 10.f / 60.f), 1e-4);
    EXPECT_NEAR(p.y, last.y + 0.15 * std::sin(angle + 10.f / 60.f), 1e-4);
}

TEST_F(SpriteMotionTest, HopThenBobAboutTheRecordedRestHeight) {
    Make(10);
    Fish()->localPosition = {1, 1, 0};  // moved after activation: the rest height stays 2
    Fish()->GetComponent<SpriteController>()->moveObjects();
    float top = -1e9f, low = 1e9f;
    Seconds(0.2);
    for (int i = 0; i < 30; ++i) {  // the hop: up to rest + 0.7 and back
        Frames(1);
        top = std::max(top, Fish()->localPosition.y);
    }
    EXPECT_NEAR(top, 2.7f, 1e-3);
    EXPECT_NEAR(Fish()->localPosition.y, 2.0f, 1e-3);
    top = -1e9f;
    for (int i = 0; i < 60 * 4; ++i) {  // the bob: between rest and rest + 0.3, for good
        Frames(1);
        top = std::max(top, Fish()->localPosition.y);
        low = std::min(low, Fish()->localPosition.y);
    }
    // The way back starts 0.2 s into the 0.25 s rise, so the bob tops out just short of + 0.3.
    EXPECT_GT(top, 2.25f);
    EXPECT_LE(top, 2.3f + 1e-4f);
    EXPECT_NEAR(low, 2.0f, 1e-3);
}
