// The parental gate and its touch queries: which collider a single fresh tap lands on, the
// addition question (its sum range and its outcomes with the reason), the guarded-action entry
// point other screens use for the store page, the two-finger hold, and the grown-ups' panel
// (child lock, about pages, links). Gate and panel come from the shipped templates.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/Synth.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider2D.h"
#include "engine/platform/Analytics.h"
#include "engine/platform/Platform.h"
#include "engine/platform/SettingsStore.h"
#include "engine/render/Camera.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Content.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UI.h"
#include "kit/Utility.h"
#include "parental/AboutPanel.h"
#include "parental/AdditionParentalPanel.h"
#include "parental/AdditionParentalPanel1.h"
#include "parental/ButtonClicked.h"
#include "parental/ChildLockBtns.h"
#include "parental/ToucParental.h"
#include "parental/parentControlBlock.h"
#include "shell/soundref.h"
#include "app_fixture.h"

using namespace tt;

namespace {


// The base of the fixtures below. It sets up the shipped content, a main camera and an event
// system, and offers three kinds of helpers: simulated fingers in screen pixels, colliders in
// world units, and readers that turn the recorded analytics, platform calls and audio events into
// plain lists to compare.
struct ParentalTest : apptest::AppTest {
    // Gives each finger press its own device id, so a later press is not taken for a finger that
    // is already down. Up() needs the id that Down() returned.
    int64_t nextDevice = 1;

    void SetUp() override {
        AppTest::SetUp();
        LoadShippedContent();
        // A fixed seed makes the random questions the same on each run, so a failure can be
        // repeated.
        Random::Seed(11);
        GameObject* cam = world.CreateObject("Main Camera");
        cam->tag = "MainCamera";
        cam->localPosition = {0, 0, -10};
        cam->AddComponent<Camera>();  // size 5: 108 pixels per world unit on 1080
        world.CreateObject("EventSystem")->AddComponent<EventSystem>();
    }

    // ---- touches, in screen pixels
    int64_t Down(Vec2 p, int finger = -1) {
        int64_t d = nextDevice++;
        Input::FingerDown(d, p, finger);
        return d;
    }
    // Leaving out the position lifts the finger at (0, 0), which suits tests that do not care
    // where it ends.
    void Up(int64_t d, Vec2 p = {}) { Input::FingerUp(d, p); }
    // The frame between press and lift is needed: queries answer in the frame a finger lands, so a
    // press lifted before a frame ran might go unseen. The second frame lets the lift be handled
    // before the caller goes on.
    void Tap(Vec2 p) {
        int64_t d = Down(p);
        Frames(1);
        Up(d, p);
        Frames(1);
    }
    // Needs a laid-out object, so tests run a frame after showing one. A missing object is
    // reported as a failure, but the test carries on with a default point.
    Vec2 ScreenOf(GameObject* go) {
        Vec2 p;
        EXPECT_TRUE(go && UI::ScreenPointOf(*go, p)) << (go ? go->path() : "null");
        return p;
    }
    Vec2 ScreenOfWorld(Vec2 w) {
        Vec3 s = Camera::main()->WorldToScreenPoint({w.x, w.y, 0});
        return {s.x, s.y};
    }

    // ---- world colliders
    BoxCollider2D* Box(const char* name, Vec3 pos, Vec2 size = {2, 2}) {
        GameObject* go = world.CreateObject(name);
        go->localPosition = pos;
        auto* b = go->AddComponent<BoxCollider2D>();
        b->size = size;
        return b;
    }

