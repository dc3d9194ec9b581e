// The category screen: click sounds by category, a card press from tap to scene load (one press
// only, Play Along's track, a scene that does not exist yet), the free-games panel, the gate's
// opening, and the two-canvas layout's first and later visits.
#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "menus/SelectScene.h"
#include "menus/SelectSceneCards.h"
#include "menus/SubSelection_Controller.h"
#include "menus_fixture.h"

using namespace tt;
using tt::menustest::MenusTest;

namespace {

// Builds slot i with one card in it. The card's object name matters: the tests expect it again in
// the event "MS_" + name and as CategoryName. The graphic takes no raycasts, so the Tap child
// above it receives the press and runs three calls: the controller's, the mascot's voice, then the
// card's own Pressed.
std::string Card(int i, const std::string& name, const std::string& scene) {
    std::string slot = "Canvas/Strip/Content/Slot" + std::to_string(i);
    // Slots stand 500 apart, slot 0 at -400 and slot 1 at 100. With a width of 300 they do not
    // overlap, so a tap on one cannot hit the other.
    return R"({"name": "Slot)" + std::to_string(i) + R"(", "rect": {"sizeDelta": [300, 400], "anchoredPosition": [)" +
           std::to_string(-400 + 500 * i) + R"(, 0]}, "children": [
        {"name": ")" + name + R"(", "rect": {"sizeDelta": [300, 300]}, "components": [
           {"type": "SkeletonGraphic", "skeletonData": "t_card", "AnimationName": "idle", "raycastTarget": false},
           {"type": "MainCardSelection", "idle": "idle", "animation": "pressed", "SceneLoad": ")" + scene +
           R"(", "unicorn": "Canvas/Mascot/Unicorn"}],
         "children": [{"name": "Tap", "rect": {"sizeDelta": [300, 400]}, "components": [{"type": "Image"},
           {"type": "Button", "onClick": [
             {"target": "Controller", "call": "SelectSceneCards.OnCheckValueset", "arg": )" + std::to_string(i) + R"(},
             {"target": "Canvas/Mascot/Unicorn", "call": "CharacterVoice.PlayVoiceOver", "arg": )" + std::to_string(i) + R"(},
             {"target": ")" + slot + "/" + name + R"(", "call": "MainCardSelection.Pressed"}]}]}]}]})";
}

std::string CategoryScene() {
    std::string clicks, refs;
    for (int i = 0; i < 8; ++i) {
        // Objects and references grow together, so entry i of Clicksound_Array is Clicks/Ci with
        // clip t_ci. The clip name alone then tells which entry sounded. The mascot uses t_c8 and
        // t_c9, outside this range.
        clicks += std::string(i ? "," : "") + R"({"name": "C)" + std::to_string(i) +
                  R"(", "components": [{"type": "AudioSource", "clip": "t_c)" + std::to_string(i) + R"("}]})";
        refs += std::string(i ? "," : "") + "\"Clicks/C" + std::to_string(i) + "\"";
    }
    return R"({"objects": [
      {"name": "EventSystem", "components": [{"type": "EventSystem"}]},
      {"name": "Clicks", "children": [)" + clicks + R"(]},
      {"name": "Gate", "active": false},
      {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
        {"name": "Strip", "rect": {"sizeDelta": [1600, 500]}, "children": [{"name": "Content", "rect": {"sizeDelta": [1600, 500]},
          "children": [)" + Card(0, "PlayAlong", "Next") + "," + Card(1, "Piano", "NotYetBuilt") + R"(]}]},
        {"name": "Mascot", "rect": {"sizeDelta": [200, 200], "anchoredPosition": [-700, -300]},
         "components": [{"type": "AudioSource"}], "children": [
          {"name": "Unicorn", "rect": {"sizeDelta": [200, 200]}, "components": [
            {"type": "SkeletonGraphic", "skeletonData": "t_mascot", "AnimationName": "idle"},
            {"type": "AudioSource"},
            {"type": "CharacterVoice", "animationName": ["idle", "hello", "cheer", "welcome", "dance"],
             "allClips": ["t_c8", "t_c9"], "EventSystem": "EventSystem", "pos": [0, 0],
             "voiceOvers": ["t_c8", "t_c9"]}]}]},
        {"name": "Panel", "rect": {"sizeDelta": [200, 200]}, "components": [{"type": "Animator", "controller": "t_panel"}]},
        {"name": "Blocker", "active": false}]},
      {"name": "Controller", "components": [{"type": "SelectSceneCards", "Clicksound_Array": [)" + refs + R"(],
         "ContainAb": "Canvas/Strip/Content", "chV": "Canvas/Mascot/Unicorn", "disable_Panel": "Canvas/Blocker",
         "animators": "Canvas/Panel"}]}]})";
}

