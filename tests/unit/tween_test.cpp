/*
 * Checks the tween engine by stepping a world in frames of a sixtieth of a second and comparing
 * what the targets hold with values worked out by hand. A call on Tweens starts a tween, chained
 * setters shape it before the next step, and World::Step then advances it, writes the target and
 * runs its callbacks. Two small components implement the colour, fill and anchor interfaces, so
 * those tweens run without any rendering. The default ease, the log sink and the time scale are
 * shared by the whole process, so the fixture sets them up or puts them back around each test.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/reflect/Reflect.h"
#include "engine/tween/Tween.h"

using namespace tt;

namespace {

// The durations used here fall on whole frames: 0.5 s is 30 frames and 0.1 s is 6, which lets a
// test check the frame before an end and the end itself.
constexpr float kDt = 1 / 60.f;

// Stand-ins for the sprite / image / UI rectangle components that implement the tween targets.
struct FakeImage : Component, ColorTarget, FillTarget {
    tt::Color color{1, 1, 1, 1};
    float fill = 0;
    tt::Color tweenColor() const override { return color; }
    void setTweenColor(tt::Color c) override { color = c; }
    float tweenFill() const override { return fill; }
    void setTweenFill(float f) override { fill = f; }
};

// Tweens::AnchorPosX(go, ...) is given the object and reaches this component through
// AnchoredTarget; on an object without such a component the same call logs an error and returns an
// inert tween.
struct FakeRect : Component, AnchoredTarget {
    Vec2 pos;
    Vec2 anchoredPosition() const override { return pos; }
    void setAnchoredPosition(Vec2 p) override { pos = p; }
};

class TweenTest : public ::testing::Test {
protected:
    // Pins the default ease, since tests that set none rely on out-quad: half the time gives 1 -
    // 0.5 * 0.5 = 0.75 of the way. The new sink captures this fixture, so it must not stay
    // installed after the test.
    void SetUp() override {
        Tweens::defaultEase = Ease::OutQuad;
        previousSink_ = Log::setSink([this](LogLevel level, std::string_view line) {
            // Lower levels are dropped, so tests that count errors are not upset by other log
            // lines.
            if (level == LogLevel::Error) errors.emplace_back(line);
        });
    }
    // Runs even when an assertion ended the test early, so a time scale of 0 or a sink pointing
    // into a dead fixture cannot leak into the next test.
    void TearDown() override {
        Log::setSink(previousSink_);
        Time::timeScale = 1;
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) w.Step(kDt);
    }

    World w;
    // Must stay below w, because its initializer already uses the world. The world owns the
    // object; the fixture does not delete it.
    GameObject* go = w.CreateObject("Target");
    std::vector<std::string> errors;

private:
    Log::Sink previousSink_;
};

// ---- eases -----------------------------------------------------------------------------------

struct EaseSample {
    Ease ease;
    // The expected curve values at inputs 0.25, 0.5 and 0.75. Back and elastic curves overshoot,
    // so a value may lie below 0 or above 1.
    float at25, at50, at75;
};

TEST(Ease, MatchesPublishedFormulasAtSamplePoints) {
    // Values computed independently from the published Penner formulas.
    const EaseSample table[] = {
        {Ease::Linear, 0.25f, 0.5f, 0.75f},
        {Ease::InSine, 0.0761205f, 0.2928932f, 0.6173166f},
        {Ease::OutSine, 0.3826834f, 0.7071068f, 0.9238795f},
        {Ease::InOutSine, 0.1464466f, 0.5000000f, 0.8535534f},
        {Ease::InQuad, 0.0625000f, 0.2500000f, 0.5625000f},
        {Ease::OutQuad, 0.4375000f, 0.7500000f, 0.9375000f},
        {Ease::InOutQuad, 0.1250000f, 0.5000000f, 0.8750000f},
        {Ease::InCubic, 0.0156250f, 0.1250000f, 0.4218750f},
        {Ease::OutCubic, 0.5781250f, 0.8750000f, 0.9843750f},
        {Ease::InOutCubic, 0.0625000f, 0.5000000f, 0.9375000f},
        {Ease::InQuart, 0.0039062f, 0.0625000f, 0.3164062f},
        {Ease::OutQuart, 0.6835938f, 0.9375000f, 0.9960938f},
        {Ease::InQuint, 0.0009766f, 0.0312500f, 0.2373047f},
        {Ease::InOutQuint, 0.0156250f, 0.5000000f, 0.9843750f},
        {Ease::InExpo, 0.0055243f, 0.0312500f, 0.1767767f},
        {Ease::OutExpo, 0.8232233f, 0.9687500f, 0.9944757f},
        {Ease::InOutExpo, 0.0156250f, 0.5000000f, 0.9843750f},
        {Ease::InCirc, 0.0317542f, 0.1339746f, 0.3385622f},
        {Ease::OutCirc, 0.6614378f, 0.8660254f, 0.9682458f},
        {Ease::InOutCirc, 0.0669873f, 0.5000000f, 0.9330127f},
        {Ease::InBack, -0.0641366f, -0.0876975f, 0.1825903f},
        {Ease::OutBack, 0.8174097f, 1.0876975f, 1.0641366f},
        {Ease::InOutBack, -0.0996818f, 0.5000000f, 1.0996818f},
        {Ease::InElastic, -0.0055243f, -0.0156250f, 0.0883883f},
        {Ease::OutElastic, 0.9116117f, 1.0156250f, 1.0055243f},
        {Ease::InOutElastic, 0.0119694f, 0.5000000f, 0.9880306f},
        {Ease::InBounce, 0.0273438f, 0.2343750f, 0.5273438f},
        {Ease::OutBounce, 0.4726562f, 0.7656250f, 0.9726562f},
        {Ease::InOutBounce, 0.1171875f, 0.5000000f, 0.8828125f},
    };
    // As an example of a row, InQuad at 0.25 is 0.25 * 0.25 = 0.0625, and OutQuad is its mirror, 1
    // - 0.75 * 0.75 = 0.4375. The table holds seven decimals, hence the tolerance of 2e-6.
    for (const auto& s : table) {
        const char* name = EnumNames<Ease>::names()[static_cast<size_t>(s.ease)];
        EXPECT_NEAR(Evaluate(s.ease, 0.25f), s.at25, 2e-6f) << name;
        EXPECT_NEAR(Evaluate(s.ease, 0.5f), s.at50, 2e-6f) << name;
        EXPECT_NEAR(Evaluate(s.ease, 0.75f), s.at75, 2e-6f) << name;
    }
}

TEST(Ease, EveryCurveStartsAtZeroEndsAtOneAndHasItsName) {
    const auto names = EnumNames<Ease>::names();
    // Ties the name list to the enum: it must have one name per value, with InOutBounce as the
    // last. The loop below then casts each index back to an Ease, so a new curve is covered once
    // it has its name.
    ASSERT_EQ(names.size(), static_cast<size_t>(Ease::InOutBounce) + 1);
    EXPECT_STREQ(names[static_cast<size_t>(Ease::OutQuad)], "OutQuad");
    EXPECT_STREQ(names[static_cast<size_t>(Ease::InOutElastic)], "InOutElastic");
    for (size_t i = 0; i < names.size(); ++i) {
        Ease e = static_cast<Ease>(i);
        EXPECT_NEAR(Evaluate(e, 0), 0, 1e-6f) << names[i];
        EXPECT_NEAR(Evaluate(e, 1), 1, 1e-6f) << names[i];
        // Outside [0, 1] the curve holds its ends.
        EXPECT_NEAR(Evaluate(e, -0.5f), 0, 1e-6f) << names[i];
        EXPECT_NEAR(Evaluate(e, 1.5f), 1, 1e-6f) << names[i];
    }
}

TEST(Ease, ContentNamesEasesAndLoopTypes) {
    LoadContext ctx;
    std::vector<std::string> problems;
    ctx.errors = &problems;
    Ease e = Ease::Linear;
    LoopType l = LoopType::Restart;
    EXPECT_TRUE(Codec<Ease>::read(tt::Value("InOutBack"), e, ctx));
    EXPECT_EQ(e, Ease::InOutBack);
    EXPECT_TRUE(Codec<LoopType>::read(tt::Value("Yoyo"), l, ctx));
    EXPECT_EQ(l, LoopType::Yoyo);
    // An unknown name makes the read fail and adds one problem. The count of 1 also shows that the
    // two good reads above reported nothing.
    EXPECT_FALSE(Codec<Ease>::read(tt::Value("OutWobble"), e, ctx));
    EXPECT_EQ(problems.size(), 1u);
}

// ---- timing ----------------------------------------------------------------------------------

TEST_F(TweenTest, OneSecondMoveEndsOnFrameSixtyAndCompletesOnce) {
    int completed = 0;
    Tweens::Move(go, {10, 0, 0}, 1).OnComplete([&] { ++completed; });
    Frames(30);
    EXPECT_NEAR(go->position().x, 7.5f, 1e-3f);  // default ease: out-quad
    Frames(29);
    // At frame 59 out-quad stands at 1 - (1/60) * (1/60) of the way, about 9.997, so the end must
    // not have been reached a frame early.
    EXPECT_LT(go->position().x, 10);
    EXPECT_EQ(completed, 0);
    EXPECT_TRUE(Tweens::IsTweening(go));
    Frames(1);
    EXPECT_FLOAT_EQ(go->position().x, 10);
    EXPECT_EQ(completed, 1);
    EXPECT_FALSE(Tweens::IsTweening(go));
    Frames(10);
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(Tweens::Count(), 0);
}

TEST_F(TweenTest, DelayWaitsAndTheStartValueIsReadAfterIt) {
    int started = 0;
    // The delay covers frames 1 to 30 and the move frames 31 to 60. At frame 45 half of the way
    // from 4 to 10 is done, which gives 7; a start value read at creation would give 5.
    Tweens::LocalMoveX(go, 10, 0.5f).SetDelay(0.5f).SetEase(Ease::Linear).OnStart([&] { ++started; });
    Frames(15);
    go->localPosition.x = 4;  // moved during the delay: the tween starts from here
    Frames(14);
    EXPECT_EQ(started, 0);
    EXPECT_FLOAT_EQ(go->localPosition.x, 4);
    Frames(16);  // delay over at frame 30, then half of the move
    EXPECT_EQ(started, 1);
    EXPECT_NEAR(go->localPosition.x, 4 + 6 * 0.5f, 1e-3f);
    Frames(15);
    EXPECT_FLOAT_EQ(go->localPosition.x, 10);
    EXPECT_EQ(Tweens::Count(), 0);
}

TEST_F(TweenTest, ZeroDurationAppliesOnTheFirstStep) {
    auto* rect = go->AddComponent<FakeRect>();
    rect->pos = {5, 7};
    int completed = 0;
    Tweens::AnchorPosX(go, -100, 0).OnComplete([&] { ++completed; });
    EXPECT_FLOAT_EQ(rect->pos.x, 5);  // nothing happens before the frame's tween phase
    Frames(1);
    // Compared exactly: a tween without length has to write its end value itself, not something
    // computed from a division by its duration.
    EXPECT_EQ(rect->pos.x, -100);
    EXPECT_EQ(rect->pos.y, 7);
    EXPECT_EQ(completed, 1);
}

TEST_F(TweenTest, SpeedBasedDurationIsDistanceOverSpeed) {
    go->localPosition = {0, 0, 0};
    int completed = 0;
    // With SetSpeedBased the 5 is a speed, not a time. The way from the origin to (6, 8, 0) is 10
    // long, so the move takes 2 s, or 120 frames.
    Tween& t = Tweens::LocalMove(go, {6, 8, 0}, 5).SetSpeedBased().SetEase(Ease::Linear).OnComplete([&] { ++completed; });
    // The distance depends on the start value, which is read when the tween starts, so the
    // duration is asked for after the first frame.
    Frames(1);
    EXPECT_FLOAT_EQ(t.duration(), 2);  // distance 10 at 5 units per second
    Frames(118);
    EXPECT_EQ(completed, 0);
    EXPECT_NEAR(go->localPosition.x, 6 * 119 / 120.f, 1e-3f);
    Frames(1);
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(go->localPosition, (Vec3{6, 8, 0}));
}

TEST_F(TweenTest, IndependentUpdateIgnoresTimeScale) {
    GameObject* other = w.CreateObject("Other");
    Tweens::LocalMoveX(go, 1, 1).SetEase(Ease::Linear).SetIndependentUpdate();
    Tweens::LocalMoveX(other, 1, 1).SetEase(Ease::Linear);
    // Stops scaled time for the whole process; TearDown sets it back to 1.
    Time::timeScale = 0;
    Frames(30);
    EXPECT_NEAR(go->localPosition.x, 0.5f, 1e-3f);
    EXPECT_EQ(other->localPosition.x, 0);
}

// ---- loops -----------------------------------------------------------------------------------

struct LoopCase {
    const char* name;
    LoopType type;
    int loops;
    // Half-way through the second loop Restart runs 0 to 10 again and Yoyo runs 10 to 0, so both
    // give 5. Incremental goes on from 10 to 20 and gives 15.
    float atHalfOfSecondLoop;
    float atEnd;
};

TEST_F(TweenTest, LoopTypesRestartYoyoAndIncrement) {
    // 0 -> 10 in 1 s, linear; values half-way through the second loop and after the last one.
    const LoopCase cases[] = {
        {"restart", LoopType::Restart, 3, 5, 10},
        {"yoyo even", LoopType::Yoyo, 2, 5, 0},
        {"yoyo odd", LoopType::Yoyo, 3, 5, 10},
        {"incremental", LoopType::Incremental, 3, 15, 30},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one object, and each tween reads its start from it, so the end of the
        // last case has to be cleared first.
        go->localPosition = {};
        int steps = 0, completed = 0;
        Tweens::LocalMoveX(go, 10, 1).SetEase(Ease::Linear).SetLoops(c.loops, c.type)
            .OnStepComplete([&] { ++steps; })
            .OnComplete([&] { ++completed; });
        Frames(60);
        EXPECT_EQ(steps, 1);
        Frames(30);
        EXPECT_NEAR(go->localPosition.x, c.atHalfOfSecondLoop, 1e-3f);
        // The frames left of the whole run, as 90 have been played: for 3 loops 60 * 2 - 30 = 90
        // more, 180 in all; for 2 loops 30 more, 120 in all.
        Frames(60 * (c.loops - 1) - 30);
        EXPECT_NEAR(go->localPosition.x, c.atEnd, 1e-4f);
        // The last loop counts as a step too, so OnStepComplete runs once per loop and OnComplete
        // once at the very end.
        EXPECT_EQ(steps, c.loops);
        EXPECT_EQ(completed, 1);
        EXPECT_FALSE(Tweens::IsTweening(go));
    }
}

TEST_F(TweenTest, YoyoPlaysTheEaseBackwards) {
    Tweens::LocalMoveX(go, 1, 1).SetEase(Ease::InQuad).SetLoops(2, LoopType::Yoyo);
    // The way back feeds the ease with falling time. Easing afresh from 1 to 0 would instead give
    // 1 - 0.0625 = 0.9375 here.
    Frames(60 + 15);  // a quarter into the way back: InQuad(0.75)
    EXPECT_NEAR(go->localPosition.x, 0.5625f, 1e-3f);
}

TEST_F(TweenTest, EndlessLoopsNeverComplete) {
    int steps = 0, completed = 0;
    Tweens::Scale(go, 2.f, 0.5f).SetLoops(-1, LoopType::Yoyo).SetEase(Ease::Linear)
        .OnStepComplete([&] { ++steps; })
        .OnComplete([&] { ++completed; });
    // 600 frames are 10 s, which makes 20 legs of half a second.
    Frames(600);
    EXPECT_EQ(steps, 20);
    EXPECT_EQ(completed, 0);
    EXPECT_TRUE(Tweens::IsTweening(go));
    EXPECT_NEAR(go->localScale.x, 1, 1e-3f);  // an even number of half-second legs
    Frames(15);
    EXPECT_NEAR(go->localScale.y, 1.5f, 1e-3f);
}

TEST_F(TweenTest, EndlessZeroLengthTweenDoesNotHang) {
    int steps = 0;
    // Loops that take no time would never use up a frame's time, so such a tween must play one
    // loop a frame and then wait for the next: five frames, five steps.
    Tweens::LocalMoveX(go, 3, 0).SetLoops(-1).OnStepComplete([&] { ++steps; });
    Frames(5);
    EXPECT_EQ(steps, 5);
    EXPECT_EQ(go->localPosition.x, 3);
}

// ---- target lifetime -------------------------------------------------------------------------

TEST_F(TweenTest, DestroyedTargetEndsItsTweensSilently) {
    auto* img = go->AddComponent<FakeImage>();
    int calls = 0;
    // The tweens hang on the target in three ways: on the object, on one of its components, and as
    // a plain value tween that is merely tied to the object.
    Tweens::Move(go, {5, 5, 0}, 1).OnUpdate([&] { ++calls; }).OnComplete([&] { ++calls; });
    Tweens::Fade(img, 0, 1).OnComplete([&] { ++calls; });
    Tweens::Value(go, 0, 1, 1, [&](float) { ++calls; }).OnComplete([&] { ++calls; });
    Frames(10);
    w.Destroy(go);
    w.Step(kDt);  // the object lives to the end of this frame
    // Callbacks may still have run up to the end of the frame that destroyed the object; from here
    // on none may.
    calls = 0;
    Frames(100);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(Tweens::Count(), 0);
    EXPECT_TRUE(errors.empty());
}

TEST_F(TweenTest, DestroyedComponentEndsItsColourTween) {
    auto* img = go->AddComponent<FakeImage>();
    int completed = 0;
    Tweens::Color(go, {1, 0, 0, 1}, 1).OnComplete([&] { ++completed; });
    Frames(5);
    // The tween was started on the object but writes through the component, so losing the
    // component alone must end it while the object lives on.
    w.Destroy(img);
    Frames(100);
    EXPECT_EQ(completed, 0);
    EXPECT_EQ(Tweens::Count(), 0);
}

TEST_F(TweenTest, DeactivationDoesNotStopATween) {
    GameObject* child = w.CreateObject("Child", go);
    int completed = 0;
    Tweens::LocalMoveY(child, 4, 1).OnComplete([&] { ++completed; });
    Frames(10);
    // The child is hidden through its parent and still reaches its end on frame 60. This differs
    // from a TweenAnimation component, which stops when its object is hidden.
    go->SetActive(false);
    Frames(50);
    EXPECT_FLOAT_EQ(child->localPosition.y, 4);
    EXPECT_EQ(completed, 1);
}

// ---- control ---------------------------------------------------------------------------------

TEST_F(TweenTest, PauseHoldsAndResumeContinues) {
    int completed = 0;
    Tweens::LocalMoveX(go, 10, 1).SetEase(Ease::Linear).OnComplete([&] { ++completed; });
    GameObject* other = w.CreateObject("Other");
    Tweens::LocalMoveX(other, 10, 1).SetEase(Ease::Linear);
    Frames(30);
    // Returns how many tweens it paused.
    EXPECT_EQ(Tweens::Pause(go), 1);
    Frames(30);
    EXPECT_NEAR(go->localPosition.x, 5, 1e-3f);
    EXPECT_FLOAT_EQ(other->localPosition.x, 10);  // only go's tweens were paused
    EXPECT_TRUE(Tweens::IsTweening(go));
    EXPECT_FALSE(Tweens::IsTweening(go, /*playingOnly=*/true));
    Tweens::Resume(go);
    // Paused frames do not count: 30 before the pause and 29 after it make 59 played frames, one
    // short of the end.
    Frames(29);
    EXPECT_EQ(completed, 0);
    Frames(1);
    EXPECT_EQ(completed, 1);
    EXPECT_FLOAT_EQ(go->localPosition.x, 10);
}