    // ---- analytics
    std::vector<std::vector<std::pair<std::string, std::string>>> Closed() const {
        // Keeps the parameters in the order they were logged, reason at index 0 and result at
        // index 1. Several tests read [1].second and depend on that order.
        std::vector<std::vector<std::pair<std::string, std::string>>> out;
        for (auto& e : Analytics::Events())
            if (e.name == "ParentsPopupClosed") out.push_back(e.params);
        return out;
    }
    std::vector<std::string> Links() const {
        std::vector<std::string> out;
        for (auto& c : Platform::Calls())
            if (c.what == "link") out.push_back(c.arg);
        return out;
    }
    std::vector<std::string> Played() const {
        std::vector<std::string> out;
        for (auto& e : audio.Events()) out.push_back(e.clip);
        return out;
    }
};

// ============================================================== touch queries

TEST_F(ParentalTest, ClickCountsOneFingerOnlyInTheFrameItLands) {
    BoxCollider2D* box = Box("Target", {0, 0, 0});
    Vec2 p = ScreenOfWorld({0, 0});
    std::vector<bool> answers;
    // Asks once per call and keeps the answer, so the three moments of one touch can be compared
    // as a single list.
    auto probe = [&] { answers.push_back(Utility::isClicked_2D(box)); };

    int64_t d = Down(p);
    Frames(1);
    probe();  // landed
    Frames(1);
    probe();  // held still
    Up(d, p);
    Frames(1);
    probe();  // lifted
    EXPECT_EQ(answers, (std::vector<bool>{true, false, false}));
    // The shared status holds the answer of the latest query, here the one after the lift.
    EXPECT_FALSE(Utility::status);

    // Beside the collider, and with a second finger landing on it while another is down.
    d = Down(ScreenOfWorld({4, 0}));
    Frames(1);
    EXPECT_FALSE(Utility::isClicked_2D(box));
    // This finger lands afresh right on the box, which alone would count as a click. The first
    // finger is still down elsewhere, and two touches at once rule it out.
    Down(p);
    Frames(1);
    EXPECT_EQ(Input::touchCount(), 2);
    EXPECT_FALSE(Utility::isClicked_2D(box));
    EXPECT_FALSE(Utility::isTouched());
}

// The touched point, x 0.2, lies inside the three boxes, which sit at z -3, -1 and 2. Without a
// layer mask there is a single winner, the one at -3. With a mask, boxes on other layers drop out
// first and the lowest z among the rest wins, so Front answers on layer 0.
TEST_F(ParentalTest, OverlappingCollidersAnswerWithTheLowestZ) {
    BoxCollider2D* front = Box("Front", {0, 0, -1});
    BoxCollider2D* back = Box("Back", {0.5f, 0, 2});
    BoxCollider2D* other = Box("OnOtherLayer", {0, 0, -3});
    other->gameObject()->layer = 8;
    Down(ScreenOfWorld({0.2f, 0}));
    Frames(1);
    EXPECT_FALSE(Utility::isClicked_2D(back));
    EXPECT_FALSE(Utility::isClicked_2D(front));  // the one on layer 8 is nearer still
    EXPECT_TRUE(Utility::isClicked_2D(other));
    EXPECT_TRUE(Utility::isClicked_2Dlayer(front, 1 << 0));
    EXPECT_FALSE(Utility::isClicked_2Dlayer(back, 1 << 0));
    EXPECT_TRUE(Utility::status == Utility::isClicked_2Dlayer(other, 1 << 8));
}

TEST_F(ParentalTest, OverlayCanvasCollidersAreHitInScreenPixelsAboveTheWorld) {
    // At 20 by 20 units this box is wider and taller than the view, which is 10 units high and
    // about 17.8 wide. Wherever the overlay button does not cover the screen, a point on it must
    // hit this box.
    BoxCollider2D* behind = Box("WorldBox", {0, 0, -5}, {20, 20});
    GameObject* canvasGo = world.CreateObject("Overlay");
    canvasGo->AddComponent<Canvas>();  // overlay
    GameObject* btn = world.CreateObject("Btn", canvasGo);
    auto* rt = btn->AddComponent<RectTransform>();
    rt->sizeDelta = {200, 200};
    rt->setAnchoredPosition({300, 0});
    auto* uiBox = btn->AddComponent<BoxCollider2D>();
    uiBox->size = {200, 200};
    Frames(1);  // layout

    Vec2 onBtn = ScreenOf(btn);
    // The button is anchored 300 pixels right of the screen's centre, and 960 is half of the 1920
    // width. One canvas unit is one pixel here.
    EXPECT_NEAR(onBtn.x, 960 + 300, 1e-3);
    EXPECT_EQ(Utility::ColliderAtScreenPoint(onBtn), uiBox);
    // 400 pixels to the left is well beyond the button's half width of 100, so the world box
    // behind it answers. The point after that lies outside both and gives null.
    EXPECT_EQ(Utility::ColliderAtScreenPoint({onBtn.x - 400, onBtn.y}), behind);
    EXPECT_EQ(Utility::ColliderAtScreenPoint({5000, 5000}), nullptr);
}

TEST_F(ParentalTest, PositionOfTheSingleTouchIsKeptAfterItLifts) {
    EXPECT_EQ(Utility::getPositionVector2(), (Vec2{0, 0}));
    Vec2 p = ScreenOfWorld({2, -1});
    int64_t d = Down(p);
    Frames(1);
    // The same touch is read in two units: touchPosition() in screen pixels with z 0,
    // getPositionVector2() in world units, here (2, -1).
    EXPECT_EQ(Utility::touchPosition(), (Vec3{p.x, p.y, 0}));
    Vec2 w = Utility::getPositionVector2();
    EXPECT_NEAR(w.x, 2, 1e-4);
    EXPECT_NEAR(w.y, -1, 1e-4);
    EXPECT_EQ(Utility::getTouched_Phase2D(0), TouchPhase::Began);
    EXPECT_EQ(Utility::touchPhase, TouchPhase::Began);
    Up(d, p);
    Frames(2);
    EXPECT_EQ(Input::touchCount(), 0);
    // With no finger down the last position remains, while the movement reads as zero. Callers
    // cannot tell from the position alone whether a touch is still there.
    EXPECT_NEAR(Utility::getPositionVector2().x, 2, 1e-4);
    EXPECT_EQ(Utility::getDeltaPositionVector2(), (Vec2{0, 0}));
}

TEST_F(ParentalTest, OverlapAreaUsesTheColliderHalfSizeAroundItsObject) {
    BoxCollider2D* probe = Box("Probe", {0, 0, 0}, {2, 2});
    probe->gameObject()->layer = 9;
    BoxCollider2D* near = Box("Near", {1.8f, 0, 0}, {1, 1});  // reaches x 1.3, inside the box to x 1
    near->gameObject()->layer = 10;
    Box("Far", {3, 0, 0}, {1, 1})->gameObject()->layer = 10;
    EXPECT_EQ(Utility::getCollider2DFromOverlapArea(probe, 1 << 10), nullptr);
    near->gameObject()->localPosition = {1.4f, 0, 0};
    EXPECT_EQ(Utility::getCollider2DFromOverlapArea(probe, 1 << 10), near);
    // The probe's own collider is not left out of the search, so a mask that includes its layer
    // can return the probe itself. Callers need a mask without it to find others.
    EXPECT_EQ(Utility::getCollider2DFromOverlapArea(probe, 1 << 9), probe);
}

// ============================================================== the addition gate

struct ParentalGateTest : ParentalTest {
    GameObject* gate = nullptr;
    AdditionParentalPanel* panel = nullptr;
    GameObject* guarded = nullptr;
    GameObject* aboutButton = nullptr;