struct CategoryTest : MenusTest {
    void SetUp() override {
        MenusTest::SetUp();
        // Loaded before the scene that names t_panel. Each trigger works from one state only, Open
        // from Hidden and Reverse from Shown.
        LoadBank("animators", R"({"t_panel": {"parameters": {"Open": "trigger", "Reverse": "trigger"},
            "default": "Hidden", "states": {"Hidden": {"length": 1}, "Shown": {"length": 1}},
            "transitions": [{"from": "Hidden", "to": "Shown", "conditions": [{"param": "Open"}]},
                            {"from": "Shown", "to": "Hidden", "conditions": [{"param": "Reverse"}]}]}})");
        SettingsStore::SetInt("Welcome", 0);  // a later visit: no welcome holds the input back
        // The first card's target. "NotYetBuilt", the second card's, is deliberately not added,
        // which gives the failing load its test.
        content.AddSceneText("Next", R"({"objects": []})");
        EnterScene("SelectionScreenWithCards", CategoryScene());
        Frames(2);
        ctrl = Find("Controller")->GetComponent<SelectSceneCards>();
    }
    // Belongs to the scene entered in SetUp, so it must not be used once a test has moved on to
    // another scene.
    SelectSceneCards* ctrl = nullptr;
};

}  // namespace

// The table is not the identity: category 0 sounds entry 3 and category 5 entry 0, while 6 and 7
// are silent. CallBack still takes the index for the silent ones.
TEST_F(CategoryTest, ClickSoundByCategory) {
    // Category index -> which source of Clicksound_Array sounds; -1: none.
    const int source[] = {3, 2, 4, 1, 5, 0, -1, -1};
    for (int i = 0; i < 8; ++i) {
        SCOPED_TRACE(i);
        // Without this, Played would also report the sounds of earlier categories.
        audio.ClearEvents();
        ctrl->SoundPlay(i);
        EXPECT_EQ(SettingsStore::GetInt("CallBack"), i);
        if (source[i] < 0) EXPECT_TRUE(Played().empty());
        else EXPECT_EQ(Played(), std::vector<std::string>{"t_c" + std::to_string(source[i])});
    }
}

TEST_F(CategoryTest, CardPressTakesOnePressAndOpensTheCardScene) {
    // Starts both values away from 0, so that the zeros expected later show a real reset and not
    // an untouched default.
    SubSelection_Controller::playAlong_value = 4;
    SettingsStore::SetInt("SelectedMode", 2);
    Tap("Canvas/Strip/Content/Slot0/PlayAlong/Tap");
    EXPECT_EQ(Count("MS_PlayAlong"), 1);
    EXPECT_EQ(Param("Category_selected", "CategoryName"), "PlayAlong");
    EXPECT_EQ(Param("Category_selected", "Reason"), "MainSelction");
    EXPECT_EQ(SettingsStore::GetInt("save_Index"), 0);
    EXPECT_EQ(SettingsStore::GetInt("FirstTiemIndex"), 0);
    EXPECT_EQ(SettingsStore::GetInt("SelectedMode"), 0);  // Play Along always opens track 0
    // The first tap switches the event system off, and this is what makes the tap on the second
    // card come to nothing.
    EXPECT_FALSE(Find("EventSystem")->activeSelf());

    Tap("Canvas/Strip/Content/Slot1/Piano/Tap");  // input is gone: nothing happens
    EXPECT_EQ(Count("MS_Piano"), 0);

    // The press only starts a wait: at 1.7 s the old screen and the track value 4 are still there,
    // at 1.9 s the value is 0, and by 2.4 s the next scene is in. The times count from after the
    // second tap.
    Seconds(1.7);
    EXPECT_EQ(SceneName(), "SelectionScreenWithCards");
    EXPECT_EQ(SubSelection_Controller::playAlong_value, 4);
    Seconds(0.2);
    EXPECT_EQ(SubSelection_Controller::playAlong_value, 0);
    Seconds(0.5);
    EXPECT_EQ(SceneName(), "Next");
}

TEST_F(CategoryTest, ACardWhoseSceneIsNotBuiltYetGivesTheScreenBack) {
    Tap("Canvas/Strip/Content/Slot1/Piano/Tap");
    EXPECT_EQ(Count("MS_Piano"), 1);
    EXPECT_FALSE(Find("EventSystem")->activeSelf());
    // Long enough for the load to be tried and to fail. The failure must name the scene in the log
    // and switch input back on, or the child would be left on a dead screen.
    Seconds(2);
    EXPECT_EQ(SceneName(), "SelectionScreenWithCards");
    EXPECT_TRUE(LogHas("NotYetBuilt"));
    EXPECT_TRUE(Find("EventSystem")->activeSelf());
    Tap("Canvas/Strip/Content/Slot1/Piano/Tap");
    // The second count shows that the card itself accepts a press again too, not just that the
    // event system is back.
    EXPECT_EQ(Count("MS_Piano"), 2);
}

