// Object tree, lifecycle order, timed sequences and weak references.
#include <gtest/gtest.h>

#include <limits>
#include <stdexcept>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/reflect/Reflect.h"
#include "engine/tween/Tween.h"

using namespace tt;

namespace {

// Hooks append in the order they run, so comparing this vector checks order as well as content. It
// is shared by the tests here and outlives each World, which is why SetUp clears it.
std::vector<std::string> g_log;

// Records every hook as "name:Hook".
class Recorder : public Component {
public:
    // Read at the moment a hook runs, so it has to be set before the object becomes active;
    // otherwise the entry reads ":Awake".
    std::string label;
    void Awake() override { g_log.push_back(label + ":Awake"); }
    void OnEnable() override { g_log.push_back(label + ":OnEnable"); }
    void Start() override { g_log.push_back(label + ":Start"); }
    void Update() override {
        g_log.push_back(label + ":Update");
        // Runs after the entry is logged, so a callback that throws or destroys something still
        // leaves its own Update in the log.
        if (onUpdate) onUpdate();
    }
    void LateUpdate() override { g_log.push_back(label + ":LateUpdate"); }
    void OnDisable() override { g_log.push_back(label + ":OnDisable"); }
    void OnDestroy() override { g_log.push_back(label + ":OnDestroy"); }
    std::function<void()> onUpdate;
};
TT_COMPONENT(Recorder);

// On an active object this logs Awake and OnEnable before it returns, so callers that don't want
// those entries call take() afterwards. The object is switched off and on again, which also ends
// sequences running on it; add the recorder before starting any.
Recorder* add(GameObject* go, const std::string& label) {
    // Labels must be known before Awake: build the object inactive, then show it.
    bool was = go->activeSelf();
    go->SetActive(false);
    auto* r = go->AddComponent<Recorder>();
    r->label = label;
    // Restores the earlier state instead of forcing true, so an object the test has hidden stays
    // hidden and its hooks stay unrun.
    go->SetActive(was);
    return r;
}

// Empties the log as it hands it over, so each expectation covers just the hooks since the
// previous call.
std::vector<std::string> take() {
    auto l = g_log;
    g_log.clear();
    return l;
}

// Frame counts in the tests follow from this step: 6 frames make 0.1 s and 30 frames make 0.5 s.
constexpr float kFrame = 1.f / 60.f;

// Each test gets a fresh World and an empty log. Tests that expect fixed frame numbers rely on the
// frame count starting from zero with that World.
struct CoreTest : ::testing::Test {
    void SetUp() override { g_log.clear(); }
    World world;
};

}  // namespace

TEST_F(CoreTest, ActivationRunsParentFirstAndStartBeforeFirstUpdate) {
    auto parentTree = std::make_unique<GameObject>("P");
    auto* p = parentTree.get();
    auto child = std::make_unique<GameObject>("C");
    auto* c = child.get();
    // These trees belong to no world yet, so AddComponent runs no hooks and the label can still be
    // set afterwards.
    p->AddComponent<Recorder>()->label = "P";
    c->AddComponent<Recorder>()->label = "C";
    world.Adopt(std::move(parentTree));
    // The second argument is the parent. Ownership moves into the world but the object itself
    // stays where it is, so the raw pointers p and c remain usable.
    auto* cAdopted = world.Adopt(std::move(child), p);
    EXPECT_EQ(cAdopted, c);
    // No Step has happened yet: Awake and OnEnable run during adoption, while Start waits for the
    // first frame.
    EXPECT_EQ((std::vector<std::string>{"P:Awake", "P:OnEnable", "C:Awake", "C:OnEnable"}), take());
    world.Step(kFrame);
    // Each phase covers the whole tree before the next begins, so C has started before P gets its
    // first Update.
    EXPECT_EQ((std::vector<std::string>{"P:Start", "C:Start", "P:Update", "C:Update", "P:LateUpdate", "C:LateUpdate"}),
              take());
    p->SetActive(false);
    EXPECT_EQ((std::vector<std::string>{"P:OnDisable", "C:OnDisable"}), take());
    // Hiding the parent leaves the child's own flag alone and changes only the combined state.
    // That is how the child comes back by itself when the parent is shown.
    EXPECT_FALSE(c->activeInHierarchy());
    EXPECT_TRUE(c->activeSelf());
    p->SetActive(true);
    // Awake and Start are once per component; showing the object again repeats OnEnable alone.
    EXPECT_EQ((std::vector<std::string>{"P:OnEnable", "C:OnEnable"}), take());
}

