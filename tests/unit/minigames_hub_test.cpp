// The mini-games hub: the rotation, the next buttons, completion and celebration, the placed
// games of other scenes, the free-games chain and the completion panel.
#include "engine/audio/AudioSource.h"
#include "engine/render/Camera.h"
#include "kit/CelebrationController.h"
#include "kit/LevelClear.h"
#include "menus/Completion_Screen.h"
#include "menus/FreeGameBtn.h"
#include "menus/Scene_Assiatnt.h"
#include "menus/SelectScene.h"
#include "menus/Select_FreeGame.h"
#include "menus/activeGameMini.h"
#include "music/LullabiesSelection.h"
#include "shell/LoadingHandler.h"
#include "shell/splash.h"
#include "app_fixture.h"

using namespace tt;
using tt::apptest::AppTest;

namespace {

// "MiniGames" with a hub, a next button at scale 0, two celebrations and a loading panel; every
// game template is a small object that counts its own creation.
const char* kHubScene = R"({"objects": [
  {"name": "Main Camera", "tag": "MainCamera", "components": [{"type": "Camera", "orthographicSize": 3.6}]},
  {"name": "Hub", "components": [
     {"type": "activeGameMini", "_Nextlevelbtn": "Next", "btnscale": [1.2, 1.2, 1.2],
      "Celebration": ["CelA", "CelB"], "Bg_sound": [%CLIPS%], "loading_panel": "Loading"},
     {"type": "AudioSource"}]},
  {"name": "Next", "active": false, "scale": [0, 0, 0]},
  {"name": "CelA", "active": false},
  {"name": "CelB", "active": false},
  {"name": "Loading", "active": false}]})";

// Provides a hub scene whose twelve stingers, t_bg0 to t_bg11, line up with the twelve game
// indices, plus one tiny template per game. The tests steer the hub through static state such as
// activeGameMini::activeObj, which they set before the scene loads because the hub reads it while
// starting.
struct HubTest : AppTest {
    void SetUp() override {
        AppTest::SetUp();
        // With this set the hub leaves out its selection step; the test that wants the step resets
        // it.
        splash::ScenerioName = "true";
        std::string clips, bank = "{";
        // Builds two texts side by side: a quoted list of clip names for the hub's Bg_sound, and
        // the bank that defines those same names. Both must keep the same order and spelling for
        // index and stinger to match.
        for (int i = 0; i < 12; ++i) {
            std::string n = "t_bg" + std::to_string(i);
            clips += (i ? ", \"" : "\"") + n + "\"";
            bank += (i ? ", \"" : "\"") + n + "\": {\"tone\": \"sine\", \"from\": 440, \"length\": 0.5}";
        }
        LoadBank("clips", bank + "}");
        std::string scene = kHubScene;
        // The 7 is the length of the %CLIPS% marker and has to change along with it.
        scene.replace(scene.find("%CLIPS%"), 7, clips);
        content.AddSceneText("MiniGames", scene);
        content.AddSceneText("SoundScene", R"({"objects": []})");
        MountShippedActivities();
        // Takes the names from the hub's own table, so a game added there gets its template here
        // without further work.
        for (const auto& name : activeGameMini::Games())
            content.AddTemplateText("Mini_Games/" + name, R"({"name": "T", "children": [{"name": "Board"}]})");
    }
    // The load happens within the call, so the hub has already started and created its game on
    // return, with no frame needed. A failed ASSERT leaves only this helper, not the calling test.
    void EnterHub() {
        ASSERT_TRUE(world.LoadSceneImmediate("MiniGames"));
    }
    // Looks the hub up afresh every time, since a reload replaces the object and a kept reference
    // would dangle.
    activeGameMini& Hub() { return *Find("Hub")->GetComponent<activeGameMini>(); }
    // The hub makes the game its own child. The result is null when no game was created or when it
    // has been taken away.
    GameObject* Game() { return Find("Hub")->GetChild(0); }
};

}  // namespace