    void SetUp() override {
        ParentalTest::SetUp();
        // Starts hidden, so finding it active later shows that a right answer opened it.
        guarded = world.CreateObject("Guarded");
        guarded->SetActive(false);
        aboutButton = world.CreateObject("AboutButton");
        gate = content.Instantiate("Parental/AdditionGate");
        ASSERT_NE(gate, nullptr);
        EXPECT_FALSE(gate->activeSelf());  // the template waits hidden
        panel = gate->GetComponent<AdditionParentalPanel>();
        ASSERT_NE(panel, nullptr);
        // The gate shows activeObject after a right answer. It hides off_obj while open and shows
        // it again on closing.
        panel->activeObject = guarded;
        panel->off_obj = aboutButton;
        panel->DeativeWrong = nullptr;  // stays answered, as a gate whose own object is not named
    }
    // As the category screen's about button opens it.
    void Open(const char* reason = "SettingPanel") {
        // A null reason writes nothing and leaves the stored setting as it was, which is how the
        // table below covers an opener that gives none.
        if (reason) SettingsStore::SetString("ParentalReason", reason);
        gate->SetActive(true);
        Frames(1);  // layout
    }
    GameObject* NumberButton(int n) { return gate->Find("Card/Buttons/Btn" + std::to_string(n)); }
    void TapNumber(int n) { Tap(ScreenOf(NumberButton(n))); }
    // Sums run from 2 to 10, so the next number up serves as a wrong answer, 7 giving 8, except at
    // 10, where 9 is used. The result is thus a number from 3 to 10 that differs from the answer.
    int WrongNumber() { return panel->answer == 10 ? 9 : panel->answer + 1; }
    const Sprite* Look(int n) { return NumberButton(n)->GetComponent<UIImage>()->sprite; }
};

TEST_F(ParentalGateTest, EveryOpeningDrawsASumFromTwoToTenShownOnTheTwoNumbers) {
    std::set<int> sums;
    // Reads the displayed number back from its picture: the sprite at index k stands for k + 1. A
    // picture that is not in the list gives -1, which the lower bound checks catch.
    auto shown = [&](const char* which) {
        const Sprite* s = gate->Find(std::string("Card/Question/") + which)->GetComponent<UIImage>()->sprite;
        for (size_t k = 0; k < panel->imges.size(); ++k)
            if (panel->imges[k] == s) return static_cast<int>(k) + 1;
        return -1;
    };
    // Switching the gate on is enough to draw a new question, so no frames are run. The left
    // number is 1 to 6 and the right 1 to 4, which makes 24 pairs; the sum 10 comes from 6 + 4
    // alone, so it takes many openings for the whole range to turn up.
    for (int i = 0; i < 300; ++i) {
        gate->SetActive(true);
        int a = shown("Lhs"), b = shown("Rhs");
        ASSERT_GE(a, 1);
        ASSERT_LE(a, 6);
        ASSERT_GE(b, 1);
        ASSERT_LE(b, 4);
        ASSERT_EQ(panel->answer, a + b);
        sums.insert(panel->answer);
        gate->SetActive(false);
    }
    EXPECT_EQ(sums, (std::set<int>{2, 3, 4, 5, 6, 7, 8, 9, 10}));
}

TEST_F(ParentalGateTest, OutcomesAreLoggedWithTheReasonOfTheOpener) {
    struct Case {
        const char* reason;  // nullptr: opened without writing one
        const char* answer;  // "right", "wrong", "close"
        const char* result;
        bool guardedShown;
    };
    const Case cases[] = {
        {"SettingPanel", "right", "Correct", true},
        {"SettingPanel", "wrong", "Wrong", false},
        {"SettingPanel", "close", "Close", false},
        {nullptr, "close", "Close", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.reason ? c.reason : "(none)") + " " + c.answer);
        // Wipes the reason stored by the previous row. Otherwise the row without a reason would
        // log "SettingPanel" instead of an empty string.
        SettingsStore::DeleteAll();
        Analytics::ClearMemory();
        guarded->SetActive(false);
        Open(c.reason);
        EXPECT_FALSE(aboutButton->activeSelf());
        EXPECT_FALSE(gate->Find("Card/Question/Ans")->activeSelf());
        std::string a = c.answer;
        if (a == "close") Tap(ScreenOf(gate->Find("Card/Close")));
        else TapNumber(a == "right" ? panel->answer : WrongNumber());
        // The outcome of an answer takes effect after the mark has been shown for a while, and
        // 0.85 s is long enough for that. The other gate tests wait the same time.
        Seconds(0.85);
        auto closed = Closed();
        ASSERT_EQ(closed.size(), 1u);
        EXPECT_EQ(closed[0], (std::vector<std::pair<std::string, std::string>>{
                                 {"reason", c.reason ? c.reason : ""}, {"result", c.result}}));
        EXPECT_EQ(guarded->activeSelf(), c.guardedShown);
        // Close hides the gate at once, while an answered gate stays up because SetUp() cleared
        // DeativeWrong. Switching it off by hand below then brings back the about button in both
        // cases.
        EXPECT_EQ(gate->activeSelf(), a != "close");
        gate->SetActive(false);
        EXPECT_TRUE(aboutButton->activeSelf());
    }
}