TEST_F(TweenTest, KillWithCompleteJumpsToTheEndAndCallsOnComplete) {
    int completed = 0, steps = 0;
    go->localPosition = {1, 0, 0};
    Tweens::LocalMoveX(go, 10, 1).OnComplete([&] { ++completed; }).OnStepComplete([&] { ++steps; });
    Tweens::ScaleX(go, 3, 1).SetLoops(2, LoopType::Yoyo).OnComplete([&] { ++completed; });  // ends back at 1
    Tweens::LocalRotate(go, {0, 0, 90}, 1).SetDelay(5).OnComplete([&] { ++completed; });  // still in its delay
    Frames(20);
    // Completing jumps past the loops and delays still to come, straight to the final value. The
    // return value counts the tweens killed, including the one that had not started.
    EXPECT_EQ(Tweens::Kill(go, /*complete=*/true), 3);
    EXPECT_EQ(completed, 3);
    // The jump calls OnComplete but not OnStepComplete.
    EXPECT_EQ(steps, 0);
    EXPECT_FLOAT_EQ(go->localPosition.x, 10);
    EXPECT_FLOAT_EQ(go->localScale.x, 1);
    EXPECT_FLOAT_EQ(go->localEulerAngles.z, 90);
    EXPECT_EQ(Tweens::Count(), 0);
    Frames(60);
    EXPECT_EQ(completed, 3);
}

