// Scene flow: the loading screen's target rules and timing, the home button, and the small
// scene-switching components.
#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <thread>

#include "engine/anim/Animator.h"
#include "engine/core/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "shell/Click_Play.h"
#include "shell/HomeBtnTest.h"
#include "shell/Loading.h"
#include "shell/LoadingAnims.h"
#include "shell/LoadingHandler.h"
#include "shell/Loadscene.h"
#include "shell/SwipeBgIn.h"
#include "shell/Swipe_Scene.h"
#include "shell/mainmenuclick.h"
#include "app_fixture.h"

namespace fs = std::filesystem;
using namespace tt;
using tt::apptest::AppTest;

namespace {

// The panel starts inactive so that its handler does nothing until a test activates it. The two
// flags are spliced in as bare JSON literals, and the path in rate_us has to match the RateUs
// child declared at the end.
std::string PanelScene(bool isHome = false, bool notSwitch = false) {
    return std::string(R"({"objects": [{"name": "Panel", "active": false, "components": [{"type": "LoadingHandler", "IsHome": )") +
           (isHome ? "true" : "false") + R"(, "NotSwitchTheScene": )" + (notSwitch ? "true" : "false") +
           R"(, "rate_us": "Panel/RateUs"}], "children": [{"name": "RateUs"}]}]})";
}

struct LoadingTest : AppTest {
    void SetUp() override {
        AppTest::SetUp();
        // Every scene a test may land in is registered up front with the plain panel, so a switch
        // finds its target. Enter later registers its own scene again with the flags that test
        // wants.
        for (const char* s : {"Room", "MiniGames", "Lullabies", "SelectionScreenWithCards", "New_SubSelection_MiniGames",
                              "SoundScene", "Next"})
            content.AddSceneText(s, PanelScene());
    }
    // The text is registered before the load that reads it. The ASSERT ends only this helper, so a
    // failed load marks the test as failed but does not stop it.
    void Enter(const std::string& scene, bool isHome = false, bool notSwitch = false) {
        content.AddSceneText(scene, PanelScene(isHome, notSwitch));
        ASSERT_TRUE(world.LoadSceneImmediate(scene));
    }
    // Activation is what starts the handler: it picks the default target at once and begins the
    // wait.
    void Show() { Find("Panel")->SetActive(true); }
    bool PanelShown() { return Find("Panel")->activeSelf(); }
};

}  // namespace

// Which target the panel goes to, by scene, home flag and what the callers wrote before.
TEST_F(LoadingTest, DefaultTargetOnActivation) {
    // The fields before and target hold the stored scene name on either side of the activation;
    // nullopt stands for a null target, which is not the same as an empty name.
    struct Case {
        const char* scene;
        bool backPressed;
        std::optional<std::string> before;
        std::optional<std::string> target;  // after activation
        bool backPressedAfter;
        const char* endsIn;                 // scene 2.1 s later
    };
    // Room replaces whatever was stored and leaves backPressed alone. MiniGames goes to its
    // sub-selection only when backPressed is set, and clears it; otherwise it keeps the stored
    // name. Lullabies touches neither field, so a null target survives there and the scene does
    // not change.
    const Case cases[] = {
        {"Room", false, "Next", "SelectionScreenWithCards", false, "SelectionScreenWithCards"},
        {"Room", true, std::nullopt, "SelectionScreenWithCards", true, "SelectionScreenWithCards"},
        {"MiniGames", true, "MiniGames", "New_SubSelection_MiniGames", false, "New_SubSelection_MiniGames"},
        {"MiniGames", false, "MiniGames", "MiniGames", false, "MiniGames"},
        {"MiniGames", false, "SoundScene", "SoundScene", false, "SoundScene"},
        {"Lullabies", true, "Next", "Next", true, "Next"},
        {"Lullabies", false, std::nullopt, std::nullopt, false, "Lullabies"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.scene) + " backPressed=" + (c.backPressed ? "true" : "false") + " before=" +
                     c.before.value_or("null"));
        Enter(c.scene);
        // Both fields are static and carry over from the previous case, so each case writes both,
        // and does so before Show because the activation reads them.
        LoadingHandler::backPressed = c.backPressed;
        LoadingHandler::_LoadsceneName = c.before;
        Show();
        // Checked without stepping a frame, which requires the target to be chosen inside the
        // activation itself and not on a later update.
        EXPECT_EQ(LoadingHandler::_LoadsceneName, c.target);
        EXPECT_EQ(LoadingHandler::backPressed, c.backPressedAfter);
        Seconds(2.1);
        EXPECT_EQ(SceneName(), c.endsIn);
    }
}