TEST_F(ParentalGateTest, OneAnswerPerOpeningAndTheButtonsComeBackOnClosing) {
    Open();
    int right = panel->answer, wrong = WrongNumber();
    TapNumber(wrong);
    EXPECT_EQ(Look(wrong), panel->wrong);
    TapNumber(right);  // during the mark: the colliders are off
    Seconds(0.85);
    TapNumber(right);  // after it: still answered
    panel->CheckAnswer(right);  // nor by name
    Seconds(0.85);
    // Three attempts to give the right answer, two taps and one direct call, have added nothing to
    // the log, and the first result stands.
    ASSERT_EQ(Closed().size(), 1u);
    EXPECT_EQ(Closed()[0][1].second, "Wrong");
    EXPECT_FALSE(guarded->activeSelf());
    EXPECT_TRUE(gate->Find("Card/Question/Ans")->activeSelf());
    // The answer field shows the number that was tapped, not the right sum. The pictures start at
    // 1, hence the - 1.
    EXPECT_EQ(gate->Find("Card/Question/Ans")->GetComponent<UIImage>()->sprite, panel->ansImg[wrong - 1]);

    gate->SetActive(false);
    EXPECT_EQ(Look(wrong), panel->defaul);
    // Opening again draws a new question, so the saved right and wrong no longer apply and
    // panel->answer is read afresh.
    Open();
    Analytics::ClearMemory();
    TapNumber(panel->answer);
    EXPECT_EQ(Look(panel->answer), panel->write);
    Seconds(0.85);
    EXPECT_EQ(Closed()[0][1].second, "Correct");
    EXPECT_TRUE(guarded->activeSelf());
}

TEST_F(ParentalGateTest, TwoFingersOnANumberAreNotAnAnswer) {
    Open();
    int64_t first = Down(ScreenOf(gate->Find("Card/Title")));
    Frames(1);
    Down(ScreenOf(NumberButton(panel->answer)));
    Frames(1);
    // Lifting the first finger leaves the one on the right number alone on the screen. It still
    // does not count, because it landed while the other was down and is now merely being held.
    Up(first);
    Seconds(1);
    EXPECT_FALSE(panel->answered());
    EXPECT_TRUE(Closed().empty());
}

// With the gate as its own DeativeWrong it switches itself off once the mark has been shown, even
// after a wrong answer, and that closing brings back the about button.
TEST_F(ParentalGateTest, TheGateItselfAsDeativeWrongClosesAfterEveryAnswer) {
    panel->DeativeWrong = gate;
    Open();
    TapNumber(WrongNumber());
    Seconds(0.85);
    EXPECT_FALSE(gate->activeSelf());
    EXPECT_TRUE(aboutButton->activeSelf());
}