TEST_F(TweenTest, KillWithoutCompleteStopsWhereItIs) {
    int completed = 0;
    Tweens::LocalMoveX(go, 10, 1).SetEase(Ease::Linear).OnComplete([&] { ++completed; });
    // Would fire on frame 36, six frames after the kill, so the count of 0 covers a pending timer
    // as well as the move.
    Tweens::Delay(go, 0.6f).OnComplete([&] { ++completed; });
    Frames(30);
    Tweens::Kill(go);
    Frames(60);
    EXPECT_NEAR(go->localPosition.x, 5, 1e-3f);
    EXPECT_EQ(completed, 0);
}

TEST_F(TweenTest, KillAllAndKillById) {
    GameObject* other = w.CreateObject("Other");
    Tweens::LocalMoveX(go, 10, 1).SetId("slide");
    Tweens::LocalMoveX(other, 10, 1).SetId("slide");
    Tweens::Scale(other, 2.f, 1);
    Tweens::Value(0, 1, 1, [](float) {});
    // Tweens count from their creation, before any frame has run. KillById takes the two slides on
    // different objects; the scale and the value tween without a target are left for KillAll.
    EXPECT_EQ(Tweens::Count(), 4);
    EXPECT_EQ(Tweens::KillById("slide"), 2);
    EXPECT_EQ(Tweens::Count(), 2);
    EXPECT_EQ(Tweens::KillAll(), 2);
    EXPECT_EQ(Tweens::Count(), 0);
    Frames(60);
    EXPECT_EQ(go->localPosition.x, 0);
    EXPECT_EQ(other->localScale.x, 1);
}