TEST_F(LoadingTest, CallerWritingAfterShowingWins) {
    Enter("Room");
    Show();
    // Activation in Room has just stored SelectionScreenWithCards. Ending in Next shows that the
    // name is read when the wait ends and not captured when it starts.
    LoadingHandler::_LoadsceneName = "Next";  // callers show the panel first, then write
    Seconds(2.1);
    EXPECT_EQ(SceneName(), "Next");
}

TEST_F(LoadingTest, HomeSequenceLoadsAfterTwoSecondsAndLogs) {
    Enter("Room");
    Show();
    // 1.9 s is 114 frames, short of the 120 that make two seconds, so neither the load nor the
    // event may have happened yet.
    Seconds(1.9);
    EXPECT_FALSE(world.scenePending());
    EXPECT_FALSE(EventLogged("HomeButtonTapped"));
    Seconds(0.15);
    // Now at 123 frames, or 2.05 s. The exact count also rules out a second event, and being an
    // ASSERT it protects the indexing that follows.
    ASSERT_EQ(Analytics::Events().size(), 1u);
    EXPECT_EQ(Analytics::Events()[0].name, "HomeButtonTapped");
    EXPECT_EQ(Analytics::Events()[0].params, (std::vector<std::pair<std::string, std::string>>{{"ActivityComplete", "false"}}));
    Seconds(0.1);
    EXPECT_EQ(SceneName(), "SelectionScreenWithCards");
}