TEST_F(CoreTest, InactiveObjectAwakesOnlyWhenFirstShown) {
    auto* go = world.CreateObject("Hidden");
    // Must come before add(), which restores the state it finds. Were the object still active
    // here, add() would wake it.
    go->SetActive(false);
    add(go, "H");
    EXPECT_TRUE(take().empty());
    world.Step(kFrame);
    EXPECT_TRUE(take().empty());
    go->SetActive(true);
    EXPECT_EQ((std::vector<std::string>{"H:Awake", "H:OnEnable"}), take());
}

TEST_F(CoreTest, DestroyDuringUpdateIsDeferredToTheEndOfTheFrame) {
    auto* a = world.CreateObject("A");
    auto* b = world.CreateObject("B");
    auto* ra = add(a, "A");
    add(b, "B");
    Ref<GameObject> refB = b;
    world.Step(kFrame);
    take();
    // A was created first and updates first, so B is already marked when its turn comes. B:Update
    // in the log is therefore what proves the delay.
    ra->onUpdate = [&] { world.Destroy(b); };
    world.Step(kFrame);
    // B still updates this frame and is gone afterwards.
    EXPECT_EQ((std::vector<std::string>{"A:Update", "B:Update", "A:LateUpdate", "B:LateUpdate", "B:OnDisable",
                                        "B:OnDestroy"}),
              take());
    EXPECT_FALSE(refB);
    EXPECT_EQ(world.Find("B"), nullptr);
}

TEST_F(CoreTest, ComponentEnabledFlagAndDestroyImmediate) {
    auto* go = world.CreateObject("G");
    auto* r = add(go, "G");
    take();
    // Disabled before any Step, so Start is still owed. It is postponed, not lost, and runs in the
    // first frame after enabling.
    r->setEnabled(false);
    world.Step(kFrame);
    EXPECT_EQ((std::vector<std::string>{"G:OnDisable"}), take());  // no Start, no Update while disabled
    r->setEnabled(true);
    world.Step(kFrame);
    EXPECT_EQ((std::vector<std::string>{"G:OnEnable", "G:Start", "G:Update", "G:LateUpdate"}), take());
    Ref<Recorder> ref = r;
    // No Step follows: the hooks have run and the reference reads null by the time this call
    // returns.
    world.DestroyImmediate(go);
    EXPECT_FALSE(ref);
    EXPECT_EQ((std::vector<std::string>{"G:OnDisable", "G:OnDestroy"}), take());
}

namespace {
// An interface that sits after the Component part of its classes, so its address is not the
// component's: a lookup must hand out the interface's own address.
struct Loud {
    virtual ~Loud() = default;
    virtual int volume() const = 0;
};
// Holds two base parts at different addresses. Converting a Drum pointer to Loud shifts it, and a
// lookup that merely reinterpreted the component's address would call through the wrong table.
class Drum : public Component, public Loud {
public:
    int volume() const override { return 7; }
};
TT_COMPONENT(Drum);
// Returns a different volume from Drum, so the value read through Loud shows which object was
// found.
class BigDrum final : public Drum {
public:
    int volume() const override { return 9; }
};
TT_COMPONENT(BigDrum);
}  // namespace

TEST_F(CoreTest, LookupByTypeFindsBasesInterfacesAndSkipsTheDestroyedEveryTime) {
    auto* a = world.CreateObject("A");
    auto* rec = a->AddComponent<Recorder>();
    auto* big = a->AddComponent<BigDrum>();
    auto* b = world.CreateObject("B");
    auto* drum = b->AddComponent<Drum>();
    // The first lookups learn each class's answer, the later ones reuse it: both must agree.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        EXPECT_EQ(rec, a->GetComponent<Recorder>());
        EXPECT_EQ(big, a->GetComponent<Drum>());                           // a derived class
        EXPECT_EQ(static_cast<Loud*>(big), a->GetComponent<Loud>());       // an interface, cast across
        EXPECT_EQ(9, a->GetComponent<Loud>()->volume());
        EXPECT_EQ(static_cast<Loud*>(drum), b->GetComponent<Loud>());
        EXPECT_EQ(7, b->GetComponent<Loud>()->volume());
        EXPECT_EQ(nullptr, b->GetComponent<BigDrum>());                    // a base is not its derived class
        EXPECT_EQ(nullptr, b->GetComponent<Recorder>());
        // The list form must hand out the same shifted address as the single lookup.
        EXPECT_EQ((std::vector<Loud*>{static_cast<Loud*>(big)}), a->GetComponents<Loud>());
        EXPECT_EQ(static_cast<const Loud*>(drum), ComponentCast<Loud>(static_cast<const Component*>(drum)));
        // A component without the interface gives null, not a pointer that happens to be
        // convertible.
        EXPECT_EQ(nullptr, ComponentCast<Loud>(static_cast<Component*>(rec)));
    }
    // Only the component is destroyed, and no Step follows, so it is still in memory and merely
    // marked. The class's answer has been learned by now, so the mark has to be checked per
    // component on top of it.
    world.Destroy(big);
    EXPECT_EQ(nullptr, a->GetComponent<Loud>());  // marked for destruction: no longer found
    EXPECT_EQ(rec, a->GetComponent<Recorder>());
}