TEST_F(HubTest, ShowsTheGameOfTheIndexAndGrowsTheNextButtonAfterThreeSeconds) {
    activeGameMini::activeObj = 2;
    EnterHub();
    ASSERT_NE(Game(), nullptr);
    // The template's root is called T, so the created object has taken the game's name instead.
    EXPECT_EQ(Game()->name, "DogBath");
    EXPECT_TRUE(Game()->activeInHierarchy());
    EXPECT_EQ(activeGameMini::intsnace.get(), &Hub());
    EXPECT_TRUE(EventLogged("GAMES_DogBath_Started"));
    // Only the front part of the event name is kept here, ending in an underscore, ready for a
    // suffix to be added.
    EXPECT_EQ(Scene_Assiatnt::SoundCall, "GAMES_DogBath_");
    EXPECT_EQ(SettingsStore::GetString("NewHomeEvent"), "DogBath");
    GameObject* next = Find("Next");
    // The button is active from the start but has scale 0, so it can't be seen until it grows.
    EXPECT_TRUE(next->activeSelf());
    // Just short of the three seconds the button must still be at 0; at 2.9 + 0.5 = 3.4 s it has
    // reached the full 1.2 from btnscale.
    Seconds(2.9);
    EXPECT_FLOAT_EQ(next->localScale.x, 0);
    Seconds(0.5);
    EXPECT_FLOAT_EQ(next->localScale.x, 1.2f);
}

// Entered straight into the scene (no splash run), the selection step runs too and must not
// stop the next button's grow.
TEST_F(HubTest, NextButtonStillGrowsWhenTheSelectionStepRuns) {
    // Undoes what SetUp set, which is what makes the selection step run.
    splash::ScenerioName.reset();
    EnterHub();
    Seconds(3.5);
    EXPECT_FLOAT_EQ(Find("Next")->localScale.x, 1.2f);
}

TEST_F(HubTest, CompletionCelebratesCountsAndAdvancesWrappingAfterTheTwelfth) {
    // 11 is the last index, so completing this game has to wrap to 0 instead of moving on to 12.
    activeGameMini::activeObj = 11;
    // Starts at 4 to show that the counter is raised by one and not simply set.
    SettingsStore::SetInt("RateCounter", 4);
    EnterHub();
    Hub().OnCheckLoadCompletion();
    EXPECT_TRUE(EventLogged("GAMES_HotAirBaloon_Complete"));
    EXPECT_EQ(LoadingHandler::_LoadsceneName, "MiniGames");
    // The two states differ only when exactly one celebration is showing.
    EXPECT_NE(Find("CelA")->activeSelf(), Find("CelB")->activeSelf());
    EXPECT_EQ(SettingsStore::GetInt("RateCounter"), 5);
    EXPECT_EQ(SettingsStore::GetInt("Completed"), 1);
    EXPECT_EQ(activeGameMini::activeObj, 0);
    // The finished game is gone a frame after completion, while the hub itself stays and the
    // celebration goes on.
    Frames(1);
    EXPECT_EQ(Game(), nullptr);
    // The next visit shows the first game.
    EnterHub();
    ASSERT_NE(Game(), nullptr);
    EXPECT_EQ(Game()->name, "Space");
}

TEST_F(HubTest, EveryCelebrationGetsPicked) {
    EnterHub();
    bool seenA = false, seenB = false;
    // Which celebration appears can differ from call to call, so the flags gather everything seen
    // over forty calls. With an even draw between two, missing one of them would be all but
    // impossible.
    for (int i = 0; i < 40; ++i) {
        Hub().OnCheckLoadNewScreen();
        seenA |= Find("CelA")->activeSelf();
        seenB |= Find("CelB")->activeSelf();
    }
    EXPECT_TRUE(seenA && seenB);
}

// The stinger belongs to the game being left, t_bg11 for index 11, while the reload shows the game
// after it. So the sound has to be chosen before the index moves on.
TEST_F(HubTest, NextButtonLogsPlaysTheStingerOnTheSharedPlayerAndReloads) {
    world.LoadSceneImmediate("SoundScene");
    activeGameMini::activeObj = 11;
    SettingsStore::SetString("SelectedCategory", "Games");
    EnterHub();
    // Widened by hand, so the 3.6 checked below must have been put back by the button.
    Find("Main Camera")->GetComponent<Camera>()->orthographicSize = 5;
    audio.ClearEvents();
    Hub().NextLevelBtn();
    EXPECT_EQ(activeGameMini::activeObj, 0);
    EXPECT_FLOAT_EQ(Find("Main Camera")->GetComponent<Camera>()->orthographicSize, 3.6f);
    EXPECT_EQ(Played(), std::vector<std::string>{"t_bg11"});
    bool switched = false;
    // The parameters are compared as an ordered list, so CategoryName has to come before
    // ActivityName. If several such events were logged, the last one would decide.
    for (auto& e : Analytics::Events())
        if (e.name == "ActivitySwitched")
            switched = e.params == std::vector<std::pair<std::string, std::string>>{{"CategoryName", "Games"},
                                                                                   {"ActivityName", "MiniGames"}};
    EXPECT_TRUE(switched);
    // The button only asks for the reload, which takes place in the next frame and starts the hub
    // anew with index 0.
    Frames(1);
    EXPECT_EQ(SceneName(), "MiniGames");
    ASSERT_NE(Game(), nullptr);
    EXPECT_EQ(Game()->name, "Space");
}