// In the window a load takes frames of its own: the panel covers the old scene until the new
// one is in.
TEST_F(LoadingTest, PanelStaysUntilABackgroundLoadIsIn) {
    world.SetBackgroundLoading(true);
    Enter("Room");
    Show();
    Seconds(1.9);
    // Step advances only game time, while a background load needs real time, hence the sleep. The
    // bound of 5000 turns a load that never finishes into a failed check after at least a second
    // of sleeping, instead of a hang.
    for (int i = 0; i < 5000 && SceneName() == "Room"; ++i) {
        // Checked before the frame is stepped, while the loop condition still guarantees that the
        // old scene is the active one.
        EXPECT_TRUE(PanelShown());
        Frames(1);
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    EXPECT_EQ(SceneName(), "SelectionScreenWithCards");
}

TEST_F(LoadingTest, CompleteSequenceLoadsAfterThreeSecondsWithoutTheHomeEvent) {
    // With IsHome set the handler waits three seconds instead of two and does not log the home
    // event. The checks sit on both sides of that point, at 174 and 186 frames.
    Enter("Room", /*isHome=*/true);
    Show();
    Seconds(2.9);
    EXPECT_FALSE(world.scenePending());
    EXPECT_TRUE(PanelShown());
    Seconds(0.2);
    EXPECT_EQ(SceneName(), "SelectionScreenWithCards");
    EXPECT_FALSE(EventLogged("HomeButtonTapped"));
}

TEST_F(LoadingTest, CompleteSequenceWithNullTargetHidesAndStays) {
    Enter("Lullabies", /*isHome=*/true);
    Show();
    // Written after Show, in the order callers use. A null target makes the handler hide its panel
    // when the wait ends and request no load.
    LoadingHandler::_LoadsceneName.reset();  // the lullaby switch writes null
    Seconds(2.9);
    EXPECT_TRUE(PanelShown());
    Seconds(0.15);
    EXPECT_FALSE(PanelShown());
    // A further second gives a late load time to show itself before the scene is checked again.
    Seconds(1);
    EXPECT_EQ(SceneName(), "Lullabies");
    EXPECT_FALSE(world.scenePending());
}

TEST_F(LoadingTest, NotSwitchTheSceneAndEmptyTargetsOnlyClose) {
    // Room stores a real target on activation, so it is the flag alone that keeps the scene from
    // changing here.
    Enter("Room", false, /*notSwitch=*/true);
    Show();
    Seconds(2.5);
    EXPECT_FALSE(PanelShown());
    EXPECT_EQ(SceneName(), "Room");

    Enter("Lullabies");
    // This write can come before Show because Lullabies leaves the stored name as it is; in Room
    // the activation would replace it.
    LoadingHandler::_LoadsceneName = "";
    Show();
    Seconds(2.5);
    EXPECT_FALSE(PanelShown());
    EXPECT_EQ(SceneName(), "Lullabies");
}

TEST_F(LoadingTest, MissingTargetSceneIsLoggedAndTheScreenStaysUsable) {
    Enter("Room");
    Show();
    // Has to follow Show, since activation in Room would overwrite the name with its default.
    LoadingHandler::_LoadsceneName = "NoSuchScene";
    Seconds(2.5);
    EXPECT_EQ(SceneName(), "Room");
    EXPECT_FALSE(PanelShown());
    EXPECT_FALSE(world.scenePending());
    EXPECT_TRUE(LogHas("NoSuchScene"));
    // Shown again, it runs again.
    Show();
    // The second activation stores Room's default again in place of the missing name, so this run
    // reaches a scene that exists.
    Seconds(2.1);
    EXPECT_EQ(SceneName(), "SelectionScreenWithCards");
}

TEST_F(LoadingTest, HidingStopsTheSequence) {
    Enter("Room");
    Show();
    Seconds(1);
    // Hidden halfway through the two-second wait. The two seconds after it take the total to
    // three, so a sequence that kept running would have loaded and logged by then.
    Find("Panel")->SetActive(false);
    Seconds(2);
    EXPECT_EQ(SceneName(), "Room");
    EXPECT_FALSE(EventLogged("HomeButtonTapped"));
}

TEST_F(LoadingTest, RateAsksTheGateFirstAndCrossCloses) {
    // The store address comes from the settings file of the content.
    fs::path dir = fs::temp_directory_path() / "tt_shell_rate_content";
    // The directory name is fixed. An existing directory is accepted and the two files are
    // truncated on opening, so leftovers from an earlier run are overwritten.
    fs::create_directories(dir);
    std::ofstream(dir / "build.json") << R"({"scenes": []})";
    std::ofstream(dir / "settings.json") << R"({"links": {"storePage": "market://details?id=test.shell"}})";
    std::vector<std::string> errors;
    content.Load(dir.string(), errors);
    // Added after Load, so these two scenes are there with the home flag set whatever Load does to
    // the content.
    for (const char* s : {"Room", "SelectionScreenWithCards"}) content.AddSceneText(s, PanelScene(true));

    Enter("Lullabies", true);
    LoadingHandler::_LoadsceneName.reset();
    Show();
    // This content has no parental gate: nothing opens, nothing is marked rated, the panel goes on.
    Find("Panel")->GetComponent<LoadingHandler>()->Rate();
    EXPECT_EQ(SettingsStore::GetInt("RateDone"), 0);
    EXPECT_TRUE(Platform::Calls().empty());
    // Only 123 frames have passed, so the close cannot come from the three-second wait that the
    // home flag gives elsewhere.
    Seconds(2.05);  // the rate button's own complete wait: 2 s, then a null target closes
    EXPECT_FALSE(PanelShown());

    Enter("Room", true);
    Show();
    auto* h = Find("Panel")->GetComponent<LoadingHandler>();
    // cross hides the rate object and logs Rate_Game. The ASSERT on that event comes before
    // back(), which is undefined on an empty vector.
    h->cross();
    EXPECT_FALSE(Find("Panel/RateUs")->activeSelf());
    ASSERT_TRUE(EventLogged("Rate_Game"));
    EXPECT_EQ(Analytics::Events().back().params, (std::vector<std::pair<std::string, std::string>>{{"Cross", "true"}}));
    // Logs one more event, so back() now refers to this one and its parameters differ from those
    // checked above.
    h->OnCheckRatecheck();
    EXPECT_EQ(Analytics::Events().back().params,
              (std::vector<std::pair<std::string, std::string>>{{"placement", "LevelCompleted"}}));
    // The scene changes within 2.1 s although IsHome is set, so after these calls the handler no
    // longer sits out its usual three seconds.
    Seconds(2.1);
    EXPECT_EQ(SceneName(), "SelectionScreenWithCards");
    fs::remove_all(dir);
}

// ---- home button

namespace {
// PianoHome is nested two levels below Piano because Clicked2 hides the object at that height. The
// isselection button has an explicit scale so that a press which changes nothing can be checked
// against 1.
const char* kHomeScene = R"({"objects": [
  {"name": "Home", "components": [{"type": "Loadscene"}]},
  {"name": "Piano", "children": [{"name": "Key", "children": [{"name": "PianoHome",
     "components": [{"type": "Loadscene", "ispianoScene": true}]}]}]},
  {"name": "Off", "scale": [1, 1, 1], "components": [{"type": "Loadscene", "isselection": true}]},
  {"name": "Panel", "active": false, "components": [{"type": "LoadingHandler"}]}]})";
}

