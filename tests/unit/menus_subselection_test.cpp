// The sub-selection scenes: the carousel opening on the chosen category and speaking it, the
// activity buttons' stored panel and analytics, the swipe sounds, and the animators that slow to
// a stop after a swipe.
#include <optional>

#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Toggle.h"
#include "kit/SnapCarousel.h"
#include "menus/LevelSelection.h"
#include "menus/Rotation_WithMousePose.h"
#include "menus/Scene_Assiatnt.h"
#include "menus/activeGameMini.h"
#include "menus_fixture.h"

using namespace tt;
using tt::menustest::MenusTest;

namespace {

constexpr float kStep = 1100;  // a 1000 wide viewport, panels fitted, a tenth apart

// Builds six matching sets of panel, dot, voice and stop position, all tied together by the index:
// panel 3 goes with D3, Voices/V3 and clip t_c3. The lists are gathered first and then spliced
// into one scene text, so a change to the number of panels has to reach all of them, which the
// single loop ensures.
std::string SubSelectionScene() {
    std::string panels, voices, values, refs, dots;
    for (int i = 0; i < 6; ++i) {
        std::string n = std::to_string(i), sep = i ? "," : "";
        dots += sep + R"({"name": "D)" + n + R"(", "components": [{"type": "Toggle"}]})";
        panels += sep + R"({"name": "Panel)" + n + R"(", "rect": {"sizeDelta": [100, 100]}, "components": [{"type": "Image"}],
            "children": [{"name": "Act", "rect": {"sizeDelta": [200, 100]}, "components": [{"type": "Image"},
              {"type": "Scene_Assiatnt", "Scene": "Activity", "eventName": "Act )" + n + R"("}]}]})";
        voices += sep + R"({"name": "V)" + n + R"(", "components": [{"type": "AudioSource", "clip": "t_c)" + n + R"("}]})";
        // Content moves left to bring a later panel into view, hence the minus sign. With a step
        // of 1000 * (1 + 0.1) = 1100, panel 3 rests at -3300.
        values += sep + std::to_string(-kStep * static_cast<float>(i));
        // Voices are referred to by scene path, so these strings must follow the names given to
        // the Voices object and its children.
        refs += sep + "\"Voices/V" + n + "\"";
    }
    return R"({"objects": [
      {"name": "Main Camera", "tag": "MainCamera", "components": [{"type": "Camera"}]},
      {"name": "EventSystem", "components": [{"type": "EventSystem"}]},
      {"name": "Voices", "children": [)" + voices + R"(]},
      {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
        {"name": "Carousel", "rect": {"sizeDelta": [1000, 600]}, "components": [{"type": "Image"},
          {"type": "ScrollRect", "content": "Canvas/Carousel/Content", "vertical": false},
          {"type": "SnapCarousel", "sizeControl": "Fit", "automaticLayoutSpacing": 0.1, "thresholdSnappingSpeed": -1,
           "pagination": "Canvas/Dots",
           "onPanelChanged": [{"target": "Canvas/Carousel", "call": "Rotation_WithMousePoseNew.PanelChanged"}]},
          {"type": "Rotation_WithMousePoseNew", "content": "Canvas/Carousel/Content", "Value": [)" + values + R"(],
           "play_audio": [)" + refs + R"(], "SnapCarousel": "Canvas/Carousel"}],
         "children": [{"name": "Content", "rect": {"sizeDelta": [0, 0]}, "children": [)" + panels + R"(]}]},
        {"name": "Dots", "children": [)" + dots + "]}]}]}";
}

struct SubSelectionTest : MenusTest {
    // Writes the saved state before entering the scene, because the carousel picks its opening
    // panel from it. FirstTiemIndex goes back to 0 each time, so that a test opening the scene
    // repeatedly can see it being set again.
    void Open(int saveIndex, int selectedMode) {
        SettingsStore::SetInt("save_Index", saveIndex);
        SettingsStore::SetInt("SelectedMode", selectedMode);
        SettingsStore::SetInt("FirstTiemIndex", 0);
        content.AddSceneText("Activity", R"({"objects": []})");
        EnterScene("New_SubSelection", SubSelectionScene());
        // Cleared between entering and the first frame: whatever Played() returns afterwards was
        // started by that frame or a later one.
        audio.ClearEvents();
        Frames(1);
    }
    SnapCarousel* carousel() { return Find("Canvas/Carousel")->GetComponent<SnapCarousel>(); }
    float contentX() { return Find("Canvas/Carousel/Content")->GetComponent<RectTransform>()->anchoredPosition().x; }
};

}  // namespace

