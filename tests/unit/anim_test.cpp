/*
 * Drives animators, skeleton animations and particle systems with fixed 1/60 s steps and compares
 * their state with values worked out from the JSON in each test. Controllers and skeletons are
 * parsed from text, added to their registries and handed to components or to a bare
 * AnimationState. The fixture owns a world with one object and collects warnings and errors, so a
 * test can also check what was complained about. Time advances only when a test asks for it, which
 * makes every expected position, event and completion a matter of counting frames.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/anim/Skeleton.h"
#include "engine/anim/SkeletonAnimation.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/reflect/Reflect.h"
#include "engine/render/Particles.h"
#include "engine/render/SpriteRenderer.h"

using namespace tt;

// Receives animation events.
struct AnimTestProbe : Component {
    // Calls in the order they arrived, with the argument where there is one.
    std::vector<std::string> calls;
    void Ping(const std::string& s) { calls.push_back("Ping:" + s); }
    void Pong() { calls.push_back("Pong"); }
    // The names given here are the ones a controller's events can call; an unregistered name is
    // refused when the controller is parsed.
    static void Reflect(Reflector<AnimTestProbe>& r) { r.op("Ping", &AnimTestProbe::Ping).op("Pong", &AnimTestProbe::Pong); }
};
// Registers the type by name, so that "AnimTestProbe.Ping" in JSON can be resolved.
TT_COMPONENT(AnimTestProbe);

namespace {

constexpr float kDt = 1 / 60.f;

class AnimTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Keeps everything above plain information. The sink refers to this fixture, so TearDown
        // has to put the old one back before the fixture is gone.
        previousSink_ = Log::setSink([this](LogLevel level, std::string_view line) {
            if (level != LogLevel::Info) log.emplace_back(line);
        });
    }
    void TearDown() override { Log::setSink(previousSink_); }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) w.Step(kDt);
    }
    // Rounds to the nearest whole frame, so 0.25 s is 15 frames. A time very near a boundary may
    // fall on either side of it, which is why the tests step clearly past the moments they check.
    void Seconds(float s) { Frames(static_cast<int>(std::lround(s * 60))); }

    // Parses, expects no errors and adds the result to the registry under its name. The returned
    // pointer refers to the registry's object, not to one the test owns, and is null when parsing
    // failed.
    const AnimatorController* Controller(const std::string& name, const std::string& json) {
        std::vector<std::string> errors;
        auto c = ParseAnimatorController(name, ParseJson(json), name, errors);
        // The streamed message is evaluated only when the expectation fails, so front() is not
        // called on an empty list.
        EXPECT_TRUE(errors.empty()) << errors.front();
        return c ? AnimatorControllers::Add(std::move(*c)) : nullptr;
    }
    const SkeletonData* Skeleton(const std::string& name, const std::string& json) {
        std::vector<std::string> errors;
        auto d = ParseSkeletonData(name, ParseJson(json), name, errors);
        EXPECT_TRUE(errors.empty()) << errors.front();
        return d ? Skeletons::Add(std::move(*d)) : nullptr;
    }
    bool Logged(const std::string& part) const {
        for (auto& l : log)
            if (l.find(part) != std::string::npos) return true;
        return false;
    }

    // Must stay above go: members are initialised in the order of declaration, and go is created
    // from this world.
    World w;
    GameObject* go = w.CreateObject("Card");
    std::vector<std::string> log;

private:
    Log::Sink previousSink_;
};

// ---- animator ------------------------------------------------------------------------------

const char* kCardCtrl = R"({
  "parameters": {"Press": "trigger", "Flag": "bool", "Mode": {"type": "int", "default": 0}},
  "default": "Idle",
  "states": {
    "Idle": {"length": 1.0, "loop": true},
    "Pressed": {"length": 0.5},
    "A": {"length": 1.0, "loop": true},
    "B": {"length": 1.0, "loop": true}
  },
  "transitions": [
    {"from": "any", "to": "Pressed", "conditions": [{"param": "Press"}], "canTransitionToSelf": false},
    {"from": "Pressed", "to": "Idle"},
    {"from": "Idle", "to": "A", "conditions": [{"param": "Mode", "op": "equals", "value": 2}]},
    {"from": "Idle", "to": "B", "conditions": [{"param": "Flag"}, {"param": "Mode", "op": "greater", "value": 3}]},
    {"from": "A", "to": "Idle", "conditions": [{"param": "Mode", "op": "notEqual", "value": 2}]},
    {"from": "B", "to": "Idle", "conditions": [{"param": "Flag", "value": false}]}
  ]})";

TEST_F(AnimTest, TriggerTakesTransitionOnceAndIsConsumed) {
    auto* a = go->AddComponent<Animator>();
    a->controller = Controller("CardCtrl", kCardCtrl);
    // Assigning the controller is enough to be in its default state; no step is needed first.
    EXPECT_EQ(a->CurrentStateName(), "Idle");

    a->SetTrigger("Press");
    Frames(1);
    EXPECT_TRUE(a->IsInState("Pressed"));
    EXPECT_FALSE(a->GetBool("Press")) << "the transition consumes its trigger";

    Frames(10);
    EXPECT_TRUE(a->IsInState("Pressed")) << "no re-entry: the trigger was used up";
    // Pressed lasts 0.5 s, or 30 frames. With the 10 already played this is well past its end,
    // where the transition without conditions leads back to Idle.
    Seconds(0.5f);
    EXPECT_EQ(a->CurrentStateName(), "Idle") << "exits at the end of the one-shot state";

    // A trigger no transition can use stays set until one can.
    a->SetTrigger("Press");
    // Pressed is entered by Play, not by the trigger. The only transition that uses Press may not
    // lead from Pressed to itself, so nothing consumes the trigger and it is still set a frame
    // later.
    a->Play("Pressed");
    Frames(1);
    EXPECT_TRUE(a->GetBool("Press"));
}

TEST_F(AnimTest, BoolAndIntConditions) {
    auto* a = go->AddComponent<Animator>();
    a->controller = Controller("CardCtrl", kCardCtrl);
    // The rows form one continuous run, each starting in the state the previous one left, so their
    // order matters. Mode 4 without the flag leaves A for Idle, since A needs mode 2. The flag
    // with mode 3 stays in Idle because "greater" is strict, and with mode 4 it reaches B.
    struct Case {
        bool flag;
        int mode;
        const char* expect;
    } cases[] = {
        {false, 0, "Idle"}, {false, 2, "A"}, {true, 2, "A"}, {false, 4, "Idle"},
        {true, 3, "Idle"},  {true, 4, "B"},  {false, 5, "Idle"} /* B leaves when the flag drops */,
    };
    for (auto& c : cases) {
        a->SetBool("Flag", c.flag);
        a->SetInteger("Mode", c.mode);
        Frames(2);  // one transition per frame: out of the old state, then into the new one
        EXPECT_EQ(a->CurrentStateName(), c.expect) << "flag " << c.flag << " mode " << c.mode;
    }
    EXPECT_EQ(a->GetInteger("Mode"), 5);
    // Setting an unknown parameter is logged and otherwise has no effect.
    a->SetInteger("Missing", 1);
    EXPECT_TRUE(Logged("no parameter \"Missing\""));
}