TEST_F(TweenTest, HandleReadsNullOnceItsTweenEnded) {
    // Lasts 6 frames, so after 10 it has ended and its handle must read as inactive.
    TweenHandle h = Tweens::LocalMoveX(go, 1, 0.1f).handle();
    EXPECT_TRUE(h.IsActive());
    Frames(10);
    EXPECT_FALSE(h.IsActive());
    // The pooled slot is reused; the stale handle must not reach the new tween.
    Tween& next = Tweens::LocalMoveX(go, 5, 1);
    h.Kill();
    EXPECT_TRUE(next.IsActive());
    TweenHandle h2 = next.handle();
    h2.Kill();
    EXPECT_FALSE(h2.IsActive());
    EXPECT_EQ(Tweens::Count(), 0);
}

// ---- callbacks -------------------------------------------------------------------------------

TEST_F(TweenTest, ThrowingCallbackIsLoggedAndTheFrameGoesOn) {
    GameObject* other = w.CreateObject("Other");
    // The exception must stop neither the frame nor the clean-up: the other tween still lands, and
    // this one is removed like any finished tween. The logged error carries the target's name and
    // the exception's text.
    Tweens::LocalMoveX(go, 1, 0.5f).OnComplete([] { throw std::runtime_error("boom"); });
    Tweens::LocalMoveX(other, 1, 0.5f);
    Frames(30);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("Target"), std::string::npos);
    EXPECT_NE(errors[0].find("boom"), std::string::npos);
    EXPECT_FLOAT_EQ(other->localPosition.x, 1);
    EXPECT_EQ(Tweens::Count(), 0);
}

