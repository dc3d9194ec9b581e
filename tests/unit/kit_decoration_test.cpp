// The decoration behaviours: blinking overlays, a one-sprite flip-book, a kept animator state,
// objects revealed in turn, the sway's random side, the breathing pulse ending with its object,
// the scrolling strips, the cross-promotion link behind the gate, and the dancer tiles' memory.
#include "app_fixture.h"
#include "engine/anim/Animator.h"
#include "engine/core/Random.h"
#include "engine/tween/Tween.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "kit/GameController.h"
#include "kit/IconsMove.h"
#include "kit/Active_Object.h"
#include "parental/AdditionParentalPanel.h"

using namespace tt;
using tt::apptest::AppTest;

namespace {

// Adds the assets these scenes name: two sprites, and a controller whose two looping states have
// no transitions between them, so a change of state has to come from a Play call or from the
// behaviour under test.
struct DecorationTest : AppTest {
    void SetUp() override {
        AppTest::SetUp();
        LoadBank("sprites", R"({"t_a": {"shape": "rect", "size": [10, 10]}, "t_b": {"shape": "circle", "size": [10, 10]}})");
        LoadBank("animators", R"({"t_two": {"default": "Loop",
            "states": {"Loop": {"length": 1, "loop": true}, "Other": {"length": 1, "loop": true}}}})");
    }
    // Seconds until `pred` holds, up to `limit`; -1 when it never does.
    template <class P> double Until(P pred, double limit) {
        // The condition is tested only after a frame has run, so the smallest result is 1/60 and 0
        // is not possible. That lets callers write "> 0" for "it happened", and -1 fails any lower
        // bound. A limit of 3 means 180 frames.
        for (int f = 1; f <= static_cast<int>(limit * 60); ++f) {
            Frames(1);
            if (pred()) return f / 60.0;
        }
        return -1;
    }
};

}  // namespace

TEST_F(DecorationTest, BlinkingOverlayStartingHiddenWaitsBeforeItsFirstBlink) {
    EnterScene("S", R"({"objects": [{"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
      {"name": "Lids", "rect": {"sizeDelta": [10, 10]}, "components": [{"type": "Image", "enabled": false},
        {"type": "Eye_Blinking"}]},
      {"name": "Open", "rect": {"sizeDelta": [10, 10]}, "components": [{"type": "Image"},
        {"type": "Eye_Blinking2", "CloseEye": "Canvas/Shut"}]},
      {"name": "Shut", "active": false, "rect": {"sizeDelta": [10, 10]}, "components": [{"type": "Image"}]}]}]})");
    auto* lids = Find("Canvas/Lids")->GetComponent<UIImage>();
    // The image is disabled in the scene text, so this measures the wait before the first blink,
    // accepted from 1 s to about 2 s. The next measurement starts in the frame where the image
    // appeared and gives the length of the blink itself.
    double shown = Until([&] { return lids->enabled(); }, 3);
    EXPECT_GE(shown, 1.0);
    EXPECT_LE(shown, 2.05);
    double hidden = Until([&] { return !lids->enabled(); }, 1);
    EXPECT_GE(hidden, 0.4);
    EXPECT_LE(hidden, 0.62);
    // the open eyes give way to the closed ones, then come back
    auto* open = Find("Canvas/Open")->GetComponent<UIImage>();
    // Both conditions must hold in the same frame: a moment with both pictures visible, or with
    // neither, does not count as the swap.
    EXPECT_GT(Until([&] { return !open->enabled() && Find("Canvas/Shut")->activeSelf(); }, 1), 0);
    EXPECT_GT(Until([&] { return open->enabled() && !Find("Canvas/Shut")->activeSelf(); }, 2.1), 0);
}