TEST_F(LoadingTest, HomeButtonInMiniGamesLogsTheGameAndReturnsToItsSubSelection) {
    content.AddSceneText("MiniGames", kHomeScene);
    ASSERT_TRUE(world.LoadSceneImmediate("MiniGames"));
    SettingsStore::SetString("NewHomeEvent", "DogBath");
    SettingsStore::SetInt("RateCounter", 2);
    auto* home = Find("Home")->GetComponent<Loadscene>();
    // The event name is the stored NewHomeEvent plus a suffix: DogBath gives DogBath_HomeButton.
    // This call also raises RateCounter from 2 to 3, which the mouse form does not do.
    home->OnCheckLoadscene();
    EXPECT_EQ(EventNames(), std::vector<std::string>{"DogBath_HomeButton"});
    EXPECT_TRUE(LoadingHandler::backPressed);
    // The stored target is not where this button goes: it loads the sub-selection directly, as the
    // scene check a frame later shows.
    EXPECT_EQ(LoadingHandler::_LoadsceneName, "SelectionScreenWithCards");
    EXPECT_EQ(SettingsStore::GetInt("RateCounter"), 3);
    EXPECT_EQ(SettingsStore::GetInt("Completed"), 1);
    // The call only requests the load; the scene changes during the next step.
    Frames(1);
    EXPECT_EQ(SceneName(), "New_SubSelection_MiniGames");

    // The flag survives the sub-selection; the next loading screen in "MiniGames" consumes it
    // even though the hub wrote "MiniGames".
    content.AddSceneText("MiniGames", PanelScene());
    ASSERT_TRUE(world.LoadSceneImmediate("MiniGames"));
    LoadingHandler::_LoadsceneName = "MiniGames";
    Show();
    EXPECT_FALSE(LoadingHandler::backPressed);
    Seconds(2.1);
    EXPECT_EQ(SceneName(), "New_SubSelection_MiniGames");
}

TEST_F(LoadingTest, HomeButtonElsewhereLogsNothingAndGoesToTheCategoryScreen) {
    content.AddSceneText("Room", kHomeScene);
    ASSERT_TRUE(world.LoadSceneImmediate("Room"));
    // An event name is stored on purpose, so the empty event list below shows that the scene
    // decides whether anything is logged, not a missing name.
    SettingsStore::SetString("NewHomeEvent", "DogBath");
    auto* home = Find("Home")->GetComponent<Loadscene>();
    home->OnMouseDown();
    // Pressing only shrinks the button; the load is requested on release.
    EXPECT_NEAR(Find("Home")->localScale.x, 0.9f, 1e-6);
    home->OnMouseUp();
    EXPECT_TRUE(Analytics::Events().empty());
    EXPECT_FALSE(LoadingHandler::backPressed);
    EXPECT_EQ(SettingsStore::GetInt("RateCounter"), 0);  // only the UI form counts an ending
    Frames(1);
    EXPECT_EQ(SceneName(), "SelectionScreenWithCards");
}