TEST_F(CoreTest, WeakReferencesReadNullAfterDestroyAndSlotReuse) {
    auto* go = world.CreateObject("X");
    Ref<GameObject> r = go;
    EXPECT_EQ(r.get(), go);
    world.Destroy(go);
    EXPECT_TRUE(r);  // until the end of the frame
    world.Step(kFrame);
    EXPECT_FALSE(r);
    auto* other = world.CreateObject("Y");  // likely reuses the slot
    // A reference that checked only whether its slot was occupied would come back to life here and
    // point at Y.
    EXPECT_FALSE(r);
    EXPECT_NE(r.get(), other);
}

TEST_F(CoreTest, FailingHookIsLoggedWithPathAndTheFrameGoesOn) {
    std::vector<std::string> lines;
    // The sink writes into a local vector by reference, so the old sink has to be back before this
    // test returns.
    auto old = Log::setSink([&](LogLevel, std::string_view l) { lines.emplace_back(l); });
    auto* root = world.CreateObject("Root");
    auto* kid = world.CreateObject("Kid", root);
    auto* bad = add(kid, "Bad");
    // Placed after Root, so its Update entry shows that the frame carried on past the exception.
    add(world.CreateObject("Other"), "Other");
    bad->onUpdate = [] { throw std::runtime_error("boom"); };
    world.Step(kFrame);
    // Restored ahead of the checks, because a failing ASSERT leaves the function at once and would
    // skip it.
    Log::setSink(old);
    auto l = take();
    EXPECT_NE(std::find(l.begin(), l.end(), "Other:Update"), l.end());
    // ASSERT rather than EXPECT, since the next line reads lines[0], which an empty vector doesn't
    // have.
    ASSERT_FALSE(lines.empty());
    EXPECT_NE(lines[0].find("Root/Kid Recorder.Update failed: boom"), std::string::npos) << lines[0];
}

TEST_F(CoreTest, SceneSwitchKeepsPersistentObjects) {
    // A two-scene source: A has index 0, B has index 1, and unknown names give -1 or an empty
    // string.
    struct Source : SceneSource {
        bool HasScene(const std::string& n) const override { return n == "A" || n == "B"; }
        std::string SceneNameAt(int i) const override { return i == 0 ? "A" : i == 1 ? "B" : ""; }
        int BuildIndexOf(const std::string& n) const override { return n == "A" ? 0 : n == "B" ? 1 : -1; }
        // Hands over detached trees. Their hooks run only once the world takes the scene in, so
        // the label set here is in time for Awake.
        bool Build(const std::string& n, Scene& s) override {
            auto go = std::make_unique<GameObject>("Root" + n);
            go->AddComponent<Recorder>()->label = n;
            s.roots.push_back(std::move(go));
            return true;
        }
    } src;
    world.SetSceneSource(&src);
    ASSERT_TRUE(world.LoadSceneImmediate("A"));
    auto* keep = world.CreateObject("Keeper");
    add(keep, "K");
    world.DontDestroyOnLoad(keep);
    take();
    // A weak reference, so the test can see A's root disappear without touching freed memory.
    Ref<GameObject> rootA = world.Find("RootA");
    // A switch asked for during Update happens at the end of the frame.
    auto* ra = world.Find("RootA")->GetComponent<Recorder>();
    ra->onUpdate = [&] { world.LoadScene("B"); };
    world.Step(kFrame);
    auto l = take();
    // The new scene wakes after the old one's last hooks. The log ends with OnEnable, not Start,
    // because B's Start belongs to the next frame.
    EXPECT_EQ(l.back(), "B:OnEnable");
    EXPECT_FALSE(rootA);
    EXPECT_EQ(world.activeScene().name, "B");
    EXPECT_EQ(world.activeScene().buildIndex, 1);
    EXPECT_NE(world.Find("Keeper"), nullptr);
    // The raw pointer is still valid here only because the object was made persistent before the
    // switch.
    EXPECT_TRUE(keep->persistent());
    EXPECT_FALSE(world.LoadScene("Nope"));  // logged; the scene stays
}