// Completion and the next button each advance the index on their own: 3 to 4, then 4 to 5.
// Pressing next during a celebration therefore passes over a game.
TEST_F(HubTest, CompletingThenSkippingAdvancesTwice) {
    activeGameMini::activeObj = 3;
    EnterHub();
    Hub().OnCheckLoadCompletion();
    Hub().NextLevelBtn();
    EXPECT_EQ(activeGameMini::activeObj, 5);
}

TEST_F(HubTest, GameEightStartsWithTheWiderCamera) {
    // The scene's camera starts at 3.6, so the 5 comes from the hub's handling of index 8.
    activeGameMini::activeObj = 8;
    EnterHub();
    EXPECT_FLOAT_EQ(Find("Main Camera")->GetComponent<Camera>()->orthographicSize, 5);
}

// An index the table lacks creates nothing, keeps the next button and its stinger guard, and
// the rotation still moves on.
TEST_F(HubTest, AnIndexOutsideTheTableCreatesNothingAndTheNextButtonStillWorks) {
    // One index just past the end and one just before the start of the twelve games.
    for (int bad : {12, -1}) {
        activeGameMini::activeObj = bad;
        // A known value, so the check below can tell that nothing was written for the missing
        // game.
        SettingsStore::SetString("NewHomeEvent", "Before");
        // Emptied on each pass, or the message from index 12 would also satisfy the check for -1.
        logged.clear();
        EnterHub();
        EXPECT_EQ(Game(), nullptr);
        EXPECT_EQ(SettingsStore::GetString("NewHomeEvent"), "Before");
        EXPECT_TRUE(LogHas("no game with index"));
        EXPECT_TRUE(Find("Next")->activeSelf());
        // Both end at 0, by different ways: -1 plus one is 0, while 12 starts over at the first
        // game. Wrapping by remainder would have given (12 + 1) % 12 = 1.
        Hub().NextLevelBtn();
        EXPECT_TRUE(bad == 12 ? activeGameMini::activeObj == 0 : activeGameMini::activeObj == 0);
        Frames(1);
        EXPECT_EQ(SceneName(), "MiniGames");
    }
}

TEST_F(HubTest, MissingTemplateIsLoggedAndTheNextButtonShows) {
    // Takes the place of the working template from SetUp with one built on a template that doesn't
    // exist. Index 3 is CatchGifts, so the table lookup succeeds and only the creation fails.
    content.AddTemplateText("Mini_Games/CatchGifts", R"({"template": "Missing/Nowhere"})");
    activeGameMini::activeObj = 3;
    EnterHub();
    EXPECT_EQ(Game(), nullptr);
    EXPECT_TRUE(LogHas("could not be created"));
    EXPECT_TRUE(Find("Next")->activeSelf());
}

// A hub with objcts picks among objects already in the scene instead of creating one from a
// template. The circle list runs parallel to it, so index 1 shows G1 together with C1.
TEST_F(HubTest, PlacedGamesAreSelectedByIndex) {
    content.AddSceneText("Panel", R"({"objects": [
      {"name": "Hub", "components": [{"type": "activeGameMini", "objcts": ["G0", "G1"], "circle": ["C0", "C1"]}]},
      {"name": "G0", "active": false}, {"name": "G1", "active": false},
      {"name": "C0", "active": false}, {"name": "C1", "active": false}]})");
    activeGameMini::activeObj = 1;
    ASSERT_TRUE(world.LoadSceneImmediate("Panel"));
    EXPECT_FALSE(Find("G0")->activeSelf());
    EXPECT_TRUE(Find("G1")->activeSelf());
    EXPECT_FALSE(Find("C0")->activeSelf());
    EXPECT_TRUE(Find("C1")->activeSelf());
    // Choosing by hand shows the new object, hides the one before and stores the index, so later
    // steps carry on from there.
    Find("Hub")->GetComponent<activeGameMini>()->OnCheckLoadObject(0);
    EXPECT_TRUE(Find("G0")->activeSelf());
    EXPECT_FALSE(Find("G1")->activeSelf());
    EXPECT_EQ(activeGameMini::activeObj, 0);
    Find("Hub")->GetComponent<activeGameMini>()->OnCheckLoadObject(7);  // no such game: all hidden
    EXPECT_FALSE(Find("G0")->activeSelf() || Find("G1")->activeSelf());
}