TEST_F(TweenTest, CallbacksMayStartAndKillTweens) {
    // A chain: scale up, then settle, started from the first tween's completion.
    int settled = 0;
    Tweens::Scale(go, 1.2f, 0.25f).OnComplete([&] {
        Tweens::Scale(go, 0.9f, 0.25f).OnComplete([&] { ++settled; });
    });
    // A tween that kills itself and everything of its target from its own update.
    GameObject* other = w.CreateObject("Other");
    int otherCompleted = 0;
    Tweens::LocalMoveX(other, 10, 1).OnUpdate([&] {
        // Out-quad gives 1.9 at frame 6 and about 2.2 at frame 7, so the kill happens on frame 7,
        // inside the tween's own update. It also sends the Y tween to its end; the count is 1
        // because only the X tween has an OnComplete.
        if (other->localPosition.x > 2) Tweens::Kill(other, /*complete=*/true);
    }).OnComplete([&] { ++otherCompleted; });
    Tweens::LocalMoveY(other, 10, 1);
    Frames(15);
    // Exactly 1.2, so the settle tween started in this frame's callback has not moved yet.
    EXPECT_FLOAT_EQ(go->localScale.x, 1.2f);
    EXPECT_EQ(Tweens::Count(), 1);  // the settle tween
    EXPECT_EQ(otherCompleted, 1);
    EXPECT_FLOAT_EQ(other->localPosition.x, 10);
    EXPECT_FLOAT_EQ(other->localPosition.y, 10);
    // One frame more than the 15 that the settle tween lasts.
    Frames(16);
    EXPECT_FLOAT_EQ(go->localScale.x, 0.9f);
    EXPECT_EQ(settled, 1);
}