TEST_F(LoadingTest, HomeButtonVariants) {
    content.AddSceneText("Room", kHomeScene);
    ASSERT_TRUE(world.LoadSceneImmediate("Room"));
    auto* piano = Find("Piano/Key/PianoHome")->GetComponent<Loadscene>();
    piano->OnMouseUp();
    // The piano button ends up with the name of its own object as its scene name.
    EXPECT_EQ(piano->scenename, "PianoHome");
    Frames(1);
    ASSERT_TRUE(world.LoadSceneImmediate("Room"));
    // The reload builds new objects, so the earlier pointer belongs to a scene that is gone and
    // has to be fetched again.
    piano = Find("Piano/Key/PianoHome")->GetComponent<Loadscene>();

    auto* off = Find("Off")->GetComponent<Loadscene>();
    // With isselection set, neither half of the click has an effect: no scaling and no load
    // request.
    off->OnMouseDown();
    off->OnMouseUp();
    EXPECT_EQ(Find("Off")->localScale.x, 1.f);
    EXPECT_FALSE(world.scenePending());

    off->BAckTo(4);
    EXPECT_EQ(Loadscene::levelloaded, 4);
    // Clicked2 creates the object from this template and then hides Piano, which is the parent of
    // the button's parent, Key.
    content.AddTemplateText("Panels/Extra", R"({"name": "Extra"})");
    piano->Clicked2("Panels/Extra");
    EXPECT_NE(Find("Extra"), nullptr);
    EXPECT_FALSE(Find("Piano")->activeSelf());  // two levels above the button
    // The button now lies under an inactive ancestor, and a direct call still has to request the
    // load.
    piano->Clicked();
    Frames(1);
    EXPECT_EQ(SceneName(), "SelectionScreenWithCards");
}

TEST_F(LoadingTest, HomeEventGoesThroughTheWrapperRules) {
    content.AddSceneText("MiniGames", kHomeScene);
    ASSERT_TRUE(world.LoadSceneImmediate("MiniGames"));
    SettingsStore::SetString("NewHomeEvent", "Dog Bath");  // a space: the service would refuse it
    Find("Home")->GetComponent<Loadscene>()->OnMouseUp();
    EXPECT_TRUE(Analytics::Events().empty());
    // backPressed is set even though no event was recorded, so the way back to the sub-selection
    // does not depend on the logging.
    EXPECT_TRUE(LoadingHandler::backPressed);
}

// ---- the loading screen's characters and the text panel