TEST_F(ParentalGateTest, RateUsWithoutAPanelOpensTheStorePage) {
    panel->activeObject = nullptr;
    panel->rateUs = true;
    Open("RateUs");
    TapNumber(panel->answer);
    Seconds(0.85);
    EXPECT_EQ(Links(), (std::vector<std::string>{"market://details?id=org.example.tapatune"}));
    EXPECT_EQ(SettingsStore::GetInt("rateus"), 1);
    // This path opens the store and sets the "rateus" flag, but logs no ParentsPopupClosed event.
    // Code that counts gate results will not see it.
    EXPECT_TRUE(Closed().empty());
}

TEST_F(ParentalGateTest, SoundsAndHiddenObjectsOfTheTwoVariants) {
    GameObject* alt = world.CreateObject("AltLayout");
    panel->off_objabtest = alt;
    // This setting picks which object returns when the gate closes: off_objabtest instead of
    // off_obj. Both are hidden while the gate is open, which is why the about button is still
    // hidden at the end.
    SettingsStore::SetInt("SwapModes", 1);
    Open();
    EXPECT_FALSE(alt->activeSelf());
    TapNumber(panel->answer);
    gate->SetActive(false);
    EXPECT_TRUE(alt->activeSelf());
    EXPECT_FALSE(aboutButton->activeSelf());  // the other layout is the one that returns
    EXPECT_EQ(Played(), (std::vector<std::string>{"gate_right"}));

}

TEST_F(ParentalTest, SecondVariantAnswersWithTheSharedTapAndAnEnabledWrongSound) {
    GameObject* shared = world.CreateObject("SoundRef");
    shared->AddComponent<AudioSource>();
    // A list with a single clip leaves no choice of tap sound, so the name expected below is
    // certain.
    shared->AddComponent<soundref>()->tap = {AssetTraits<AudioClip>::Find("ui_tap1")};
    GameObject* off = world.CreateObject("AboutButton");
    GameObject* gateGo = world.CreateObject("Gate1");
    // Switched off before the component is added, so the gate does not open until answerOnce()
    // activates it, with its fields already filled in.
    gateGo->SetActive(false);
    GameObject* wrongGo = world.CreateObject("Wrong", gateGo);
    auto* wrongSrc = wrongGo->AddComponent<AudioSource>();
    wrongSrc->clip = AssetTraits<AudioClip>::Find("gate_wrong");
    auto* gate = gateGo->AddComponent<AdditionParentalPanel1>();
    gate->rong = wrongSrc;
    gate->off_obj = off;
    Frames(1);  // the shared player starts

    // Runs one full opening, answer and closing, and returns the clips heard during it. Clearing
    // the events first keeps the rounds apart.
    auto answerOnce = [&](bool right) {
        audio.ClearEvents();
        gateGo->SetActive(true);
        EXPECT_FALSE(off->activeSelf());
        gate->CheckAnswer(right ? gate->answer : (gate->answer == 10 ? 9 : gate->answer + 1));
        Seconds(0.85);
        gateGo->SetActive(false);
        EXPECT_TRUE(off->activeSelf());
        return Played();
    };
    EXPECT_EQ(answerOnce(true), (std::vector<std::string>{"ui_tap1"}));
    EXPECT_EQ(answerOnce(false), (std::vector<std::string>{"gate_wrong"}));
    // Disabling the source mutes a wrong answer, and nothing else is played in its place.
    wrongSrc->setEnabled(false);
    EXPECT_TRUE(answerOnce(false).empty());
}

// ---- the guarded action other screens hand over

TEST_F(ParentalGateTest, AskForRunsTheActionOnlyAfterARightAnswer) {
    // ran counts the guarded action and closed counts the closings. The second goes up after a
    // wrong answer, a close and a right answer alike, so the expected pairs are 0 and 1, then 0
    // and 2, then 1 and 3.
    int ran = 0, closed = 0;
    auto ask = [&] {
        return AdditionParentalPanel::AskFor("RateUs", [&] { ++ran; }, [&] { ++closed; });
    };
    ASSERT_TRUE(ask());
    Frames(1);
    EXPECT_TRUE(gate->activeInHierarchy());  // the scene's own gate serves
    EXPECT_EQ(SettingsStore::GetString("ParentalReason"), "RateUs");
    EXPECT_EQ(Analytics::Events().front().name, "ParentsPopupShown");
    TapNumber(WrongNumber());
    Seconds(0.85);
    EXPECT_EQ(ran, 0);
    EXPECT_EQ(closed, 1);
    // The gate closes itself after an AskFor answer although DeativeWrong is null, unlike an
    // opening from the about button. The next ask() therefore starts from a closed gate.
    EXPECT_FALSE(gate->activeSelf());

    ASSERT_TRUE(ask());
    Frames(1);
    Tap(ScreenOf(gate->Find("Card/Close")));
    EXPECT_EQ(ran, 0);
    EXPECT_EQ(closed, 2);

    ASSERT_TRUE(ask());
    Frames(1);
    TapNumber(panel->answer);
    Seconds(0.85);
    EXPECT_EQ(ran, 1);
    EXPECT_EQ(closed, 3);
    EXPECT_FALSE(gate->activeSelf());
    EXPECT_FALSE(guarded->activeSelf());  // the handed-over action replaces the gate's own panel
    std::vector<std::string> results;
    for (auto& p : Closed()) results.push_back(p[1].second);
    EXPECT_EQ(results, (std::vector<std::string>{"Wrong", "Close", "Correct"}));

    // A later opening from the about button no longer carries the action.
    Open();
    TapNumber(panel->answer);
    Seconds(0.85);
    // Still 1: the action belonged to the earlier request, and this opening falls back to the
    // gate's own activeObject.
    EXPECT_EQ(ran, 1);
    EXPECT_TRUE(guarded->activeSelf());
}