TEST_F(TweenTest, KillAllFromACallbackStopsTheRestOfTheFrame) {
    GameObject* other = w.CreateObject("Other");
    // Has no target and fires on frame 6, while the engine is in the middle of its pass over the
    // tweens.
    Tweens::Delay(nullptr, 0.1f).OnComplete([] { Tweens::KillAll(); });
    Tweens::LocalMoveX(other, 10, 1).SetEase(Ease::Linear);
    Frames(6);
    // Whether the move still advanced in the sixth frame is left open; the test asks that it stay
    // put from then on.
    float stoppedAt = other->localPosition.x;
    Frames(60);
    EXPECT_EQ(other->localPosition.x, stoppedAt);
    EXPECT_LT(stoppedAt, 10);
    EXPECT_EQ(Tweens::Count(), 0);
}

// ---- kinds -----------------------------------------------------------------------------------

TEST_F(TweenTest, SingleAxisTweensLeaveOtherAxesToEachOther) {
    go->setPosition({1, 2, 3});
    Tweens::MoveX(go, 10, 1);
    // Ends at frame 30 while the X tween runs on to 60. If the X tween wrote the whole position
    // from its own start, it would put y back to 2.
    Tweens::MoveY(go, -10, 0.5f);
    Frames(60);
    EXPECT_EQ(go->position(), (Vec3{10, -10, 3}));
}