TEST_F(CategoryTest, FreeGamesPanelOpensAndCloses) {
    ctrl->MainSelFreegame();
    EXPECT_EQ(Param("Category_selected", "CategoryName"), "FreeGames");
    EXPECT_TRUE(SelectSceneCards::FreeGame_bool);
    // The two classes keep separate static flags under the same name, so opening and closing the
    // panel has to change both.
    EXPECT_TRUE(SelectScene::FreeGame_bool);  // the panel's activities run in free-games mode
    EXPECT_TRUE(Find("Canvas/Blocker")->activeSelf());
    Seconds(0.55);
    EXPECT_FALSE(Find("Canvas/Blocker")->activeSelf());

    auto* panel = Find("Canvas/Panel")->GetComponent<Animator>();
    // Puts the panel into Shown directly, because Reverse leads out of that state only; the
    // closing half then does not depend on how far the opening got.
    panel->Play("Shown");
    ctrl->HomeBtn_Subselec();
    EXPECT_FALSE(SelectSceneCards::FreeGame_bool);
    EXPECT_FALSE(SelectScene::FreeGame_bool);
    // The trigger set by HomeBtn_Subselec takes effect when the animator next updates.
    Frames(1);
    EXPECT_EQ(panel->CurrentStateName(), "Hidden");
}

TEST_F(CategoryTest, AboutOpensTheGateWithItsReason) {
    // The gate is handed over as an argument and starts inactive. The same reason must reach both
    // the stored setting and the logged event.
    ctrl->ClickOnAbout(Find("Gate"));
    EXPECT_TRUE(Find("Gate")->activeSelf());
    EXPECT_EQ(SettingsStore::GetString("ParentalReason"), "SettingPanel");
    EXPECT_EQ(Param("ParentsPopupShown", "reason"), "SettingPanel");
    EXPECT_TRUE(Platform::Calls().empty());  // no link leaves the app from here
}

// ---- the two-canvas layout

namespace {

// Starts with the event system and the strip's content inactive and with no content set on the
// ScrollRect, so the test can see the controller do these things. Keys such as "Deafult" must stay
// spelled as the component reads them.
const char* kTwoCanvasScene = R"({"objects": [
  {"name": "EventSystem", "active": false, "components": [{"type": "EventSystem"}]},
  {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"name": "Strip", "rect": {"sizeDelta": [1600, 500]}, "components": [{"type": "ScrollRect", "vertical": false, "movementType": "Unrestricted"}],
     "children": [{"name": "Default", "active": false, "rect": {"sizeDelta": [6000, 500]}}]},
    {"name": "Home", "rect": {"sizeDelta": [100, 100]}}]},
  {"name": "Strips"}, {"name": "FreeGames", "active": false},
  {"name": "Controller", "components": [{"type": "SelectScene", "Deafult": "Canvas/Strip/Default",
     "ScrollRect": "Canvas/Strip", "eventsystem": "EventSystem", "SelecCanvas": "Strips",
     "subSelecCanvas": "FreeGames", "HomeButton": "Canvas/Home"}]}]})";

}  // namespace

TEST_F(MenusTest, TwoCanvasLayoutScrollsInOnceThenStandsWhereItWasLeft) {
    EnterScene("Cards", kTwoCanvasScene);
    Frames(1);
    // Looks the object up on each call, so it goes on working after the scene is entered again and
    // the earlier objects are replaced.
    auto x = [&] { return Find("Canvas/Strip/Default")->GetComponent<RectTransform>()->anchoredPosition().x; };
    EXPECT_TRUE(Find("Canvas/Strip/Default")->activeSelf());
    EXPECT_EQ(Find("Canvas/Strip")->GetComponent<ScrollRect>()->content.get(),
              Find("Canvas/Strip/Default")->GetComponent<RectTransform>());
    Seconds(1);
    // After 1 s the linear scroll should be half way, within 60 units for frame timing. Input
    // stays off until it has arrived, checked at 2.1 s.
    EXPECT_NEAR(x(), SelectScene::kScrollInDefault / 2, 60);  // linear
    EXPECT_FALSE(Find("EventSystem")->activeSelf());
    Seconds(1.1);
    EXPECT_NEAR(x(), SelectScene::kScrollInDefault, 0.01);
    EXPECT_TRUE(Find("EventSystem")->activeSelf());
    EXPECT_NEAR(Find("Canvas/Home")->GetComponent<RectTransform>()->anchoredPosition().y, -15, 1e-3);

    // rect_value is static and so outlives the scene. On this visit the strip must stand at it
    // after a single frame, with input on at once and no scroll.
    SelectScene::rect_value = {-1234, 0, 0};
    EnterScene("Cards", kTwoCanvasScene);
    Frames(1);
    EXPECT_TRUE(Find("EventSystem")->activeSelf());
    EXPECT_NEAR(x(), -1234, 0.01);
    EXPECT_TRUE(Find("Strips")->activeSelf());
    EXPECT_FALSE(Find("FreeGames")->activeSelf());

    // This flag is static as well; it makes the same scene text come up with FreeGames shown and
    // Strips hidden, the reverse of the visit before.
    SelectScene::FreeGame_bool = true;  // back from a free-games activity
    EnterScene("Cards", kTwoCanvasScene);
    Frames(1);
    EXPECT_FALSE(Find("Strips")->activeSelf());
    EXPECT_TRUE(Find("FreeGames")->activeSelf());
}