TEST_F(HubTest, FreeGamesChainOfTheHubsNextButton) {
    struct Case {
        int freeGamesBtns;
        bool freeMode;
        int index;
        int indexAfter;
        std::optional<std::string> target;
        bool loadingShown;
        const char* sceneAfter;  // after one frame
    };
    // FreeGamesBtns at 1 comes first: it resets the index to 0 and goes to the hub. Otherwise
    // nothing happens outside free mode. In free mode index 0 moves to 1 and heads for SoundScene
    // behind the loading panel, and index 1 returns to 0 and the hub.
    const Case cases[] = {
        {1, false, 5, 0, "MiniGames", false, "MiniGames"},
        {0, false, 5, 5, std::nullopt, false, "Other"},
        {0, true, 0, 1, "SoundScene", true, "Other"},
        {0, true, 1, 0, "MiniGames", false, "MiniGames"},
    };
    for (const auto& c : cases) {
        content.AddSceneText("Other", R"({"objects": [{"name": "Hub", "components": [{"type": "activeGameMini",
            "loading_panel": "Loading"}]}, {"name": "Loading", "active": false}]})");
        ASSERT_TRUE(world.LoadSceneImmediate("Other"));
        SettingsStore::SetInt("FreeGamesBtns", c.freeGamesBtns);
        SelectScene::FreeGame_bool = c.freeMode;
        activeGameMini::activeObj = c.index;
        // These values are static and outlast the scene. Without the reset, the second case would
        // still find the MiniGames target left by the first.
        LoadingHandler::_LoadsceneName.reset();
        // Set beforehand so that switching it off can be seen; only the case with FreeGamesBtns at
        // 1 does so.
        FreeGameBtn::on = true;
        Find("Hub")->GetComponent<activeGameMini>()->SoundNextLevelBtn();
        EXPECT_EQ(activeGameMini::activeObj, c.indexAfter);
        EXPECT_EQ(LoadingHandler::_LoadsceneName, c.target);
        EXPECT_EQ(Find("Loading")->activeSelf(), c.loadingShown);
        EXPECT_EQ(FreeGameBtn::on, c.freeGamesBtns != 1);
        // The SoundScene case is still in Other after this frame: the loading panel is up and the
        // target is noted, but the change itself hasn't happened yet.
        Frames(1);
        EXPECT_EQ(SceneName(), c.sceneAfter) << c.freeGamesBtns << " " << c.index;
    }
}

TEST_F(HubTest, CelebrationSilencesMusicAndBringsTheCharacterInAfterACheer) {
    LoadBank("clips", R"({"t_cheer": {"tone": "sine", "from": 880, "length": 0.5}})");
    content.AddSceneText("Cel", R"({"objects": [
      {"name": "Music", "components": [{"type": "AudioSource"}]},
      {"name": "Overlay", "active": false, "components": [
        {"type": "AudioSource", "clip": "t_cheer"},
        {"type": "CelebrationController", "characterAnim": "Char", "bgsound": "Music", "objOff": "Off"}]},
      {"name": "Char", "active": false}, {"name": "Off"},
      {"name": "Clear", "components": [{"type": "LevelClear", "star": "Star", "bgsound": "Music"}]},
      {"name": "Star", "active": false}]})");
    ASSERT_TRUE(world.LoadSceneImmediate("Cel"));
    // Switching the overlay on is what starts the celebration; it was placed inactive so nothing
    // runs while the scene loads.
    Find("Overlay")->SetActive(true);
    Frames(1);
    auto* music = Find("Music")->GetComponent<AudioSource>();
    EXPECT_FALSE(music->enabled());
    EXPECT_FALSE(Find("Off")->activeSelf());
    EXPECT_TRUE(Find("Overlay")->GetComponent<AudioSource>()->isPlaying());
    // The two waits bracket the character's entrance between about 0.3 and 0.45 s, before the
    // half-second cheer has ended.
    Seconds(0.3);
    EXPECT_FALSE(Find("Char")->activeSelf());
    Seconds(0.15);
    EXPECT_TRUE(Find("Char")->activeSelf());
    // Level clear: particles on, then the star goes after 3 s and the music returns 0.4 s later;
    // fired twice, both sequences end with the music on.
    auto* clear = Find("Clear")->GetComponent<LevelClear>();
    clear->ActiveParticles();
    EXPECT_TRUE(Find("Star")->activeSelf());
    // This run starts at 0 and a second one at 1 s. They overlap without cancelling each other:
    // the first hides the star at 3 s and brings the music back at 3.4 s, the second does its part
    // at 4.4 s.
    clear->PlayCel();
    Seconds(1);
    clear->PlayCel();
    // 1 + 2.05 = 3.05 s, just after the first run has hidden the star and before its music
    // returns.
    Seconds(2.05);
    EXPECT_FALSE(Find("Star")->activeSelf());
    EXPECT_FALSE(music->enabled());
    Seconds(0.4);
    EXPECT_TRUE(music->enabled());
    // Turned off by hand at about 3.45 s, so that the second run's return at 4.4 s can be told
    // from the first. The wait ends at 4.95 s.
    music->setEnabled(false);
    Seconds(1.5);
    EXPECT_TRUE(music->enabled());
}