TEST_F(TweenTest, WorldMoveUnderAMovedParent) {
    go->localPosition = {100, 0, 0};
    go->localScale = {2, 2, 1};
    GameObject* child = w.CreateObject("Child", go);
    // The target is in world space, so the tween has to go through the parent: (110 - 100) / 2 = 5
    // in local x.
    Tweens::Move(child, {110, 4, 0}, 0.5f);
    Frames(30);
    EXPECT_NEAR(child->position().x, 110, 1e-3f);
    EXPECT_NEAR(child->position().y, 4, 1e-3f);
    EXPECT_NEAR(child->localPosition.x, 5, 1e-3f);
}

TEST_F(TweenTest, RotationTakesTheShortWayUnlessAskedNotTo) {
    go->localEulerAngles = {0, 0, 350};
    // The short way from 350 to 10 is 20 degrees forward, so half-way stands at 360, which may
    // read as 0 or as just under 360.
    Tweens::Rotate(go, {0, 0, 10}, 1).SetEase(Ease::Linear);
    Frames(30);
    float z = go->eulerAngles().z;
    EXPECT_TRUE(z < 0.01f || z > 359.99f) << z;  // through 360, not through 180
    Frames(30);
    EXPECT_NEAR(go->eulerAngles().z, 10, 1e-3f);

    GameObject* spinner = w.CreateObject("Spinner");
    // The short way from 0 to 360 would be no turn at all. FastBeyond360 takes the angles as
    // given, and the local angle ends at 360 without being wrapped to 0.
    Tweens::LocalRotate(spinner, {0, 0, 360}, 1, RotateMode::FastBeyond360).SetEase(Ease::Linear);
    Frames(30);
    EXPECT_NEAR(spinner->localEulerAngles.z, 180, 1e-2f);
    Frames(30);
    EXPECT_NEAR(spinner->localEulerAngles.z, 360, 1e-3f);
}

TEST_F(TweenTest, JumpHopsAboveTheLineAndLandsOnTheTarget) {
    go->localPosition = {0, 0, 0};
    // A height of 3, two hops, one second: each hop takes 30 frames. At frame 15 the line from
    // start to end is at y = 2 * 0.25 = 0.5, and the hop adds its full 3.
    Tweens::LocalJump(go, {10, 2, 0}, 3, 2, 1).SetEase(Ease::Linear);
    Frames(15);  // top of the first hop
    EXPECT_NEAR(go->localPosition.x, 2.5f, 1e-3f);
    EXPECT_NEAR(go->localPosition.y, 0.5f + 3, 1e-3f);
    Frames(15);  // between the two hops: on the line
    EXPECT_NEAR(go->localPosition.y, 1, 1e-3f);
    Frames(30);
    EXPECT_EQ(go->localPosition, (Vec3{10, 2, 0}));
}

TEST_F(TweenTest, ColourFadeAndFillWriteThroughTheirComponents) {
    auto* img = go->AddComponent<FakeImage>();
    img->color = {0.2f, 0.4f, 0.6f, 1};
    Tweens::Fade(go, 0, 0.5f).SetEase(Ease::Linear);
    Tweens::Fill(go, 1, 0.5f).SetEase(Ease::Linear);
    Frames(15);
    img->color.r = 0.9f;  // someone else changes the colour: a fade writes only alpha
    Frames(15);
    EXPECT_EQ(img->color, (tt::Color{0.9f, 0.4f, 0.6f, 0}));
    EXPECT_FLOAT_EQ(img->fill, 1);

    // Given the component itself this time. It starts from the colour the fade left, (0.9, 0.4,
    // 0.6, 0), so half-way green is 0.2 and alpha 0.25.
    Tweens::Color(img, {1, 0, 0, 0.5f}, 0.5f).SetEase(Ease::Linear);
    Frames(15);
    EXPECT_NEAR(img->color.g, 0.2f, 1e-3f);
    EXPECT_NEAR(img->color.a, 0.25f, 1e-3f);
    Frames(15);
    EXPECT_EQ(img->color, (tt::Color{1, 0, 0, 0.5f}));
}