TEST_F(CoreTest, BackgroundLoadWaitsForActivationAtNinetyPercent) {
    struct Source : SceneSource {
        bool HasScene(const std::string& n) const override { return n == "A" || n == "B"; }
        std::string SceneNameAt(int) const override { return "A"; }
        int BuildIndexOf(const std::string&) const override { return 0; }
        bool Build(const std::string& n, Scene& s) override {
            s.roots.push_back(std::make_unique<GameObject>("Root" + n));
            return true;
        }
    } src;
    world.SetSceneSource(&src);
    world.LoadSceneImmediate("A");
    auto op = world.LoadSceneAsync("B");
    // Set before the first Step, so the load has no frame in which it could activate.
    op->allowSceneActivation = false;
    // More frames than the load needs; progress must stop at 0.9 and stay there, with A still the
    // active scene.
    for (int i = 0; i < 10; ++i) world.Step(kFrame);
    EXPECT_FLOAT_EQ(op->progress, 0.9f);
    EXPECT_FALSE(op->isDone);
    EXPECT_EQ(world.activeScene().name, "A");
    op->allowSceneActivation = true;
    // The load was already complete, so one frame after the permission is enough to switch.
    world.Step(kFrame);
    EXPECT_TRUE(op->isDone);
    EXPECT_EQ(world.activeScene().name, "B");
}

// ---- sequences

namespace {
class Seq : public Component {
public:
    std::vector<std::string> steps;
    // Each step notes the frame it ran in, so the test checks the timing of the waits and not just
    // their order.
    Sequence Timed() {
        steps.push_back("start");
        co_await Wait(0.5);
        steps.push_back("after 0.5 @" + std::to_string(Time::frameCount));
        co_await NextFrame();
        steps.push_back("next @" + std::to_string(Time::frameCount));
        // The parent resumes in the frame the child ends, with no extra frame between: both
        // entries carry the same number.
        co_await Child();
        steps.push_back("after child @" + std::to_string(Time::frameCount));
    }
    Sequence Child() {
        co_await Wait(0.1);
        steps.push_back("child @" + std::to_string(Time::frameCount));
    }
    // Has no end of its own and must be stopped from outside. The first tick comes after a wait,
    // so starting it records nothing.
    Sequence Forever() {
        for (;;) {
            co_await NextFrame();
            steps.push_back("tick");
        }
    }
    Sequence Throws() {
        // Waiting first makes the exception surface inside Step, where the scheduler handles it,
        // and not inside StartSequence.
        co_await NextFrame();
        throw std::runtime_error("bad step");
    }
};
TT_COMPONENT(Seq);
}  // namespace

TEST_F(CoreTest, SequenceWaitsNextFrameAndChildren) {
    auto* s = world.CreateObject("S")->AddComponent<Seq>();
    s->StartSequence(s->Timed());
    EXPECT_EQ(s->steps, std::vector<std::string>{"start"});  // runs at once up to the first wait
    // Goes well beyond the last expected frame, 37, so a step that ran twice would show up as an
    // extra entry.
    for (int i = 0; i < 60; ++i) world.Step(kFrame);
    // 0.5 s at 60 Hz is frame 30; the child waits 0.1 s (6 frames) from frame 31.
    EXPECT_EQ((std::vector<std::string>{"start", "after 0.5 @30", "next @31", "child @37", "after child @37"}), s->steps);
}