TEST_F(LoadingTest, LoadingAnimsShowsOneCharacterWithItsTriggerAndSound) {
    LoadBank("clips", R"({"t_dog": {"tone": "sine", "from": 400, "length": 0.2},
                         "t_cat": {"tone": "sine", "from": 600, "length": 0.2}})");
    // Both characters are reachable from any state through their own trigger, so the state name
    // tells which trigger arrived. If a trigger were lost the animator would stay in Idle.
    LoadBank("animators", R"({"t_loader": {"parameters": {"Dog": "trigger", "Cat": "trigger"}, "default": "Idle",
        "states": {"Idle": {"length": 1, "loop": true}, "Dog": {"length": 1, "loop": true}, "Cat": {"length": 1, "loop": true}},
        "transitions": [{"from": "any", "to": "Dog", "conditions": [{"param": "Dog"}]},
                        {"from": "any", "to": "Cat", "conditions": [{"param": "Cat"}]}]}})");
    // The loader animator on the character area itself, or on an object below it (which wakes
    // after the area and would drop a trigger fired too early).
    struct Layout {
        const char* area;
        const char* animatorPath;
    };
    const Layout layouts[] = {
        {R"({"name": "Area", "components": [{"type": "Animator", "controller": "t_loader"}, {"type": "AudioSource"},
             {"type": "LoadingAnims", "LoaderAnim": "Panel/Area", "Characters": ["Panel/Area/Dog", "Panel/Area/Cat"],
              "Triggers": ["Dog", "Cat"], "Sounds": ["t_dog", "t_cat"]}],
            "children": [{"name": "Dog"}, {"name": "Cat", "active": false}]})",
         "Panel/Area"},
        {R"({"name": "Area", "components": [{"type": "AudioSource"},
             {"type": "LoadingAnims", "LoaderAnim": "Panel/Area/Rig", "Characters": ["Panel/Area/Dog", "Panel/Area/Cat"],
              "Triggers": ["Dog", "Cat"], "Sounds": ["t_dog", "t_cat"]}],
            "children": [{"name": "Rig", "components": [{"type": "Animator", "controller": "t_loader"}]},
                         {"name": "Dog"}, {"name": "Cat", "active": false}]})",
         "Panel/Area/Rig"},
    };
    for (const Layout& layout : layouts) {
        SCOPED_TRACE(layout.animatorPath);
        content.AddSceneText("Room", std::string(R"({"objects": [{"name": "Panel", "active": false, "children": [)") +
                                         layout.area + "]}]}");
        ASSERT_TRUE(world.LoadSceneImmediate("Room"));
        const char* names[] = {"Dog", "Cat"};
        const char* clips[] = {"t_dog", "t_cat"};
        bool seen[2] = {false, false};
        // The pick is known only from i, so repeated rounds are needed to see both characters.
        // With even odds, 12 rounds miss one of them with a chance of 2 in 4096.
        for (int round = 0; round < 12; ++round) {
            // Cleared each round so that exactly one event can be demanded for this activation.
            audio.ClearEvents();
            Find("Panel")->SetActive(true);
            auto* anims = Find("Panel/Area")->GetComponent<LoadingAnims>();
            int i = anims->i;
            // Guards the array lookups that follow, where 1 - i gives the other character.
            ASSERT_TRUE(i == 0 || i == 1);
            seen[i] = true;
            EXPECT_TRUE(Find(std::string("Panel/Area/") + names[i])->activeSelf());
            // The other character has to be hidden on each activation, because it may still be
            // active from the round before; in the first round Dog is active from the scene
            // itself.
            EXPECT_FALSE(Find(std::string("Panel/Area/") + names[1 - i])->activeSelf());
            // The trigger may be fired after the activation, once an animator below the area is
            // awake; two frames leave time for that and for the transition.
            Frames(2);
            EXPECT_EQ(Find(layout.animatorPath)->GetComponent<Animator>()->CurrentStateName(), names[i]);
            ASSERT_EQ(audio.Events().size(), 1u);
            EXPECT_EQ(audio.Events()[0].clip, clips[i]);
            EXPECT_FLOAT_EQ(audio.Events()[0].volume, 0.5f);
            Find("Panel")->SetActive(false);
        }
        EXPECT_TRUE(seen[0] && seen[1]);
    }
}