TEST_F(AnimTest, ExitTimeWaitsForTheLoopToPassIt) {
    auto* a = go->AddComponent<Animator>();
    a->controller = Controller("ExitCtrl", R"({
      "parameters": {"Go": "bool"},
      "states": {"Loop": {"length": 1, "loop": true}, "Once": {"length": 1}, "Next": {"length": 1, "loop": true}},
      "transitions": [
        {"from": "Loop", "to": "Next", "exitTime": 0.5, "conditions": [{"param": "Go"}]},
        {"from": "Once", "to": "Next", "exitTime": 0.5, "conditions": [{"param": "Go"}]}]})");
    // Passes the exit point at 0.5 while Go is still false, so that chance is missed.
    Seconds(0.6f);
    a->SetBool("Go", true);
    Seconds(0.8f);  // t = 1.4: the loop's exit point 0.5 is not passed again yet
    EXPECT_TRUE(a->IsInState("Loop"));
    // The exit point comes round again at t = 1.5, between the two checks. A looping state leaves
    // only at such a crossing, even though the condition has held since 0.6.
    Seconds(0.2f);  // t = 1.6
    EXPECT_TRUE(a->IsInState("Next"));

    // A one-shot state past its exit time leaves as soon as the condition holds.
    a->SetBool("Go", false);
    a->Play("Once");
    // At 0.7 the exit point is behind, and a one-shot state will not meet it again. It therefore
    // counts as reached from then on, and only Go is awaited.
    Seconds(0.7f);
    EXPECT_TRUE(a->IsInState("Once"));
    a->SetBool("Go", true);
    Frames(1);
    EXPECT_TRUE(a->IsInState("Next"));
}