TEST_F(SubSelectionTest, OpensOnTheChosenCategoryAndSpeaksIt) {
    // Going from 3 to 5 to 0 covers a middle panel and both ends, and each pass has to replace the
    // position left in the settings by the one before.
    for (int chosen : {3, 5, 0}) {
        SCOPED_TRACE(chosen);
        // "SelectedMode" holds another index (the Play Along card writes 0, the lullaby card too).
        Open(chosen, chosen == 0 ? 4 : 0);
        EXPECT_NEAR(contentX(), -kStep * static_cast<float>(chosen), 0.01);
        // Comparing the whole list also proves that no other voice speaks, such as panel 0's on
        // the way to panel 5.
        EXPECT_EQ(Played(), std::vector<std::string>{"t_c" + std::to_string(chosen)});
        EXPECT_EQ(SettingsStore::GetInt("FirstTiemIndex"), 1);
        for (int d = 0; d < 6; ++d)
            EXPECT_EQ(Find("Canvas/Dots/D" + std::to_string(d))->GetComponent<Toggle>()->isOn, d == chosen) << d;
        // A second gives the snapping time to act. If the carousel had a different panel in mind
        // from the one shown, the content would have drifted off by now.
        Seconds(1);
        EXPECT_EQ(carousel()->CurrentPanel, chosen);  // it stays there: no glide away
        EXPECT_NEAR(contentX(), -kStep * static_cast<float>(chosen), 0.5);
    }
}

// The button under Panel5 stores 5, the place of its parent among the siblings. The second visit
// then has nothing but that stored number to open on.
TEST_F(SubSelectionTest, ActivityButtonRemembersItsPanelSoTheCarouselReopensThere) {
    Open(1, 0);
    carousel()->GoToPanel(5);
    // Leaves time for the glide from panel 1 to panel 5 to settle, since the name is spoken on
    // arrival.
    Seconds(1);
    EXPECT_EQ(Played().back(), "t_c5");  // each settled panel says its name
    Find("Canvas/Carousel/Content/Panel5/Act")->GetComponent<Scene_Assiatnt>()->OnCheckLoadScene();
    EXPECT_EQ(SettingsStore::GetInt("save_Index"), 5);
    // The index is stored during the call itself, but the scene change needs a frame to take
    // effect.
    Frames(1);
    EXPECT_EQ(SceneName(), "Activity");

    // Enters directly instead of through Open(), which would overwrite the save_Index the button
    // has just written.
    EnterScene("New_SubSelection", SubSelectionScene());
    Frames(1);
    EXPECT_EQ(carousel()->CurrentPanel, 5);
    EXPECT_NEAR(contentX(), -kStep * 5, 0.01);
}

// The same tiles are entered under two scene names, because the name decides whether a game button
// logs at all: DogBath logs in New_SubSelection_MiniGames and stays silent in New_SubSelection.
// Spaces are dropped from the event name, so "Dog Bath" becomes GAMES_DogBath_Selected.
TEST_F(MenusTest, ActivityButtonsLogWhatTheyStandFor) {
    content.AddSceneText("MiniGames", R"({"objects": []})");
    const char* scene = R"({"objects": [{"name": "Tiles", "children": [
        {"name": "Earlier"},
        {"name": "Grid", "children": [
          {"name": "DogBath", "components": [{"type": "Scene_Assiatnt", "Scene": "MiniGames", "eventName": "Dog Bath"}]},
          {"name": "Home", "components": [{"type": "Scene_Assiatnt", "Scene": "MiniGames", "eventName": "Home"}]},
          {"name": "Back", "components": [{"type": "Scene_Assiatnt", "Scene": "MiniGames", "eventName": "Sub Selection Home", "home": true}]},
          {"name": "Quiet", "components": [{"type": "Scene_Assiatnt", "Scene": "MiniGames", "eventName": "Quiet", "miniGame": true}]},
          {"name": "Farm", "components": [{"type": "Scene_Assiatnt", "Scene": "MiniGames", "eventName": "Farm Board", "isSoundSceneClick": true}]}]}]}]})";
    struct Case {
        const char* scene;
        const char* button;
        std::vector<std::string> events;
        std::optional<std::string> soundCall;
    };
    // A home button logs its bare name without the GAMES_ frame, while the tile called Home and
    // the miniGame one log nothing. Only the isSoundSceneClick tile also fills SoundCall.
    const std::vector<Case> cases = {
        {"New_SubSelection_MiniGames", "DogBath", {"GAMES_DogBath_Selected"}, std::nullopt},
        {"New_SubSelection_MiniGames", "Home", {}, std::nullopt},
        {"New_SubSelection", "DogBath", {}, std::nullopt},
        {"New_SubSelection_MiniGames", "Back", {"SubSelectionHome"}, std::nullopt},
        {"New_SubSelection_MiniGames", "Quiet", {}, std::nullopt},
        {"New_SubSelection_MiniGames", "Farm", {"GAMES_FarmBoard_Selected"}, "FarmBoard"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.scene) + " " + c.button);
        // SoundCall is static and outlives the scene, so a value from one case would otherwise
        // show up in the next.
        Scene_Assiatnt::SoundCall.reset();
        EnterScene(c.scene, scene);
        // Comes after entering the scene, so the exact list compared below holds only what the
        // button logged.
        Analytics::ClearMemory();
        Find(std::string("Tiles/Grid/") + c.button)->GetComponent<Scene_Assiatnt>()->OnCheckLoadScene();
        EXPECT_EQ(EventNames(), c.events);
        EXPECT_EQ(Scene_Assiatnt::SoundCall, c.soundCall);
        // Earlier is child 0 of Tiles and Grid is child 1. It is the parent's place that is
        // stored, not the button's own, so the five buttons agree on 1.
        EXPECT_EQ(SettingsStore::GetInt("save_Index"), 1);  // the grid's place among its siblings
        Frames(1);
        EXPECT_EQ(SceneName(), "MiniGames");
    }
}