TEST_F(ParentalGateTest, AskForLinkPlacesTheGateWhereTheSceneHasNone) {
    // From here on the fixture's gate and panel pointers are dangling, so the test goes on with
    // the gate it finds in the world.
    world.DestroyImmediate(gate);
    ASSERT_TRUE(AdditionParentalPanel::AskForLink("RateUs", "links.storePage"));
    Frames(1);
    auto* placed = world.FindObjectOfType<AdditionParentalPanel>();
    ASSERT_NE(placed, nullptr);
    EXPECT_TRUE(Links().empty());
    placed->CheckAnswer(placed->answer);
    Seconds(0.85);
    EXPECT_EQ(Links(), (std::vector<std::string>{"market://details?id=org.example.tapatune"}));
    EXPECT_FALSE(placed->gameObject()->activeSelf());
    // The placed gate is reused, not placed again.
    ASSERT_TRUE(AdditionParentalPanel::AskForLink("RateUs", "links.storePage"));
    // The flag makes the search include inactive objects, so a second gate would be counted even
    // while hidden.
    EXPECT_EQ(world.FindObjectsOfType<AdditionParentalPanel>(true).size(), 1u);
}

TEST_F(ParentalTest, AskForWithoutAnyGateNeverRunsTheAction) {
    bool ran = false;
    {
        Content empty;  // no templates; the current content while it lives
        world.SetSceneSource(&empty);
        // With no gate in the scene and no template to place one, the request is refused and the
        // action stays unrun. Callers learn this from the false result, as no event is logged
        // either.
        EXPECT_FALSE(AdditionParentalPanel::AskFor("RateUs", [&] { ran = true; }));
        Frames(60);
        // The shipped content must be put back before the block ends, because empty is destroyed
        // there and the world would keep a pointer to it.
        world.SetSceneSource(&content);
    }
    EXPECT_FALSE(ran);
    EXPECT_TRUE(Analytics::Events().empty());
}

// ============================================================== the two-finger gate

struct ParentalHoldTest : ParentalTest {
    GameObject* about = nullptr;
    GameObject* hold = nullptr;
    ToucParental* gate = nullptr;
    GameObject* passed = nullptr;

    void SetUp() override {
        ParentalTest::SetUp();
        about = content.Instantiate("Parental/AboutPanel");
        ASSERT_NE(about, nullptr);
        about->SetActive(true);
        // Page 2 is the hold page. It has to be showing, and laid out by the frame below, before
        // Star() can give screen points.
        about->GetComponent<AboutPanel>()->ShowPage(2);
        hold = about->Find("Card/Pages/HoldPage");
        passed = about->Find("Card/Pages/HoldPassed");
        gate = hold->GetComponent<ToucParental>();
        ASSERT_NE(gate, nullptr);
        Frames(1);
    }
    Vec2 Star(int k) { return ScreenOf(hold->Find("Toddler" + std::to_string(k))); }
};

TEST_F(ParentalHoldTest, BothFingersOnTheStarsForJustOverASecond) {
    EXPECT_EQ(hold->GetComponent<Animator>()->CurrentStateName(), "panelin");
    int64_t f0 = Down(Star(1), 0);
    Frames(1);
    EXPECT_TRUE(gate->checkfingure1);
    EXPECT_EQ(hold->Find("Toddler1")->GetComponent<UIImage>()->sprite, gate->touchSprite);
    Seconds(0.5);  // one finger alone does not count down
    // The timer stays at its full 2 until both fingers are in place. Although it starts at 2, the
    // hold passes just over one second after that.
    EXPECT_FLOAT_EQ(gate->_timer, 2);
    Down(Star(2), 1);
    Seconds(0.95);
    EXPECT_TRUE(hold->activeSelf());
    // Five frames at 60 a second add about 0.083 s, which takes the hold from 0.95 s to about 1.03
    // s.
    Frames(5);  // just past the second
    EXPECT_FALSE(hold->activeSelf());
    EXPECT_TRUE(passed->activeSelf());
    EXPECT_EQ(hold->Find("Toddler1")->GetComponent<UIImage>()->sprite, gate->normalSprite);
    Up(f0);

    // Shown again, it asks for a full hold.
    about->GetComponent<AboutPanel>()->ShowPage(2);
    // Showing the page again resets the timer and both finger flags at once, even though the
    // second finger was not lifted.
    EXPECT_FLOAT_EQ(gate->_timer, 2);
    EXPECT_FALSE(gate->checkfingure1 || gate->checkfingure2);
}