// Each curve key is a time followed by its values. Halfway through, this gives a shift of 1 in x,
// scale factors 2 and 1.5, a turn of 45 degrees and half the alpha.
const char* kMoveCtrl = R"({
  "default": "Move",
  "states": {
    "Move": {"length": 1, "loop": true,
             "curves": {"position": [[0, 0, 0], [1, 2, 0]], "scale": [[0, 1, 1], [1, 3, 2]],
                        "rotation": [[0, 0], [1, 90]], "alpha": [[0, 1], [1, 0]]}},
    "Still": {"length": 1}},
  "transitions": []})";

TEST_F(AnimTest, CurvesMoveTheObjectRelativeToItsPose) {
    go->localPosition = {10, 5, 0};
    go->localScale = {2, 2, 1};
    auto* sr = go->AddComponent<SpriteRenderer>();
    auto* a = go->AddComponent<Animator>();
    a->controller = Controller("MoveCtrl", kMoveCtrl);
    Seconds(0.5f);
    // Positions are added and scales multiplied: x is 10 + 1 = 11, scale x is 2 * 2 = 4 and scale
    // y is 2 * 1.5 = 3.
    EXPECT_NEAR(go->localPosition.x, 11, 1e-3);
    EXPECT_NEAR(go->localPosition.y, 5, 1e-3);
    EXPECT_NEAR(go->localScale.x, 4, 1e-3);
    EXPECT_NEAR(go->localScale.y, 3, 1e-3);
    EXPECT_NEAR(go->localEulerAngles.z, 45, 1e-2);
    EXPECT_NEAR(sr->color.a, 0.5f, 1e-3);

    // Someone else moves the object: the animation keeps adding its offset to the new place.
    go->localPosition.x += 100;
    Seconds(0.25f);
    // The curve stands at 1.5 after 0.75 s, so x is 10 + 100 + 1.5. An animator that wrote
    // absolute positions would have thrown the 100 away.
    EXPECT_NEAR(go->localPosition.x, 111.5f, 1e-3);

    // A state without curves puts every property back.
    a->Play("Still");
    Frames(1);
    // Only the animation's own offset is taken back, and the 100 added from outside stays: 10 +
    // 100 = 110.
    EXPECT_NEAR(go->localPosition.x, 110, 1e-3);
    EXPECT_NEAR(go->localScale.x, 2, 1e-3);
    EXPECT_NEAR(go->localEulerAngles.z, 0, 1e-3);
    EXPECT_NEAR(sr->color.a, 1, 1e-3);
}

TEST_F(AnimTest, DisabledAnimatorIsFrozenAndHiddenObjectStartsOver) {
    auto* a = go->AddComponent<Animator>();
    a->controller = Controller("MoveCtrl", kMoveCtrl);
    Seconds(0.25f);
    // Taken before disabling, to compare both the pose and the clock with what they are after half
    // a second of standing still.
    float x = go->localPosition.x, t = a->stateTime();
    a->setEnabled(false);
    Seconds(0.5f);
    EXPECT_EQ(go->localPosition.x, x);
    EXPECT_EQ(a->stateTime(), t);
    a->setEnabled(true);
    Frames(1);
    EXPECT_NEAR(a->stateTime(), t + kDt, 1e-4) << "carries on where it stood";

    // Moves away from the default state first, so that finding Move again below proves a real
    // restart.
    a->Play("Still");
    go->SetActive(false);
    go->SetActive(true);
    EXPECT_EQ(a->CurrentStateName(), "Move");
    EXPECT_EQ(a->stateTime(), 0);
    // The restart happens inside SetActive, without a step, and the pose is back at the start of
    // the curve.
    EXPECT_NEAR(go->localPosition.x, 0, 1e-4);
}