TEST_F(CoreTest, SequencesStopOnDeactivationAndStopAll) {
    auto* go = world.CreateObject("S");
    auto* s = go->AddComponent<Seq>();
    s->StartSequence(s->Forever());
    world.Step(kFrame);
    world.Step(kFrame);
    EXPECT_EQ(s->steps.size(), 2u);
    // Going inactive drops the sequence at once, even though the object is shown again before the
    // next frame.
    go->SetActive(false);
    go->SetActive(true);
    world.Step(kFrame);
    EXPECT_EQ(s->steps.size(), 2u);  // not resumed after reactivation
    s->StartSequence(s->Forever());
    s->setEnabled(false);  // a disabled component keeps its sequences
    world.Step(kFrame);
    EXPECT_EQ(s->steps.size(), 3u);
    s->StopAllSequences();
    world.Step(kFrame);
    EXPECT_EQ(s->steps.size(), 3u);
    // Stopped sequences leave the scheduler altogether; they are not kept there paused.
    EXPECT_EQ(world.scheduler().Count(), 0u);
    // Inactive objects cannot start sequences.
    go->SetActive(false);
    EXPECT_FALSE(s->StartSequence(s->Forever()));
}

TEST_F(CoreTest, DelayedCallsCancelAndJobsAddedDuringUpdateStartNextFrame) {
    auto* go = world.CreateObject("D");
    auto* r = add(go, "D");
    int calls = 0;
    r->Invoke([&] { ++calls; }, 0.1);
    // Adds 100 where the other call adds 1, so the total tells which of them ran.
    auto cancelled = r->Invoke([&] { calls += 100; }, 0.05);
    world.scheduler().Stop(cancelled);
    // Five frames are about 0.083 s: past the 0.05 s of the cancelled call, short of the 0.1 s of
    // the live one.
    for (int i = 0; i < 5; ++i) world.Step(kFrame);
    EXPECT_EQ(calls, 0);
    world.Step(kFrame);  // frame 6 = 0.1 s
    EXPECT_EQ(calls, 1);
    // A zero-delay call made during Update waits for the next frame.
    int late = 0;
    // The value of late is the state: 0 means nothing requested, -1 requested and waiting, and a
    // positive number is the frame the call ran in. Once it is non-zero no further call is made.
    r->onUpdate = [&] {
        if (!late) r->Invoke([&] { late = static_cast<int>(Time::frameCount); }, 0);
        if (!late) late = -1;
    };
    world.Step(kFrame);
    int frame = static_cast<int>(Time::frameCount);
    EXPECT_EQ(late, -1);
    world.Step(kFrame);
    EXPECT_EQ(late, frame + 1);
    r->Invoke([&] { calls += 10; }, 0.2);
    r->CancelInvoke();
    // Twenty frames are about 0.33 s, beyond the 0.2 s delay, so a call that survived CancelInvoke
    // would have added its 10.
    for (int i = 0; i < 20; ++i) world.Step(kFrame);
    EXPECT_EQ(calls, 1);
}

TEST_F(CoreTest, FailingSequenceEndsAndIsLogged) {
    std::vector<std::string> lines;
    auto old = Log::setSink([&](LogLevel, std::string_view l) { lines.emplace_back(l); });
    auto* s = world.CreateObject("Thrower")->AddComponent<Seq>();
    s->StartSequence(s->Throws());
    world.Step(kFrame);
    // A second frame shows that the failed sequence is not resumed or logged again.
    world.Step(kFrame);
    Log::setSink(old);
    EXPECT_EQ(world.scheduler().Count(), 0u);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("Thrower Seq"), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find("bad step"), std::string::npos);
}

TEST_F(CoreTest, TimeScaleSlowsGameWaitsNotRealtimeWaits) {
    auto* s = world.CreateObject("T")->AddComponent<Seq>();
    bool game = false, real = false;
    // A coroutine made from a lambda reads its captures through the lambda object, so the lambda
    // must outlive the sequence. Hence named locals and not temporaries passed to StartSequence.
    auto gameSeq = [&]() -> Sequence {
        co_await Wait(0.5);
        game = true;
    };
    auto realSeq = [&]() -> Sequence {
        co_await WaitRealtime(0.5);
        real = true;
    };
    Time::timeScale = 0.5f;
    s->StartSequence(gameSeq());
    s->StartSequence(realSeq());
    // 31 frames are about 0.52 s of real time but only 0.26 s of game time at half speed.
    for (int i = 0; i < 31; ++i) world.Step(kFrame);
    EXPECT_TRUE(real);
    EXPECT_FALSE(game);
    // 61 frames in total make about 0.51 s of game time. The one frame over 60 leaves room for
    // rounding in the sum of float steps.
    for (int i = 0; i < 30; ++i) world.Step(kFrame);
    EXPECT_TRUE(game);
}