TEST_F(HubTest, CompletionPanelJingleEventsAndContinue) {
    LoadBank("clips", R"({"t_win": {"tone": "sine", "from": 660, "length": 0.4},
                          "t_great": {"tone": "sine", "from": 500, "length": 0.5},
                          "t_didit": {"tone": "sine", "from": 520, "length": 0.3}})");
    auto panel = [](const char* vo) {
        return std::string(R"({"objects": [
          {"name": "Sound", "children": [{"name": "Track", "components": [{"type": "AudioSource", "clip": "t_great", "loop": true}]}]},
          {"name": "Win", "components": [{"type": "AudioSource"}]},
          {"name": "Panel", "components": [{"type": "AudioSource"}, {"type": "Completion_Screen",
            "win": ["t_win"], "winS": "Win", "SupportingVO": )") + vo + R"(, "Did_It": "t_didit", "s": "Sound"}]}]})";
    };
    SettingsStore::SetString("SelectedCategory", "Games");
    // With a praising line the panel stops the looping track and plays the winning jingle. With an
    // empty list it leaves the track running and plays nothing. The completion event is logged
    // once either way.
    for (bool lines : {true, false}) {
        content.AddSceneText("Done Scene", panel(lines ? R"(["t_great"])" : "[]"));
        ASSERT_TRUE(world.LoadSceneImmediate("Done Scene"));
        auto* track = Find("Sound/Track")->GetComponent<AudioSource>();
        track->Play();
        // Has to follow the Play() above, or the track's own start would be counted among the
        // panel's sounds.
        audio.ClearEvents();
        Analytics::ClearMemory();
        Frames(1);
        EXPECT_EQ(track->isPlaying(), !lines);
        EXPECT_EQ(Played(), lines ? std::vector<std::string>{"t_win"} : std::vector<std::string>{});
        ASSERT_EQ(Analytics::Events().size(), 1u);
        EXPECT_EQ(Analytics::Events()[0].name, "ActivityCompleted");
        // The scene's name is logged without its space.
        EXPECT_EQ(Analytics::Events()[0].params[1].second, "DoneScene");
    }
    // A praising line, then the closing line once it has been said.
    content.AddSceneText("Done Scene", panel(R"(["t_great"])"));
    ASSERT_TRUE(world.LoadSceneImmediate("Done Scene"));
    Frames(1);
    // Drops the jingle from the panel's first frame, leaving only the spoken lines to compare.
    audio.ClearEvents();
    Find("Panel")->GetComponent<Completion_Screen>()->SupportingVOFunc();
    EXPECT_EQ(Played(), std::vector<std::string>{"t_great"});
    // The praise lasts 0.5 s, so at 0.55 s the closing line has just started.
    Seconds(0.55);
    EXPECT_EQ(Played(), (std::vector<std::string>{"t_great", "t_didit"}));
    // Continue: the rotation goes to the hub; free-games mode with no target stays.
    Find("Panel")->GetComponent<Completion_Screen>()->LoadScene();
    Frames(1);
    EXPECT_EQ(SceneName(), "MiniGames");
    ASSERT_TRUE(world.LoadSceneImmediate("Done Scene"));
    SelectScene::FreeGame_bool = true;
    // The completed rotation above may leave a target behind, and free-games mode would follow it.
    // Clearing it gives the case with nowhere to go.
    LoadingHandler::_LoadsceneName.reset();
    Find("Panel")->GetComponent<Completion_Screen>()->LoadScene();
    Frames(1);
    EXPECT_EQ(SceneName(), "Done Scene");
}