TEST_F(AnimTest, PlayAndRebind) {
    auto* a = go->AddComponent<Animator>();
    a->controller = Controller("CardCtrl", kCardCtrl);
    a->Play("Pressed");
    EXPECT_TRUE(a->IsInState("Pressed"));
    Seconds(0.25f);
    a->Play("Pressed");
    // Play takes effect at once, before the next step, and goes back to the beginning even when
    // the state is already playing.
    EXPECT_EQ(a->normalizedTime(), 0) << "Play restarts the current state";

    a->Play("Nowhere");
    EXPECT_TRUE(Logged("controller \"CardCtrl\" has no state \"Nowhere\""));
    // An unknown state name leaves the current state running.
    EXPECT_TRUE(a->IsInState("Pressed"));

    // A value different from the default of 0, so that Rebind can be seen to reset parameters as
    // well as the state.
    a->SetInteger("Mode", 7);
    a->Rebind();
    EXPECT_EQ(a->CurrentStateName(), "Idle");
    EXPECT_EQ(a->GetInteger("Mode"), 0);
}

TEST_F(AnimTest, EventsCallOperationsOncePerLoop) {
    auto* probe = go->AddComponent<AnimTestProbe>();
    auto* a = go->AddComponent<Animator>();
    a->controller = Controller("EventCtrl", R"({
      "states": {"Talk": {"length": 1, "loop": true, "events": [
        {"time": 0, "call": "Pong"},
        {"time": 0.5, "call": "AnimTestProbe.Ping", "arg": "hello"}]}}})");
    // In 1.75 s the events fall at 0, 0.5, 1 and 1.5, which makes four calls. The one at time 0
    // fires on entering the state and again at each new loop. A call may name its component or,
    // like "Pong", leave it out.
    Seconds(1.75f);
    std::vector<std::string> want = {"Pong", "Ping:hello", "Pong", "Ping:hello"};
    EXPECT_EQ(probe->calls, want);

    // Reached through a binding by name, as scene data would.
    std::string err;
    ASSERT_TRUE(CallOperation(*go, "Animator.Play", Value("Talk"), nullptr, &err)) << err;
}

// Each row has one fault, including misspelt fields, which are refused and not ignored.
TEST_F(AnimTest, ControllerErrorsNameTheField) {
    struct Case {
        const char* json;
        const char* error;
    } cases[] = {
        {R"({"states": {}})", "states: a controller needs at least one state"},
        {R"({"states": {"A": {}}, "transitions": [{"from": "A", "to": "Z"}]})", "transitions[0].to: unknown state \"Z\""},
        {R"({"states": {"A": {}}, "transitions": [{"from": "A", "to": "A", "conditions": [{"param": "P"}]}]})",
         "conditions[0].param: unknown parameter \"P\""},
        {R"({"parameters": {"P": "bool"}, "states": {"A": {}}, "transitions": [{"from": "A", "to": "A", "conditions": [{"param": "P", "op": "greater", "value": 1}]}]})",
         "conditions[0].op: \"greater\" does not apply"},
        {R"({"states": {"A": {"curves": {"colour": []}}}})", "states.A.curves.colour: unknown property"},
        {R"({"states": {"A": {"events": [{"time": 0, "call": "AnimTestProbe.Nope"}]}}})",
         "events[0].call: component AnimTestProbe has no operation \"Nope\""},
        {R"({"states": {"A": {"lenght": 1}}})", "states.A.lenght: unknown field"},
        {R"({"parameters": {"P": "string"}, "states": {"A": {}}})", "parameters.P: expected"},
    };
    for (auto& c : cases) {
        std::vector<std::string> errors;
        EXPECT_FALSE(ParseAnimatorController("Bad", ParseJson(c.json), "ctrl.json", errors)) << c.json;
        ASSERT_FALSE(errors.empty()) << c.json;
        // Checks the first error, so the fault in the row must also be the first one reported.
        EXPECT_NE(errors.front().find(c.error), std::string::npos) << errors.front();
        // An rfind that may only match at position 0 is a test for the beginning: every message
        // starts with the source name that was passed in.
        EXPECT_EQ(errors.front().rfind("ctrl.json", 0), 0u) << errors.front();
    }
}

// ---- skeleton ------------------------------------------------------------------------------