TEST_F(DecorationTest, FlipBookWithOneSpriteKeepsIt) {
    // One starts on t_b although its list holds only t_a, so seeing t_a from the first frame on
    // proves that the flip-book set it. Two has no sprite of its own and is there to show that a
    // longer list does change.
    EnterScene("S", R"({"objects": [{"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
      {"name": "One", "rect": {"sizeDelta": [10, 10]}, "components": [{"type": "Image", "sprite": "t_b"},
        {"type": "play_animation", "Sprite_switch": ["t_a"], "Change_sp": "Canvas/One", "time": 0.1}]},
      {"name": "Two", "rect": {"sizeDelta": [10, 10]}, "components": [{"type": "Image"},
        {"type": "play_animation", "Sprite_switch": ["t_a", "t_b"], "Change_sp": "Canvas/Two", "time": 0.1}]}]}]})");
    const Sprite* a = AssetTraits<Sprite>::Find("t_a");
    auto* one = Find("Canvas/One")->GetComponent<UIImage>();
    auto* two = Find("Canvas/Two")->GetComponent<UIImage>();
    int changes = 0;
    const Sprite* last = two->sprite;
    for (int f = 0; f < 60; ++f) {
        Frames(1);
        EXPECT_EQ(one->sprite, a);
        // Counts changes, not frames: at 0.1 s a picture, 60 frames give about ten, and the bound
        // of 8 below leaves room for the start and for rounding.
        if (two->sprite != last) ++changes, last = two->sprite;
    }
    EXPECT_GE(changes, 8);  // ten steps a second
}

TEST_F(DecorationTest, AnimationResetRestartsOnceAfterItsDelay) {
    EnterScene("S", R"({"objects": [{"name": "A", "components": [{"type": "Animator", "controller": "t_two"},
        {"type": "AnimationReset", "animationName": "Loop", "delay": 0.5}]}]})");
    auto* anim = Find("A")->GetComponent<Animator>();
    Seconds(3);
    EXPECT_TRUE(anim->IsInState("Loop"));
    // stateTime runs on across loops of this 1 s state. A restart after every 0.5 s delay would
    // have kept it far below 2.5.
    EXPECT_GT(anim->stateTime(), 2.5f);  // never restarted while in its state
    anim->Play("Other");
    // The delay counts from leaving the named state: after 0.4 s "Other" still plays, and after
    // 0.4 + 0.15 = 0.55 s the 0.5 s are over.
    Seconds(0.4);
    EXPECT_TRUE(anim->IsInState("Other"));
    Seconds(0.15);
    EXPECT_TRUE(anim->IsInState("Loop"));
}

TEST_F(DecorationTest, ActiveObjectShowsTheFourthAfterTwoAndAHalfSeconds) {
    EnterScene("S", R"({"objects": [{"name": "O0", "active": false}, {"name": "O1", "active": false},
      {"name": "O2", "active": false}, {"name": "O3", "active": false},
      {"name": "R", "components": [{"type": "Active_Object", "active_obj": ["O0", "O1", "O2", "O3"]}]}]})");
    Find("R")->GetComponent<Active_Object>()->OnCheckLoadCake();
    // The times add up from the call above: 1.02 s is just past the first object's turn, 2.42 s
    // just before the fourth's and 2.52 s just after it.
    Seconds(1.02);
    EXPECT_TRUE(Find("O0")->activeSelf());
    EXPECT_FALSE(Find("O1")->activeSelf());
    Seconds(1.4);
    EXPECT_FALSE(Find("O3")->activeSelf());
    Seconds(0.1);
    EXPECT_TRUE(Find("O3")->activeSelf());
}

TEST_F(DecorationTest, TreesSwayFromARandomSideAndThePulseEndsWithItsObject) {
    std::string trees;
    for (int i = 0; i < 12; ++i)
        trees += std::string(i ? "," : "") + R"({"name": "T)" + std::to_string(i) + R"(", "components": [{"type": "TreeEffect"}]})";
    EnterScene("S", R"({"objects": [)" + trees + R"(, {"name": "P", "components": [{"type": "scaleEffect"}]}]})");
    Frames(1);
    int plus = 0;
    for (int i = 0; i < 12; ++i) {
        // The angle is read as a signed number, so a tree leaning the other way gives about -3 and
        // not 357; the count of positive ones depends on that.
        float z = Find("T" + std::to_string(i))->localEulerAngles.z;
        EXPECT_NEAR(std::fabs(z), 3.f, 0.3f);
        plus += z > 0;
    }
    // Both sides must occur among the twelve. If each side is equally likely, the chance that they
    // agree is 2 in 4096.
    EXPECT_GT(plus, 0);
    EXPECT_LT(plus, 12);
    float start = Find("T0")->localEulerAngles.z;
    Seconds(1);  // one sway over: the other side
    EXPECT_NEAR(Find("T0")->localEulerAngles.z, -start, 0.2f);

    GameObject* p = Find("P");
    EXPECT_TRUE(Tweens::IsTweening(p));
    p->SetActive(false);
    EXPECT_FALSE(Tweens::IsTweening(p));  // ended, not left paused
    // Hiding and showing again would pile up pulses if each showing started one and hiding did not
    // end it.
    p->SetActive(true);
    p->SetActive(false);
    p->SetActive(true);
    // The twelve trees hold one tween each; taking them off leaves the pulse alone.
    EXPECT_EQ(Tweens::Count() - 12, 1);  // one pulse however often it was shown
}