TEST_F(HubTest, FreeGameNextButtonAppearsOnlyInFreeGamesMode) {
    content.AddSceneText("Act", R"({"objects": [
      {"name": "Btn", "scale": [0, 0, 0], "components": [{"type": "FreeGameBtn", "New_String": "N", "OtherString": "O",
        "Loading": "Loading", "Off_Object": ["Extra"], "Is_Done": true}]},
      {"name": "Extra"}, {"name": "Loading", "active": false}]})");
    struct Case {
        int chain;
        bool freeMode;
        bool onBefore;
        float scaleAt1s, scaleAt4s;
        bool extraShown;
    };
    // FreeGame_bool decides whether the button shows at all, and FreeGameBtn::on only whether it
    // skips the wait. Off_Object is hidden in just one case, free mode with FreeGamesBtns at 0.
    const Case cases[] = {
        {0, false, false, 0, 0, true},     // opened from a normal button: never shows
        {0, true, false, 0, 0.3f, false},  // hides Off_Object, appears after 3 s
        {1, true, false, 0, 0.3f, true},
        {1, true, true, 0.3f, 0.3f, true}, // later activities of a visit: at once
        {1, false, true, 0, 0, true},
    };
    for (const auto& c : cases) {
        SettingsStore::SetInt("FreeGamesBtns", c.chain);
        SelectScene::FreeGame_bool = c.freeMode;
        // Written before the load because the button reads these static values as it starts; each
        // case sets all three so none carries over.
        FreeGameBtn::on = c.onBefore;
        ASSERT_TRUE(world.LoadSceneImmediate("Act"));
        // One second is well inside the three-second wait and four is past it, so the two readings
        // separate a button shown at once from a delayed one. Its full scale is 0.3.
        Seconds(1);
        EXPECT_FLOAT_EQ(Find("Btn")->localScale.x, c.scaleAt1s) << c.chain << c.freeMode << c.onBefore;
        Seconds(3);
        EXPECT_FLOAT_EQ(Find("Btn")->localScale.x, c.scaleAt4s) << c.chain << c.freeMode << c.onBefore;
        EXPECT_EQ(Find("Extra")->activeSelf(), c.extraShown);
    }
    // Pressed: the loading screen first, then the chain's target over its default.
    SettingsStore::SetInt("FreeGamesBtns", 0);
    // Uses the button left by the last case. With FreeGamesBtns back at 0 the target is N from
    // New_String, not O from OtherString.
    Find("Btn")->GetComponent<FreeGameBtn>()->OnCheckLoadStirn();
    EXPECT_FALSE(FreeGameBtn::on);
    EXPECT_TRUE(Find("Loading")->activeSelf());
    EXPECT_EQ(LoadingHandler::_LoadsceneName, "N");
}

TEST_F(HubTest, FreeGamesPanelButtonsSetTheirIndexAndLogTheSceneWithoutSpaces) {
    content.AddSceneText("city bus", R"({"objects": []})");
    content.AddSceneText("Panel", R"({"objects": [{"name": "B", "components": [{"type": "Select_FreeGame",
        "Scene_String": "city bus"}]}]})");
    ASSERT_TRUE(world.LoadSceneImmediate("Panel"));
    auto* b = Find("B")->GetComponent<Select_FreeGame>();
    // Each kind of button writes its index to its own static, the lullaby number or the game
    // index, while both go to the scene named in Scene_String.
    b->OnCheckLoadSleeping(4);
    EXPECT_EQ(LullabiesSelection::LullabiisNum, 4);
    b->OnCheckLoadMiniGame(7);
    EXPECT_EQ(activeGameMini::activeObj, 7);
    // The scene is loaded under its real name with the space; only the logged ActivityName loses
    // it.
    Frames(1);
    EXPECT_EQ(SceneName(), "city bus");
    // Stops the test here if nothing was logged, since back() on an empty list is undefined.
    ASSERT_FALSE(Analytics::Events().empty());
    EXPECT_EQ(Analytics::Events().back().params,
              (std::vector<std::pair<std::string, std::string>>{{"CategoryName", "FreeGames"}, {"ActivityName", "citybus"}}));
}