const char* kDancer = R"({"sprite": "dancer", "animations": [
  {"name": "default", "duration": 1},
  {"name": "walk", "duration": 1.0, "motion": "hop"},
  {"name": "jump", "duration": 0.5, "motion": "bob",
   "events": [{"time": 0.25, "name": "voice", "string": "yay", "int": 3}]},
  {"name": "spin", "duration": 2.0, "motion": "spin", "cycles": 1}]})";

TEST_F(AnimTest, CompletionHandlersRunInAttachOrderThenStateWide) {
    // An AnimationState works without an object or a world; the test advances it by calling Update
    // itself.
    AnimationState state(Skeleton("Dancer", kDancer));
    std::vector<std::string> order;
    TrackEntry* e = state.SetAnimation(0, "jump", false);
    ASSERT_NE(e, nullptr);
    // Added before the handlers of the entry, yet called after them: the entry's own handlers come
    // first whatever the order of adding.
    state.Complete.Add([&](TrackEntry* t) { order.push_back("state:" + t->animationName()); });
    // The handlers replace the track while its completion is still being announced. The remaining
    // handlers must run all the same, so the entry has to stay valid until the last of them is
    // done.
    e->AddComplete([&](TrackEntry*) { order.push_back("first"); state.SetAnimation(0, "walk", true); });
    e->AddComplete([&](TrackEntry*) { order.push_back("second"); state.SetAnimation(0, "spin", true); });
    e->AddComplete([&](TrackEntry*) { order.push_back("third"); });
    // 40 frames are about 0.67 s, past jump's 0.5 s. The spin started then lasts 2 s and adds no
    // completion of its own.
    for (int i = 0; i < 40; ++i) state.Update(kDt);
    std::vector<std::string> want = {"first", "second", "third", "state:jump"};
    EXPECT_EQ(order, want);
    EXPECT_EQ(state.GetCurrent(0)->animationName(), "spin") << "the later handler's animation wins";
}

TEST_F(AnimTest, LoopingEntryCompletesAtEveryLoopEndWithItsEvents) {
    AnimationState state(Skeleton("Dancer", kDancer));
    std::vector<std::string> seen;
    state.Event.Add([&](TrackEntry*, const SkeletonEvent& ev) { seen.push_back(ev.name + ":" + ev.stringValue); });
    TrackEntry* e = state.SetAnimation(0, "jump", true);
    // Multiplying by 4 turns the loop ends 0.5, 1 and 1.5 into 2, 4 and 6, and rounding hides an
    // overshoot of a frame. The growing numbers also show that trackTime keeps counting across
    // loops.
    e->AddComplete([&](TrackEntry* t) { seen.push_back("complete@" + std::to_string(std::lround(t->trackTime() * 4))); });
    for (int i = 0; i < 96; ++i) state.Update(kDt);  // 1.6 s: three loops of 0.5 s
    std::vector<std::string> want = {"voice:yay", "complete@2", "voice:yay", "complete@4", "voice:yay", "complete@6"};
    EXPECT_EQ(seen, want);
}

// A replaced entry gets Interrupt and then End, but not Complete, so code that waits for
// completion must not rely on it when the track can be taken over.
TEST_F(AnimTest, ReplacedEntryNeverCompletes) {
    AnimationState state(Skeleton("Dancer", kDancer));
    std::vector<std::string> seen;
    TrackEntry* walk = state.SetAnimation(0, "walk", false);
    walk->AddComplete([&](TrackEntry*) { seen.push_back("walk complete"); });
    walk->Interrupt.Add([&](TrackEntry*) { seen.push_back("walk interrupted"); });
    walk->End.Add([&](TrackEntry*) { seen.push_back("walk ended"); });
    state.Complete.Add([&](TrackEntry* t) { seen.push_back("state complete " + t->animationName()); });
    // A Ref turns empty when its target is destroyed, so it can be tested later where the raw
    // pointer could not.
    Ref<TrackEntry> ref(walk);
    for (int i = 0; i < 30; ++i) state.Update(kDt);
    state.SetAnimation(0, "spin", false);
    // Walk was stopped at 0.5 s of its 1 s, so this second covers the moment it would have
    // completed. Spin lasts 2 s and stays silent.
    for (int i = 0; i < 60; ++i) state.Update(kDt);  // past the end walk would have had
    std::vector<std::string> want = {"walk interrupted", "walk ended"};
    EXPECT_EQ(seen, want);
    EXPECT_FALSE(ref) << "a replaced entry is gone after the next update";

    // Replaced by its own completion handler inside one long frame spanning several loops.
    int loops = 0;
    state.SetAnimation(0, "jump", true)->AddComplete([&](TrackEntry*) {
        ++loops;
        state.SetAnimation(0, "spin", true);
    });
    // One update of 1.6 s spans three ends of the 0.5 s loop. The handler replaces the entry at
    // the first, and the other two must not be reported for an entry that is no longer current.
    state.Update(1.6f);
    EXPECT_EQ(loops, 1);
}

