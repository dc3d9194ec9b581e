// Start-up: the splash's screen classification, the development clear switch, the launch
// keys of AppManager and the layout switch of AbTesting.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>

#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/platform/Platform.h"
#include "engine/platform/SettingsStore.h"
#include "engine/reflect/Reflect.h"
#include "engine/render/VideoPlayer.h"
#include "engine/scene/Assets.h"
#include "engine/scene/Content.h"
#include "engine/ui/Button.h"
#include "menus/SelectScene.h"
#include "parental/AdditionParentalPanel.h"
#include "shell/AbTesting.h"
#include "shell/AppManager.h"
#include "shell/splash.h"

using namespace tt;

namespace {

constexpr float kFrame = 1.f / 60.f;

// The duration is rounded to whole frames of 1/60 s, so 0.35 s is 21 frames, 0.1 s is 6 and 4.45 s
// is 267. Time here advances only through these steps, so a check placed just before or after a
// deadline depends on this rounding.
void stepFor(World& w, double seconds) {
    for (int i = 0, n = static_cast<int>(seconds * 60 + 0.5); i < n; ++i) w.Step(kFrame);
}

// A clip of our own (loading real content elsewhere may clear the bank, so look again each time).
const VideoClip* testClip() {
    if (auto* c = AssetTraits<VideoClip>::Find("ShellTestVideo")) return c;
    std::vector<std::string> errors;
    // Load errors are collected but not looked at: if the bank has no loader or the load fails,
    // the second lookup returns null, and the test that needs the clip asserts on that.
    if (const BankLoader* load = AssetBanks::Find("videos"))
        (*load)(ParseJson(R"({"ShellTestVideo": {"length": 12}})"), "shell_startup_test", errors);
    return AssetTraits<VideoClip>::Find("ShellTestVideo");
}

// The store is process-wide, so it is emptied before each test and again after it. Neither a key
// left by other code nor one written here can then change what a test starts with.
struct StartupTest : ::testing::Test {
    void SetUp() override {
        SettingsStore::DeleteAll();
    }
    void TearDown() override { SettingsStore::DeleteAll(); }
};

// The splash with its players, prompt and skip buttons built in code (all hidden, as in the
// scene data), so the editor fields are set before Awake.
struct SplashRig {
    // The constructor returns with the splash already awake but not yet started. Tests can
    // therefore read what creation wrote without stepping the world, and must step it for anything
    // done at start or on a timer.
    splash* s = nullptr;
    GameObject *phone, *tablet, *prompt, *skip, *skip1;
    explicit SplashRig(World& w, bool clearPref = false) {
        auto player = [&](const char* name) {
            GameObject* go = w.CreateObject(name);
            // The player is hidden before its component is added, and play-on-awake is off. If it
            // is later seen playing, something must have started it explicitly; showing the object
            // would not be enough.
            go->SetActive(false);
            auto* v = go->AddComponent<VideoPlayer>();
            v->clip = testClip();
            v->playOnAwake = false;
            return go;
        };
        phone = player("VideoPlayer");
        tablet = player("VideoPlayerTab");
        prompt = w.CreateObject("PrivacyP");
        prompt->SetActive(false);
        skip = w.CreateObject("SkipBtn");
        skip->AddComponent<Button>();
        skip->SetActive(false);
        skip1 = w.CreateObject("SkipBtn1");
        skip1->AddComponent<Button>();
        skip1->SetActive(false);
        GameObject* go = w.CreateObject("Splash");
        // An inactive object holds back Awake when the component is added. Without this the splash
        // would wake with null players and ClearPref still at its default.
        go->SetActive(false);
        s = go->AddComponent<splash>();
        s->videoPlayer = phone->GetComponent<VideoPlayer>();
        s->videoPlayerTab = tablet->GetComponent<VideoPlayer>();
        s->PrivacyP = prompt;
        s->SkipBtn = skip;
        s->SkipBtn1 = skip1;
        s->ClearPref = clearPref;
        // Awake runs inside this call, so every field above has to be assigned before it.
        go->SetActive(true);
    }
};

// ---- splash

TEST_F(StartupTest, ScreenShapeChoosesTheVideo) {
    ASSERT_NE(testClip(), nullptr);
    struct Case {
        int w, h;
        // The aspect after rounding to two decimals, which is the value the tablet limit is
        // compared with: 1449x1000 is 1.449, becomes 1.45 and so counts as a phone, while 1.444
        // becomes 1.44 and counts as a tablet.
        float rounded;
        bool tablet;
    };
    const Case cases[] = {
        {2048, 1536, 1.33f, true},   // 4:3
        {1450, 1000, 1.45f, false},  // exactly the limit is not below it
        {1449, 1000, 1.45f, false},  // rounds up onto the limit
        {1444, 1000, 1.44f, true},
        {1280, 800, 1.6f, false},
        {1610, 1000, 1.61f, false},
        {1700, 1000, 1.7f, false},
        {1920, 1080, 1.78f, false},
        {2220, 1200, 1.85f, false},
        {2340, 1080, 2.17f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        // A stored 1 is what AcceptClick writes, so each launch here begins with the privacy
        // prompt already accepted.
        SettingsStore::SetInt("Privacy", 1);
        World w{ProcessStart{.screenWidth = c.w, .screenHeight = c.h}};
        SplashRig rig(w);
        EXPECT_FLOAT_EQ(rig.s->aspect, c.rounded);
        // 21 frames end at 0.35 s and the 6 that follow bring the total to 0.45 s, which puts the
        // two groups of checks on either side of the 0.4 s start.
        stepFor(w, 0.35);
        EXPECT_FALSE(rig.phone->activeSelf() || rig.tablet->activeSelf()) << "no video before 0.4 s";
        stepFor(w, 0.1);
        EXPECT_EQ(splash::istab, c.tablet);
        GameObject* shown = c.tablet ? rig.tablet : rig.phone;
        GameObject* other = c.tablet ? rig.phone : rig.tablet;
        EXPECT_TRUE(shown->activeSelf());
        EXPECT_TRUE(shown->GetComponent<VideoPlayer>()->isPlaying());
        EXPECT_FALSE(other->activeSelf());
    }
}

TEST_F(StartupTest, RoundingIsToTwoDecimalsWithTiesToEven) {
    EXPECT_FLOAT_EQ(splash::RoundedAspect(4, 3), 1.33f);
    EXPECT_FLOAT_EQ(splash::RoundedAspect(16, 9), 1.78f);
    // 1.125 and 1.375 are exact in binary, so these are true ties.
    EXPECT_FLOAT_EQ(splash::RoundedAspect(1125, 1000), 1.12f);
    // 112.5 hundredths went down to the even 112, and 137.5 goes up to the even 138. Rounding
    // halves upwards would pass this line but give 1.13 for the one before.
    EXPECT_FLOAT_EQ(splash::RoundedAspect(1375, 1000), 1.38f);
}

TEST_F(StartupTest, SkipDisablesBothButtonsAndMarksTheSplashPassed) {
    SettingsStore::SetInt("Privacy", 1);
    World w;
    SplashRig rig(w);
    stepFor(w, 4.45);
    ASSERT_TRUE(rig.skip->activeSelf() && rig.skip1->activeSelf());
    EXPECT_EQ(splash::ScenerioName, std::optional<std::string>("true"));
    // The field already holds "true" by the time the buttons show, so it is emptied first.
    // Otherwise the last check would pass even if Skip wrote nothing.
    splash::ScenerioName.reset();
    rig.s->Skip();
    EXPECT_FALSE(rig.skip->GetComponent<Button>()->enabled());
    EXPECT_FALSE(rig.skip1->GetComponent<Button>()->enabled());
    EXPECT_EQ(splash::ScenerioName, std::optional<std::string>("true"));
}

TEST_F(StartupTest, ClearPrefWipesTheStoreOnEveryLaunchSoThePromptAlwaysShows) {
    SettingsStore::SetInt("Privacy", 1);
    SettingsStore::SetInt("RateUsAppear", 2);
    // The second launch begins with the Privacy value of 1 that AcceptClick stored in the first,
    // so it proves the wipe is repeated and not a one-time step.
    for (int launch = 0; launch < 2; ++launch) {
        SCOPED_TRACE(launch);
        World w;
        SplashRig rig(w, /*clearPref=*/true);
        // The creation step's own writes are gone too.
        for (const char* key : {"Privacy", "RateUsAppear", "RateCounter", "Completed", "FirstTimePlay", "CallBack"})
            EXPECT_FALSE(SettingsStore::HasKey(key)) << key;
        // One frame lets the splash start, which shows the prompt and writes Welcome. The key
        // survives because the clear belongs to the earlier creation step.
        w.Step(kFrame);
        EXPECT_TRUE(rig.prompt->activeSelf());
        EXPECT_EQ(SettingsStore::GetInt("Welcome"), 1);  // written when it starts, after the clear
        rig.s->AcceptClick();
        EXPECT_FALSE(rig.prompt->activeSelf());
        EXPECT_EQ(SettingsStore::GetInt("Privacy"), 1);
    }
}

TEST_F(StartupTest, CreationResetsTheLaunchKeysAndFreeGamesMode) {
    SettingsStore::SetInt("RateCounter", 4);
    SettingsStore::SetInt("Completed", 1);
    SettingsStore::SetInt("CallBack", 6);
    SettingsStore::SetInt("FirstTimePlay", 7);
    World w;
    // Order matters: a new World stands for a fresh process, so the flag is raised after it
    // exists. The reset seen below can then be credited to the splash.
    SelectScene::FreeGame_bool = true;  // set during the last run; the splash puts it back
    SplashRig rig(w);
    EXPECT_EQ(SettingsStore::GetInt("RateCounter"), 0);
    EXPECT_EQ(SettingsStore::GetInt("Completed"), 0);
    EXPECT_EQ(SettingsStore::GetInt("CallBack"), -1);
    EXPECT_EQ(SettingsStore::GetInt("FirstTimePlay"), 7);  // only a 0 becomes 1
    EXPECT_FALSE(SelectScene::FreeGame_bool);
}

TEST_F(StartupTest, PolicyLinkOpensTheConfiguredAddressOnlyAfterTheGate) {
    Content content;
    std::vector<std::string> errors;
    ASSERT_TRUE(content.Load(TT_SOURCE_DIR "/content", errors)) << (errors.empty() ? "" : errors[0]);
    World w;
    SplashRig rig(w);
    // Calls recorded earlier are dropped, so the empty list after the tap and the single entry at
    // the end count only what this click led to.
    Platform::ClearCalls();
    rig.s->privacyClick();
    EXPECT_TRUE(Platform::Calls().empty()) << "a tap alone leaves the application";
    auto* gate = w.FindObjectOfType<AdditionParentalPanel>();
    ASSERT_TRUE(gate);
    EXPECT_TRUE(gate->gameObject()->activeInHierarchy());
    // Passing the gate its own answer takes the correct path whatever sum it shows. The 60 frames
    // afterwards give it one second to finish before the link is expected.
    gate->CheckAnswer(gate->answer);
    for (int i = 0; i < 60; ++i) w.Step(1 / 60.f);
    ASSERT_EQ(Platform::Calls().size(), 1u);
    EXPECT_EQ(Platform::Calls()[0].what, "link");
    EXPECT_EQ(Platform::Calls()[0].arg, content.SettingString("links.privacyPolicy"));
    // Without this check a missing setting would compare equal to an empty link argument and the
    // test would still pass.
    EXPECT_FALSE(Platform::Calls()[0].arg.empty());
}

// ---- process-wide fields

TEST_F(StartupTest, ProcessWideFieldsAreReachableByNameWithTheirStartValues) {
    World w;  // a fresh process
    struct Case {
        const char* name;
        Value start;
    };
    // Value() stands for null, the expected start of object references and of the optional
    // scenario name. Vectors are compared as arrays of three numbers.
    const Case cases[] = {
        {"splash.istab", Value(false)},
        {"splash.ScenerioName", Value()},
        {"splash.SubSelection_num", Value(0)},
        {"AppManager.Instance", Value()},
        {"SelectScene.FreeGame_bool", Value(false)},
        {"SelectSceneCards.FreeGame_bool", Value(false)},
        {"SelectScene.rect_value", Value(Value::Array{0.0, 0.0, 0.0})},
        {"SelectSceneCards.rect_value", Value(Value::Array{0.0, 0.0, 0.0})},
        {"SelectScene.is_Pos", Value(false)},
        {"SelectSceneCards.is_Pos", Value(false)},
        {"activeGameMini.activeObj", Value(0)},
        {"activeGameMini.intsnace", Value()},
        {"FreeGameBtn.on", Value(false)},
        {"SubSelection_Controller.playAlong_value", Value(0)},
        {"LullabiesSelection.LullabiisNum", Value(0)},
        {"Scene_Assiatnt.SoundCall", Value()},
        {"RateUsHandler.instance", Value()},
        {"GameController.temp", Value()},
        {"GameController.tempholder", Value()},
        {"GameController.tempsleepSceneObj", Value()},
    };
    for (const Case& c : cases) {
        // Fields are looked up by their "Class.field" text, so renaming one or dropping its
        // registration fails here with the name in the message.
        const StaticFieldInfo* f = StaticFields::Find(c.name);
        ASSERT_NE(f, nullptr) << c.name;
        EXPECT_EQ(f->write(), c.start) << c.name;
    }
    // A fresh process puts them back.
    splash::istab = true;
    // One field of each kind, a bool, an optional and a vector, is moved off its start value so
    // that ResetAll has something to undo.
    splash::ScenerioName = "true";
    SelectScene::rect_value = {1, 2, 3};
    StaticFields::ResetAll();
    EXPECT_FALSE(splash::istab);
    EXPECT_FALSE(splash::ScenerioName.has_value());
    EXPECT_EQ(SelectScene::rect_value.x, 0.f);
}

// ---- AppManager

TEST_F(StartupTest, AppManagerWritesTheLaunchKeysAndRegistersTheFirstLiveInstance) {
    // The three stored values are the opposite of what a launch should leave, so each check below
    // shows a real write and not a default.
    SettingsStore::SetInt("isAudioOn", 0);
    SettingsStore::SetInt("isBackFromMiniGameScreen", 1);
    SettingsStore::SetFloat("MainMenuScrollBarValue", 0.6f);
    World w;
    auto* first = w.CreateObject("A")->AddComponent<AppManager>();
    EXPECT_EQ(AppManager::Instance.get(), first);
    EXPECT_EQ(first->isAudioOn, 1);
    EXPECT_EQ(SettingsStore::GetInt("isAudioOn"), 1);
    EXPECT_EQ(SettingsStore::GetInt("isBackFromMiniGameScreen"), 0);
    EXPECT_EQ(SettingsStore::GetFloat("MainMenuScrollBarValue"), 0.0f);

    // The launch time: local mark in the top bit, UTC ticks since year 1 below it.
    std::string sys = SettingsStore::GetString("sysString");
    ASSERT_FALSE(sys.empty());
    int64_t binary = std::strtoll(sys.c_str(), nullptr, 10);
    // The text is a signed 64-bit number. With the top bit set it reads as negative, and the mask
    // on the next line removes that bit to leave the plain tick count.
    EXPECT_LT(binary, 0);
    int64_t ticks = binary & INT64_MAX;
    // Ticks last 100 ns, so 10,000,000 make a second. The subtracted constant is the tick count at
    // the Unix epoch, the same value the KnownInstants test expects for a zero time point.
    int64_t unixSeconds = (ticks - 621'355'968'000'000'000LL) / 10'000'000;
    int64_t now = std::chrono::duration_cast<std::chrono::seconds>(
                      std::chrono::system_clock::now().time_since_epoch()).count();
    EXPECT_LE(std::llabs(now - unixSeconds), 5);

    auto* second = w.CreateObject("B")->AddComponent<AppManager>();
    EXPECT_EQ(AppManager::Instance.get(), first);  // a live instance stays registered
    // Destruction takes effect in the next step. The field then reads as null although the second
    // manager is still alive: a later manager is not promoted, and only a newly created one fills
    // the empty field.
    w.Destroy(first->gameObject());
    w.Step(kFrame);
    EXPECT_FALSE(AppManager::Instance);
    auto* third = w.CreateObject("C")->AddComponent<AppManager>();
    EXPECT_EQ(AppManager::Instance.get(), third);
    (void)second;
}

TEST_F(StartupTest, AppManagerKeepsStoredAudioWhenStartedFromInitial) {
    // With this key at 1 the launch writes are skipped: the stored audio value of 0 is read back
    // unchanged and no launch time is saved.
    SettingsStore::SetInt("IsGameStartfromInitial", 1);
    SettingsStore::SetInt("isAudioOn", 0);
    World w;
    auto* m = w.CreateObject("A")->AddComponent<AppManager>();
    EXPECT_EQ(m->isAudioOn, 0);
    EXPECT_FALSE(SettingsStore::HasKey("sysString"));
}

TEST(AppManagerTimestamp, KnownInstants) {
    using namespace std::chrono;
    EXPECT_EQ(AppManager::BinaryTimestamp(system_clock::time_point{}),
              static_cast<int64_t>(621'355'968'000'000'000ULL | (1ULL << 63)));
    // Both values carry the same top bit, so it cancels in the subtraction and leaves one second
    // as ticks.
    EXPECT_EQ(AppManager::BinaryTimestamp(system_clock::time_point{seconds(1)}) -
                  AppManager::BinaryTimestamp(system_clock::time_point{}),
              10'000'000);
}

// ---- AbTesting

TEST_F(StartupTest, AbTestingKeepsTheLayoutKeysAtOneWhileActive) {
    World w;
    GameObject* go = w.CreateObject("Ab");
    go->AddComponent<AbTesting>();
    // 3 frames, or 0.05 s, fall short of the first 0.1 s tick, so the key is still missing and
    // reads as 0. The next 4 frames bring the total to about 0.117 s, just past it.
    stepFor(w, 0.05);
    EXPECT_EQ(SettingsStore::GetInt("SwapModes"), 0);
    stepFor(w, 0.07);
    EXPECT_EQ(SettingsStore::GetInt("SwapModes"), 1);
    EXPECT_EQ(SettingsStore::GetInt("FreeGamesBtns"), 1);

    SettingsStore::SetInt("SwapModes", 0);  // rewritten every 0.1 s
    stepFor(w, 0.12);
    EXPECT_EQ(SettingsStore::GetInt("SwapModes"), 1);

    go->SetActive(false);
    // The keys are wiped after the object is switched off. Half a second would hold several ticks,
    // so a key that stays missing shows the repeat has stopped, and the lines below show it
    // resumes on activation.
    SettingsStore::DeleteAll();
    stepFor(w, 0.5);
    EXPECT_FALSE(SettingsStore::HasKey("SwapModes"));
    go->SetActive(true);
    stepFor(w, 0.12);
    EXPECT_EQ(SettingsStore::GetInt("FreeGamesBtns"), 1);
}

}  // namespace