// A frame loop that waits as long as SecondsUntilDue says (the window on a still screen) still
// meets every timed thing in the frame it is due, game time scaled or not.
TEST_F(CoreTest, SecondsUntilDueIsTheNextTimedMoment) {
    constexpr double kNever = std::numeric_limits<double>::infinity();
    auto* s = world.CreateObject("T")->AddComponent<Seq>();
    // Gets the component's Start out of the way; while one is pending the answer is 0.
    world.Step(kFrame);
    EXPECT_EQ(world.SecondsUntilDue(), kNever);
    s->StartSequence(s->Forever());  // looked at every frame, but timed by nothing
    EXPECT_EQ(world.SecondsUntilDue(), kNever);
    Time::timeScale = 0.5f;
    bool real = false;
    int calls = 0;
    auto realSeq = [&]() -> Sequence {
        co_await WaitRealtime(0.3);
        real = true;
    };
    s->StartSequence(realSeq());
    s->Invoke([&] { ++calls; }, 0.5);  // 0.5 s of game time: 1 s of the clock at half speed
    world.Destroy(world.CreateObject("Gone"), 2.0);
    // The smallest of three clock times: 0.3 s for the real-time wait, 1 s for the call, and 4 s
    // for the destroy (2 s of game time at half speed).
    EXPECT_NEAR(world.SecondsUntilDue(), 0.3, 1e-9);
    world.Step(static_cast<float>(world.SecondsUntilDue()));
    EXPECT_TRUE(real);
    EXPECT_EQ(calls, 0);
    // The 0.3 s step moved game time by 0.15 s, so 0.35 s of the call's delay is left, which takes
    // 0.7 s at half speed.
    EXPECT_NEAR(world.SecondsUntilDue(), 0.7, 1e-6);
    world.Step(static_cast<float>(world.SecondsUntilDue()));
    EXPECT_EQ(calls, 1);
    EXPECT_NEAR(world.SecondsUntilDue(), 3.0, 1e-5);  // the destroy: 1.5 s of game time left
    Time::timeScale = 1;
    // The same 1.5 s of game time now passes at full speed: the answer follows the current scale,
    // not the one in force when the destroy was asked for.
    EXPECT_NEAR(world.SecondsUntilDue(), 1.5, 1e-5);
    // A tween, even one waiting out its delay, may change something in any frame; so may a
    // start still to run.
    auto* moved = world.CreateObject("Moved");
    Tweens::Move(moved, {1, 0, 0}, 1).SetDelay(5);
    EXPECT_EQ(world.SecondsUntilDue(), 0);
    TweenEngine::current()->KillAll(false);
    EXPECT_NEAR(world.SecondsUntilDue(), 1.5, 1e-5);
    world.CreateObject("New")->AddComponent<Seq>();
    EXPECT_EQ(world.SecondsUntilDue(), 0);
}

namespace {
// Changes which objects belong to the scene from within the scene's own wake-up.
class GoesPersistent : public Component {
public:
    void Awake() override { World::current().DontDestroyOnLoad(gameObject()); }
};
TT_COMPONENT(GoesPersistent);
}  // namespace

TEST_F(CoreTest, ObjectMadePersistentWhileItsSceneWakesDoesNotSkipTheNext) {
    struct Source : SceneSource {
        bool HasScene(const std::string& n) const override { return n == "A"; }
        std::string SceneNameAt(int) const override { return "A"; }
        int BuildIndexOf(const std::string&) const override { return 0; }
        bool Build(const std::string&, Scene& s) override {
            // Has to be the first root. If it leaves the list while being woken, Next slides from
            // index 1 to 0, and a loop that simply counted on would pass it by.
            auto keeper = std::make_unique<GameObject>("Keeper");
            keeper->AddComponent<GoesPersistent>();
            s.roots.push_back(std::move(keeper));
            auto next = std::make_unique<GameObject>("Next");
            next->AddComponent<Recorder>()->label = "Next";
            s.roots.push_back(std::move(next));
            return true;
        }
    } src;
    world.SetSceneSource(&src);
    ASSERT_TRUE(world.LoadSceneImmediate("A"));
    EXPECT_TRUE(world.Find("Keeper")->persistent());
    EXPECT_TRUE(world.Find("Next")->activeInHierarchy());
    // Each hook once: Next is neither skipped nor woken twice. Keeper's component writes nothing
    // to this log.
    EXPECT_EQ((std::vector<std::string>{"Next:Awake", "Next:OnEnable"}), take());
}