TEST_F(AnimTest, ChainHandlerReRegisteringItselfRunsOncePerCompletion) {
    AnimationState state(Skeleton("Dancer", kDancer));
    int owner = 0, runs = 0;
    // A named std::function, because a lambda cannot refer to itself. The handler captures it by
    // reference, so it must stay alive for as long as the state may call it.
    std::function<void(TrackEntry*)> chain = [&](TrackEntry*) {
        ++runs;
        // Handlers are identified by owner and name. Removing before adding keeps a single
        // registration, even though this runs while the list is being called.
        state.Complete.Remove(&owner, "chain");
        state.SetAnimation(0, "jump", false);
        state.Complete.Add(&owner, "chain", chain);
    };
    // Registered twice in a row, as a double press would: the second replaces the first.
    for (int i = 0; i < 2; ++i) {
        state.Complete.Remove(&owner, "chain");
        state.Complete.Add(&owner, "chain", chain);
    }
    state.SetAnimation(0, "jump", false);
    // 64 frames are about 1.07 s, enough for two plays of 0.5 s but not a third. A doubled
    // registration would raise runs above 2.
    for (int i = 0; i < 64; ++i) state.Update(kDt);  // just past two 0.5 s plays
    EXPECT_EQ(runs, 2);
    EXPECT_EQ(state.Complete.Count(&owner, "chain"), 1);
}

TEST_F(AnimTest, TimeScaleZeroFreezesAndUnknownAnimationIsAnError) {
    auto* sk = go->AddComponent<SkeletonAnimation>();
    sk->skeletonData = Skeleton("Dancer", kDancer);
    sk->AnimationName = "walk";
    sk->Initialize();
    int completions = 0;
    // Attached after Initialize has started the animation, and counts each end of the looping
    // walk.
    sk->state().Complete.Add([&](TrackEntry*) { ++completions; });
    Seconds(0.25f);
    float t = sk->state().GetCurrent(0)->trackTime();
    Vec2 offset = sk->renderOffset;
    EXPECT_GT(offset.y, 0.1f) << "a hop lifts the drawing";
    EXPECT_EQ(go->localPosition, Vec3(0, 0, 0)) << "the motion stays out of the transform";

    // Two seconds at time scale 0 would otherwise contain two ends of the 1 s walk, so the
    // unchanged count is meaningful.
    sk->timeScale = 0;
    Seconds(2);
    EXPECT_EQ(sk->state().GetCurrent(0)->trackTime(), t);
    EXPECT_EQ(sk->renderOffset, offset);
    EXPECT_EQ(completions, 0);
    sk->timeScale = 1;
    // Carries on from 0.25 s to 1.05 s, which passes the end at 1 s exactly once.
    Seconds(0.8f);
    EXPECT_EQ(completions, 1);

    // An unknown name returns null and leaves walk playing, so callers must check the result
    // before attaching handlers to it.
    EXPECT_EQ(sk->state().SetAnimation(0, "moonwalk", true), nullptr);
    EXPECT_TRUE(Logged("skeleton \"Dancer\" has no animation \"moonwalk\""));
    EXPECT_EQ(sk->CurrentAnimationName(), "walk");
    EXPECT_TRUE(sk->HasAnimation("spin"));
    EXPECT_EQ(sk->data()->AnimationNames().size(), 4u);
}