TEST_F(DecorationTest, CrossPromotionAsksTheGateAndOpensOnlyAfterTheRightAnswer) {
    LoadShippedContent();
    EnterScene("S", R"({"objects": [{"name": "EventSystem", "components": [{"type": "EventSystem"}]},
      {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
        {"name": "Strip", "rect": {"sizeDelta": [1300, 200]}, "components": [{"type": "IconsMove", "Icons": "Canvas/Strip/Icons"}],
         "children": [{"name": "Icons", "rect": {"sizeDelta": [1300, 200]}}]}]}]})");
    Frames(1);
    auto* icons = Find("Canvas/Strip/Icons")->GetComponent<RectTransform>();
    // The strip starts at half its width of 1300, which is 650, and one frame at 60 a second moves
    // it by 1 to about 649.
    EXPECT_NEAR(icons->anchoredPosition().x, 650 - 60.f / 60, 1.5f);  // scrolling left at 60 a second
    EXPECT_NEAR(icons->anchoredPosition().y, 112, 1e-3);

    auto links = [] {
        int n = 0;
        for (auto& c : Platform::Calls()) n += c.what == "link";
        return n;
    };
    auto* strip = Find("Canvas/Strip")->GetComponent<IconsMove>();
    strip->CrossProm("links.otherApp");
    Frames(1);
    EXPECT_EQ(links(), 0);
    // The scene text holds no such panel, so it is looked up by type after the request.
    auto* gate = world.FindObjectOfType<AdditionParentalPanel>();
    ASSERT_NE(gate, nullptr);
    // Passing the panel's own answer keeps the test right whatever question was asked.
    gate->CheckAnswer(gate->answer);
    Seconds(1);
    EXPECT_EQ(links(), 1);

    // CrossProm takes the name of a setting, like "links.otherApp" above, and not an address.
    strip->CrossProm("https://example.org/anything");  // not a configured link: refused
    Frames(1);
    EXPECT_TRUE(LogHas("expected a link of the settings"));
}

TEST_F(DecorationTest, DancerTilesRememberTheChoiceAcrossLoads) {
    const char* tiles = R"({"objects": [
      {"name": "Bear", "active": false}, {"name": "Cat", "active": false},
      {"name": "TileBear", "components": [{"type": "GameController", "defaultObj": "Bear", "myObj": "Bear"}]},
      {"name": "TileCat", "components": [{"type": "GameController", "defaultObj": "Bear", "myObj": "Cat"}]}]})";
    EnterScene("Tiles", tiles);
    Frames(1);
    EXPECT_EQ(GameController::temp, "Bear");
    // Calls the handler directly, so no picking of the tile is involved. The choice is kept in the
    // static temp, which outlives the scene's objects.
    Find("TileCat")->GetComponent<GameController>()->OnMouseDown();
    EXPECT_EQ(GameController::temp, "Cat");
    Frames(1);
    // Coming back: the dancer chosen last is shown, found by name.
    ASSERT_TRUE(world.LoadSceneImmediate("Tiles"));
    Frames(1);
    EXPECT_EQ(GameController::temp, "Cat");
    // Both dancers are inactive in the scene text and both tiles name Bear as the default, so an
    // active Cat can only come from the remembered choice.
    EXPECT_TRUE(Find("Cat")->activeSelf());
    EXPECT_FALSE(Find("Bear")->activeSelf());
}