TEST_F(MenusTest, MiniGameButtonChoosesTheGameAndClearsTheId) {
    EnterScene("New_SubSelection_MiniGames", R"({"objects": [{"name": "Tile", "components": [{"type": "Scene_Assiatnt"}]}]})");
    // Starts from a value other than 0, so the reset below can be told from a key that was never
    // written.
    SettingsStore::SetInt("id", 7);
    Find("Tile")->GetComponent<Scene_Assiatnt>()->GotoSubScene(9);
    EXPECT_EQ(activeGameMini::activeObj, 9);
    EXPECT_EQ(SettingsStore::GetInt("id"), 0);
}

// A swipe sets the speed to 0.8 and lets it fall by 1.1 a second, reaching zero after 0.8 / 1.1 =
// 0.727 s. The checks at 0.70 s and 0.75 s stand on either side of that moment.
TEST_F(MenusTest, AnimatorsSlowToAStopAboutPointSevenThreeSecondsAfterASwipe) {
    EnterScene("Panels", R"({"objects": [
        {"name": "Note", "components": [{"type": "Animator", "controller": "t_bob"}]},
        {"name": "Level", "components": [{"type": "LevelSelection", "All_Animators": ["Note"]}]}]})");
    Frames(1);
    auto* level = Find("Level")->GetComponent<LevelSelection>();
    auto* note = Find("Note")->GetComponent<Animator>();
    EXPECT_FALSE(level->Spp);
    EXPECT_FLOAT_EQ(note->speed, 1);  // untouched until the first swipe
    level->PosChange();
    Seconds(0.5);
    // 0.8 - 1.1 * 0.5 = 0.25; the tolerance allows for the speed falling in steps, frame by frame.
    EXPECT_NEAR(note->speed, 0.8f - 1.1f * 0.5f, 0.02);
    Seconds(0.2);  // 0.70 s
    // Spp stays true while the slowing runs; at this point about 0.8 - 1.1 * 0.7 = 0.03 of speed
    // is left.
    EXPECT_TRUE(level->Spp);
    EXPECT_GT(note->speed, 0);
    Seconds(0.05);  // 0.75 s
    EXPECT_FALSE(level->Spp);
    EXPECT_FLOAT_EQ(note->speed, 0);
    // The clip loops and keeps moving the note, so an unchanged height over half a second means
    // the animator has really stopped.
    float y = Find("Note")->localPosition.y;
    Seconds(0.5);
    EXPECT_FLOAT_EQ(Find("Note")->localPosition.y, y);  // standing still until the next swipe
}

// A stroke counts once it has gone more than a world unit sideways and further across than up. A
// finger moving right sounds the left_swipe source, t_c1, and one moving left sounds right_swipe,
// t_c2.
TEST_F(MenusTest, SwipeSoundsEachDirectionOncePerTouchAndNoneForUpright) {
    EnterScene("Swipes", R"({"objects": [
        {"name": "Main Camera", "tag": "MainCamera", "components": [{"type": "Camera", "orthographicSize": 5}]},
        {"name": "Left", "components": [{"type": "AudioSource", "clip": "t_c1"}]},
        {"name": "Right", "components": [{"type": "AudioSource", "clip": "t_c2"}]},
        {"name": "Swiper", "components": [{"type": "Rotation_WithMousePose", "left_swipe": "Left", "right_swipe": "Right"}]}]})");
    Frames(1);
    // 108 screen pixels are one world unit here.
    auto stroke = [&](std::vector<Vec2> points) {
        // Sounds from the stroke before are dropped, so each call returns only its own.
        audio.ClearEvents();
        Input::FingerDown(1, points.front());
        Frames(1);
        for (size_t i = 1; i < points.size(); ++i) {
            // Each point gets a frame of its own, which lets the component see the turning point
            // instead of just the two ends.
            Input::FingerMove(1, points[i]);
            Frames(1);
        }
        Input::FingerUp(1, points.back());
        Frames(1);
        return Played();
    };
    // Ends 200 pixels across and 360 up, so it stays silent although the sideways part is well
    // over a unit.
    EXPECT_TRUE(stroke({{960, 540}, {1100, 740}, {1160, 900}}).empty());  // more up than across
    // 60 / 108 is about 0.56 of a unit.
    EXPECT_TRUE(stroke({{960, 540}, {1020, 540}}).empty());               // under a world unit
    // The first move covers 140 / 108, about 1.3 units, and sounds t_c1; going on to 1200 adds
    // nothing. Turning back to 700 sounds t_c2, and 600 again adds nothing.
    EXPECT_EQ(stroke({{960, 540}, {1100, 560}, {1200, 560}, {700, 560}, {600, 560}}),
              (std::vector<std::string>{"t_c1", "t_c2"}));  // right, then left: each once
}