TEST_F(ParentalHoldTest, LiftingRestartsAndOnlyFingersZeroAndOneOnMarkedTargetsCount) {
    struct Case {
        const char* what;
        std::vector<std::pair<int, int>> fingers;  // finger id, star (0: the page's text)
        bool passes;
    };
    const Case cases[] = {
        {"both on one star", {{0, 1}, {1, 1}}, true},
        {"one off the stars", {{0, 1}, {1, 0}}, false},
        {"a third finger instead of the second", {{0, 1}, {2, 2}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The loop does not keep the ids of its fingers, so they cannot be lifted one by one. The
        // reset clears them, or fingers from one case would count in the next.
        Input::Reset();
        about->GetComponent<AboutPanel>()->ShowPage(2);
        Frames(1);
        for (auto [id, star] : c.fingers) Down(star ? Star(star) : ScreenOf(hold->Find("Blurb")), id);
        // 1.1 s is enough for a valid hold to pass, so a page still showing afterwards means that
        // the fingers were not accepted.
        Seconds(1.1);
        EXPECT_EQ(!hold->activeSelf(), c.passes);
    }

    Input::Reset();
    about->GetComponent<AboutPanel>()->ShowPage(2);
    Frames(1);
    int64_t f0 = Down(Star(1), 0);
    Down(Star(2), 1);
    Seconds(0.8);
    Up(f0);
    Frames(1);
    EXPECT_FLOAT_EQ(gate->_timer, 2);
    Down(Star(1), 0);
    // The two holds add up to 1.6 s, which would pass if the time before the lift still counted.
    // The page stays until the second hold alone has lasted over a second, at 0.8 + 0.3 = 1.1 s.
    Seconds(0.8);
    EXPECT_TRUE(hold->activeSelf());
    Seconds(0.3);
    EXPECT_FALSE(hold->activeSelf());
}

// ============================================================== child lock and about panel

TEST_F(ParentalTest, PopupBlockSwitchesTheTwoTapButtonsUnderneath) {
    GameObject* a = world.CreateObject("A");
    GameObject* b = world.CreateObject("B");
    GameObject* c = world.CreateObject("C");
    for (GameObject* g : {a, b, c}) g->AddComponent<ButtonClicked>();
    GameObject* popup = world.CreateObject("Popup");
    // Inactive while the component and its list are set up, so the block takes effect on the
    // activation below, when objs is already filled.
    popup->SetActive(false);
    auto* block = popup->AddComponent<parentControlBlock>();
    block->objs = {a, b, c};
    popup->SetActive(true);
    EXPECT_FALSE(a->GetComponent<ButtonClicked>()->enabled());
    EXPECT_FALSE(b->GetComponent<ButtonClicked>()->enabled());
    // Three objects are listed but the third keeps its button enabled: the block acts on the first
    // two entries, so their order in objs matters.
    EXPECT_TRUE(c->GetComponent<ButtonClicked>()->enabled());
    popup->SetActive(false);
    EXPECT_TRUE(a->GetComponent<ButtonClicked>()->enabled());
    EXPECT_TRUE(b->GetComponent<ButtonClicked>()->enabled());
}

// Opens the shipped panel on its first page, with the mascot assigned before activation because
// opening is what hides it. The lock page is not showing at that point, so its tests call
// ShowPage(1) first.
struct ParentalAboutTest : ParentalTest {
    GameObject* about = nullptr;
    AboutPanel* panel = nullptr;
    GameObject* mascot = nullptr;
    ChildLockBtns* lock = nullptr;

    void SetUp() override {
        ParentalTest::SetUp();
        mascot = world.CreateObject("Mascot");
        about = content.Instantiate("Parental/AboutPanel");
        ASSERT_NE(about, nullptr);
        panel = about->GetComponent<AboutPanel>();
        panel->Unicorn = mascot;
        about->SetActive(true);
        lock = about->Find("Card/Pages/LockPage")->GetComponent<ChildLockBtns>();
        Frames(1);
    }
    GameObject* Page(const char* name) { return about->Find(std::string("Card/Pages/") + name); }
    GameObject* Demo(const char* name) { return about->Find(std::string("Card/Pages/LockPage/Demo/") + name); }
    GameObject* Choice(const char* name) { return about->Find(std::string("Card/Pages/LockPage/Choices/") + name); }
};

TEST_F(ParentalAboutTest, OpensOnItsFirstPageEveryTimeAndHidesTheMascot) {
    EXPECT_FALSE(mascot->activeSelf());
    EXPECT_TRUE(Page("AboutPage")->activeSelf());
    Tap(ScreenOf(about->Find("Card/HoldTab")));
    EXPECT_TRUE(Page("HoldPage")->activeSelf());
    EXPECT_FALSE(Page("AboutPage")->activeSelf());
    Tap(ScreenOf(about->Find("Card/Close")));
    EXPECT_FALSE(about->activeSelf());
    EXPECT_TRUE(mascot->activeSelf());
    // The hold page was showing when the panel closed, so this proves that opening goes back to
    // the first page instead of remembering the last one.
    about->SetActive(true);
    EXPECT_TRUE(Page("AboutPage")->activeSelf());
    EXPECT_FALSE(Page("HoldPage")->activeSelf());
}

TEST_F(ParentalAboutTest, EachLinkOpensItsConfiguredAddress) {
    const std::pair<const char*, const char*> links[] = {
        {"RateBtn", "market://details?id=org.example.tapatune"},
        {"ColouringBtn", "market://details?id=org.example.tapatune.learning"},
        {"MoreBtn", "market://search?q=pub:Tapatune"},
        {"PrivacyBtn", "https://tapatune.example.org/privacy"},
        {"TermsBtn", "https://tapatune.example.org/terms"},
    };
    for (auto [button, url] : links) {
        // Forgets the previous link, so the comparison also fails if one tap opens two addresses.
        Platform::ClearCalls();
        Tap(ScreenOf(Page("AboutPage")->Find(button)));
        EXPECT_EQ(Links(), (std::vector<std::string>{url})) << button;
    }
}

TEST_F(ParentalAboutTest, ChildLockChoicesSlideBackAfterFourAndAHalfSeconds) {
    panel->ShowPage(1);
    Frames(1);
    EXPECT_TRUE(Demo("NewHome")->activeSelf());  // the newer home button look
    EXPECT_FALSE(Demo("OldHome")->activeSelf());
    // Reads the current horizontal place of a choice: 0 when it has slid in, 200 for the unlock
    // button when it has slid out.
    auto x = [&](const char* c) { return Choice(c)->GetComponent<RectTransform>()->anchoredPosition().x; };
    lock->ChildLock_Click();
    Seconds(0.6);
    EXPECT_NEAR(x("LockBtn"), 0, 1e-3);
    EXPECT_NEAR(x("UnlockBtn"), 0, 1e-3);
    Seconds(3);
    lock->ChildLock_Click();  // tapped again: the wait starts over
    // This is 8 s after the first tap and 4.4 s after the second. Had the second tap not restarted
    // the 4.5 s wait, the choices would have left long ago.
    Seconds(4.4);
    EXPECT_TRUE(lock->backbtn);
    Seconds(0.2);
    EXPECT_FALSE(lock->backbtn);
    // The wait ended at most 0.2 s before this line, so by now the slide out is complete and both
    // choices are switched off.
    Seconds(0.45);
    EXPECT_NEAR(x("UnlockBtn"), 200, 1e-3);
    EXPECT_FALSE(Choice("LockBtn")->activeSelf());
    EXPECT_FALSE(Choice("UnlockBtn")->activeSelf());
}

TEST_F(ParentalAboutTest, LockHidesTheNavigationAndUnlockAlwaysShowsIt) {
    panel->ShowPage(1);
    Frames(1);
    // Locking twice must give the same result as locking once. If Lock_Click() toggled the
    // navigation, the second round would show it again.
    for (int i = 0; i < 2; ++i) {
        lock->ChildLock_Click();
        lock->Lock_Click();
        Seconds(0.5);
    }
    EXPECT_FALSE(Demo("NewHome")->activeSelf());
    EXPECT_FALSE(Demo("NextBtn")->activeSelf());
    // Puts the two objects out of step, Next shown and the home button hidden. Unlocking must show
    // both; flipping each one's state would hide Next here.
    Demo("NextBtn")->SetActive(true);
    lock->Unlock_Click();
    EXPECT_TRUE(Demo("NewHome")->activeSelf());
    EXPECT_TRUE(Demo("NextBtn")->activeSelf());
    // The page's alternative look is on the Next button.
    EXPECT_EQ(Demo("NextBtn")->GetComponent<UIImage>()->sprite, AssetTraits<Sprite>::Find("about_next_new"));
}

}  // namespace