TEST_F(LoadingTest, TextLoadingPanelLoadsAtItsStep) {
    for (bool comp : {false, true}) {
        SCOPED_TRACE(comp ? "comp_screen" : "plain");
        content.AddSceneText("Room", std::string(R"({"objects": [{"name": "Label", "components": [{"type": "Text"}]},
            {"name": "Panel", "active": false, "components": [{"type": "Loading", "loadText": "Label", "SceneName": "Next", "comp_screen": )") +
                                          (comp ? "true" : "false") + "}]}]}");
        ASSERT_TRUE(world.LoadSceneImmediate("Room"));
        Ref<Text> label = Find("Label")->GetComponent<Text>();
        Find("Panel")->SetActive(true);
        // The steps are half a second apart. 0.52 s is 31 frames, just past the first step at 30,
        // and the next 29 frames end exactly on the second, at 60.
        Seconds(0.52);
        EXPECT_EQ(label->text, ".");
        Seconds(0.48);  // the ".." step; the load replaces the scene at the end of that frame
        if (comp) {
            EXPECT_EQ(SceneName(), "Next");
            // With comp_screen the load already comes at the second step, so the label has gone
            // with its scene and is not read. The plain panel loads one step later, at 1.5 s.
            continue;
        }
        EXPECT_EQ(label->text, "..");
        Seconds(0.5);
        EXPECT_EQ(SceneName(), "Next");
    }
}

// ---- small scene-switching components

TEST_F(LoadingTest, MainMenuClickOpensTheCanvasOnceAndThenByItself) {
    // The template is looked up as Canvas but the object it creates is called MainMenu, which is
    // the name to search for.
    content.AddTemplateText("Canvas", R"({"name": "MainMenu"})");
    content.AddSceneText("Room", R"({"objects": [{"name": "Opener", "components": [{"type": "mainmenuclick"}]}]})");
    ASSERT_TRUE(world.LoadSceneImmediate("Room"));
    SettingsStore::SetInt("CallBack", 3);
    // The component resets CallBack to -1 in its first frame and opens nothing while checkGo is
    // false.
    Frames(1);
    EXPECT_EQ(SettingsStore::GetInt("CallBack"), -1);
    EXPECT_EQ(Find("MainMenu"), nullptr);
    Find("Opener")->GetComponent<mainmenuclick>()->OnMouseUp();
    EXPECT_NE(Find("MainMenu"), nullptr);
    EXPECT_TRUE(mainmenuclick::checkGo);
    // The opener is still there until this step; after a click it is removed altogether.
    Frames(1);
    EXPECT_EQ(Find("Opener"), nullptr);

    ASSERT_TRUE(world.LoadSceneImmediate("Room"));
    // checkGo is static and survives the reload, so the menu opens without a click. On this path
    // the opener is only deactivated, not removed.
    Frames(1);
    EXPECT_NE(Find("MainMenu"), nullptr);
    EXPECT_FALSE(Find("Opener")->activeSelf());
}

TEST_F(LoadingTest, SwipeBgInLetsTheCategoryScreenInAtNinetyPercent) {
    content.AddSceneText("Room", R"({"objects": [{"name": "Intro", "active": false, "components": [{"type": "SwipeBgIn"}]}]})");
    ASSERT_TRUE(world.LoadSceneImmediate("Room"));
    Find("Intro")->SetActive(true);
    EXPECT_TRUE(SwipeBgIn::isplayedAnim);
    // The load is ready at 90 % in its first frame here and held back until the intro, a frame
    // later, sees it there.
    Frames(1);
    EXPECT_EQ(SceneName(), "Room");
    Frames(1);
    EXPECT_EQ(SceneName(), "SelectionScreenWithCards");
}

TEST_F(LoadingTest, SmallSwitchesAndButtons) {
    // The type LoadScene used here differs only in letter case from the Loadscene of the home
    // button; they are separate components.
    content.AddSceneText("Room", R"({"objects": [
      {"name": "Old"}, {"name": "New", "active": false},
      {"name": "Swap", "components": [{"type": "HomeBtnTest", "OldHome": "Old", "NewHome": "New"}]},
      {"name": "Idle"}, {"name": "Happy", "active": false},
      {"name": "Play", "components": [{"type": "Button"}, {"type": "Click_Play", "idle": "Idle", "Happy": "Happy", "time_delay": 1}]},
      {"name": "Swipe", "components": [{"type": "Swipe_Scene", "Scene": "Next"}]},
      {"name": "First", "components": [{"type": "LoadScene"}]}]})");
    content.AddSceneText("Second", PanelScene());
    ASSERT_TRUE(world.LoadSceneImmediate("Room"));
    Frames(1);
    EXPECT_FALSE(Find("Old")->activeSelf());
    EXPECT_TRUE(Find("New")->activeSelf());

    Find("Play")->GetComponent<Click_Play>()->OnCheckCkickPlay();
    EXPECT_FALSE(Find("Idle")->activeSelf());
    EXPECT_TRUE(Find("Happy")->activeSelf());
    EXPECT_FALSE(Find("Play")->GetComponent<Button>()->enabled());
    // 63 frames, just past the time_delay of one second, after which the objects swap back and the
    // button accepts clicks again.
    Seconds(1.05);
    EXPECT_TRUE(Find("Idle")->activeSelf());
    EXPECT_FALSE(Find("Happy")->activeSelf());
    EXPECT_TRUE(Find("Play")->GetComponent<Button>()->enabled());

    // Slowed down so that the check after the swipe means something: by then the scale has to be
    // back at 1.
    Time::timeScale = 0.5f;
    CallOperation(*Find("First"), "LoadScene.LoadMe", Value(), nullptr, nullptr);
    Frames(1);
    // The expected name is looked up by index, since LoadMe goes to a position in the scene list
    // and not to a fixed name.
    EXPECT_EQ(SceneName(), content.SceneNameAt(1));

    ASSERT_TRUE(world.LoadSceneImmediate("Room"));
    Find("Swipe")->GetComponent<Swipe_Scene>()->OnMouseDown();
    EXPECT_FLOAT_EQ(Time::timeScale, 1.f);
    Frames(1);
    EXPECT_EQ(SceneName(), "Next");
}