TEST_F(TweenTest, AnchoredMoveBothAxes) {
    auto* rect = go->AddComponent<FakeRect>();
    rect->pos = {494.45f, 161};
    Tweens::AnchorPos(go, {0, -200}, 0.5f);
    Frames(30);
    // Exact equality although the start is fractional: the last frame has to write the end value,
    // not a rounded sum.
    EXPECT_EQ(rect->pos, (Vec2{0, -200}));
}

TEST_F(TweenTest, MissingTargetsAreReportedAndGiveAnInertTween) {
    Tween& c = Tweens::Color(go, {1, 0, 0, 1}, 1);  // no colour component on go
    Tween& a = Tweens::AnchorPosX(go, 5, 1);
    Tween& m = Tweens::Move(nullptr, {1, 1, 0}, 1);
    EXPECT_FALSE(c.IsActive());
    EXPECT_FALSE(a.IsActive());
    EXPECT_FALSE(m.IsActive());
    int completed = 0;
    // An inert tween still takes the chained setters, so callers need not check the result; its
    // OnComplete is not called, even after the 2 s that delay and duration would take.
    m.SetDelay(1).OnComplete([&] { ++completed; });
    EXPECT_EQ(errors.size(), 3u);
    EXPECT_NE(errors[0].find("Target"), std::string::npos);
    EXPECT_EQ(Tweens::Count(), 0);
    Frames(120);
    EXPECT_EQ(completed, 0);
}

TEST_F(TweenTest, FromStartsAtTheValueAndReturns) {
    go->localScale = {1, 1, 1};
    // From swaps the ends: the given 0.1 becomes the start and the scale the object had, 1,
    // becomes the end.
    Tweens::ScaleX(go, 0.1f, 0.5f).From().SetEase(Ease::Linear);
    EXPECT_FLOAT_EQ(go->localScale.x, 0.1f);  // at once
    Frames(15);
    EXPECT_NEAR(go->localScale.x, 0.55f, 1e-3f);
    Frames(15);
    EXPECT_FLOAT_EQ(go->localScale.x, 1);
}

TEST_F(TweenTest, RelativeTargetIsAnOffsetFromTheStart) {
    go->localPosition = {3, 0, 0};
    // The delay ends at frame 6, after x was set to 4 at frame 3, so the offset gives 4 - 0.5 =
    // 3.5; measured from the value at creation it would be 2.5.
    Tweens::LocalMoveX(go, -0.5f, 0.2f).SetRelative().SetDelay(0.1f);
    Frames(3);
    go->localPosition.x = 4;  // read when the tween starts
    Frames(30);
    EXPECT_FLOAT_EQ(go->localPosition.x, 3.5f);
}

TEST_F(TweenTest, ValueAndDelayTweens) {
    std::vector<float> seen;
    int timer = 0;
    // Lasts three frames and hands over about 2.67, 3.33 and 4. The two frames after that must add
    // no further calls.
    Tweens::Value(2, 4, 0.05f, [&](float v) { seen.push_back(v); }).SetEase(Ease::Linear);
    Tweens::Delay(nullptr, 0.1f).OnComplete([&] { ++timer; });
    Frames(5);
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_NEAR(seen[0], 2 + 2 / 3.f, 1e-3f);
    EXPECT_FLOAT_EQ(seen[2], 4);
    EXPECT_EQ(timer, 0);
    Frames(1);
    EXPECT_EQ(timer, 1);
}

TEST_F(TweenTest, ResetKillsEverything) {
    Tweens::LocalMoveX(go, 1, 1);
    Tweens::Delay(nullptr, 1);
    ASSERT_NE(w.module<TweenEngine>(), nullptr);
    // Called directly on the world's engine module. No frame has run since the tweens were
    // created, so x must still be 0 at the end.
    w.module<TweenEngine>()->OnReset();
    EXPECT_EQ(Tweens::Count(), 0);
    Frames(60);
    EXPECT_EQ(go->localPosition.x, 0);
}

}  // namespace