TEST_F(AnimTest, StartingAnimationPlaysWhenTheObjectFirstBecomesActive) {
    // Built outside the world so that all fields are set before the object first becomes active in
    // Adopt.
    auto tree = std::make_unique<GameObject>("Mascot");
    auto* sk = tree->AddComponent<SkeletonGraphic>();
    sk->skeletonData = Skeleton("Dancer", kDancer);
    sk->AnimationName = "spin";
    sk->loop = false;
    GameObject* mascot = w.Adopt(std::move(tree));
    // The animation is already set when Adopt returns, before any step.
    ASSERT_NE(sk->state().GetCurrent(0), nullptr);
    EXPECT_EQ(sk->CurrentAnimationName(), "spin");
    EXPECT_FALSE(sk->state().GetCurrent(0)->loop);
    Seconds(0.5f);
    // One turn takes 2 s, so 0.5 s is a quarter of it, and clockwise is negative: -90 degrees.
    EXPECT_NEAR(sk->renderRotation, -90, 1) << "a quarter of the way through one clockwise turn";
    mascot->SetActive(false);
    Seconds(1);
    EXPECT_NEAR(sk->state().GetCurrent(0)->trackTime(), 0.5f, 1e-3) << "hidden: holds";
}

TEST_F(AnimTest, SkeletonErrorsNameTheField) {
    std::vector<std::string> errors;
    EXPECT_FALSE(ParseSkeletonData("Bad", ParseJson(R"({"animations": [{"name": "a", "motion": "moonwalk"}]})"),
                                   "sk.json", errors));
    // Exactly one error: the missing sprite and duration are not complaints. The message gives the
    // entry's index and its name.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("animations[0] (a).motion: unknown motion \"moonwalk\""), std::string::npos) << errors[0];
}

// ---- particles -----------------------------------------------------------------------------

TEST_F(AnimTest, BurstEmitsAndParticlesDieAfterTheirLifetime) {
    auto* ps = go->AddComponent<ParticleSystem>();  // already playing (on awake)
    // The system started with default settings when it was added, so it is stopped and emptied
    // before the settings under test are put in.
    ps->Stop();
    ps->Clear();
    EXPECT_FALSE(ps->isPlaying());
    ps->loop = false;
    ps->duration = 0.2f;
    ps->rate = 0;
    ps->burst = 12;
    ps->lifetime = 0.5f;
    // No variation, so all particles share the lifetime of 0.5 s and die together.
    ps->randomness = 0;
    ps->maxParticles = 10;
    ps->Play();
    // The burst comes out inside Play, without a step. Twelve were asked for and ten are kept.
    EXPECT_EQ(ps->particleCount(), 10) << "capped at maxParticles";
    Seconds(0.25f);
    EXPECT_EQ(ps->particleCount(), 10);
    // At 0.25 s the duration of 0.2 s is over, but the system counts as playing while particles
    // are still alive.
    EXPECT_TRUE(ps->isPlaying());
    // Brings the total to 0.55 s, just past the lifetime.
    Seconds(0.3f);
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_FALSE(ps->isPlaying()) << "a one-shot system stops once its particles are gone";
}

TEST_F(AnimTest, ParticlesRepeatWithTheSeedAndStopKeepsTheLiving) {
    auto run = [&](std::vector<Particle>& out) {
        // Seeding inside the run gives both runs the same sequence of random numbers; seeding once
        // outside would let the second continue where the first stopped.
        Random::Seed(7);
        GameObject* g = w.CreateObject("Sparkles");
        auto* ps = g->AddComponent<ParticleSystem>();  // plays on awake
        ps->rate = 30;
        Seconds(0.5f);
        out = ps->particles();
        ps->Stop();
        EXPECT_FALSE(ps->isEmitting());
        size_t alive = ps->particles().size();
        Frames(1);
        EXPECT_EQ(ps->particles().size(), alive) << "nothing new, nothing died within a frame";
        // Removed at once, so the first run's system is gone before the second run starts and
        // cannot draw numbers from the shared generator.
        w.DestroyImmediate(g);
    };
    std::vector<Particle> a, b;
    run(a);
    run(b);
    // 30 a second for 0.5 s makes 15. This assertion and the next guard the loop, which indexes
    // both lists.
    ASSERT_EQ(a.size(), 15u);
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i) EXPECT_EQ(a[i].position, b[i].position);
}

}  // namespace
