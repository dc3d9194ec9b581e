// The analytics wrapper's name rules, the game-data payloads and their raising component.
#include <gtest/gtest.h>

#include <string>

#include "analytics/AnalyticsEvents.h"
#include "analytics/GameDataAnalytics.h"
#include "analytics/GameDataEventCall.h"
#include "analytics/InitializeAnalytics_CB.h"
#include "engine/core/Time.h"
#include "engine/core/Value.h"
#include "engine/core/World.h"
#include "engine/platform/Analytics.h"
#include "engine/platform/SettingsStore.h"
#include "engine/reflect/Reflect.h"

using namespace tt;

namespace {

// Length of one step in seconds, at 60 frames a second.
constexpr float kFrame = 1.f / 60.f;

// The settings store and the analytics memory are static and outlive a test, so both are emptied
// before and after each one. Failing mode is switched off beforehand in case another test left it
// on.
struct AnalyticsEventsTest : ::testing::Test {
    void SetUp() override {
        SettingsStore::DeleteAll();
        Analytics::ClearMemory();
        Analytics::SetFailing(false);
    }
    void TearDown() override {
        SettingsStore::DeleteAll();
        Analytics::ClearMemory();
    }
};

// The rows sit on the edges of each rule: 40 characters pass and 41 fail, and a digit or
// underscore is refused only as the first character. Reserved names and prefixes match in any
// letter case, so "ERROR" and "GOOGLE_ads" fail, while "errors" and "gamer_time" pass because
// neither is a whole reserved name or prefix.
TEST(AnalyticsNames, ValidAndInvalidNames) {
    struct Case {
        std::string name;
        bool valid;
    };
    const Case cases[] = {
        {"GAMES_DogBath_Started", true},
        {"a", true},
        {"Z9_", true},
        {std::string(40, 'x'), true},
        {"SelectionScreenWithCards_A_To_B_", true},  // a card move name of 32 characters
        {"gamer_time", true},                          // "ga" alone is no prefix
        {"errors", true},                              // only whole reserved names count
        {"", false},
        {std::string(41, 'x'), false},
        {"1stLevel", false},
        {"_hidden", false},
        {"two words", false},
        {"with-hyphen", false},
        {"dot.ted", false},
        {"caf\xc3\xa9", false},  // only ASCII letters, digits and underscores
        {"ERROR", false},
        {"Session_Start", false},
        {"user_engagement", false},
        {"app_store_subscription_convert", false},
        {"GA_Thing", false},
        {"ga_", false},
        {"Firebase_open", false},
        {"GOOGLE_ads", false},
    };
    for (const Case& c : cases) EXPECT_EQ(InitializeAnalytics_CB::IsValidEventName(c.name), c.valid) << c.name;
}

TEST_F(AnalyticsEventsTest, WrapperLogsValidNamesAndDropsTheRest) {
    World w;
    // The instance is available as soon as the component is added, before the world has taken a
    // step.
    auto* wrapper = w.CreateObject("Analytics")->AddComponent<InitializeAnalytics_CB>();
    EXPECT_EQ(InitializeAnalytics_CB::_Instance.get(), wrapper);
    // Logging does not wait for the service to be ready.
    wrapper->LogAnalyticsEvent("MS_Piano");
    // Both names are dropped, the first as a reserved word and the second for its space, so a
    // single event remains.
    wrapper->LogAnalyticsEvent("error");
    wrapper->LogAnalyticsEvent("MS Piano");
    ASSERT_EQ(Analytics::Events().size(), 1u);
    EXPECT_EQ(Analytics::Events()[0].name, "MS_Piano");
    EXPECT_EQ(Analytics::Events()[0].service, "main");
    EXPECT_TRUE(Analytics::Events()[0].params.empty());
}

TEST_F(AnalyticsEventsTest, WrapperStartsTheServiceOneFrameAfterItStarts) {
    // Switched off first so that the last expectation can only hold if the wrapper switches it on.
    Analytics::SetCrashReporting(false);
    World w;
    auto* wrapper = w.CreateObject("Analytics")->AddComponent<InitializeAnalytics_CB>();
    w.Step(kFrame);  // starts, waits a frame
    EXPECT_FALSE(wrapper->initialized);
    // The store was emptied in SetUp, so 0 here means that nothing has been written yet.
    EXPECT_EQ(SettingsStore::GetInt("MainSelectionTest"), 0);
    w.Step(kFrame);
    EXPECT_TRUE(wrapper->initialized);
    EXPECT_EQ(SettingsStore::GetInt("MainSelectionTest"), 1);
    EXPECT_TRUE(Analytics::CrashReporting());
}

// The last entry is the value and each one before it is a key one level further in: a, b, c gives
// {"a":{"b":"c"}}. A single entry has no key and becomes a bare JSON string, and an empty list
// gives empty text, not an empty object.
TEST(GameDataPayload, NestsEntriesAndEscapesThem) {
    struct Case {
        std::vector<std::string> data;
        std::string json;
    };
    const Case cases[] = {
        {{"a"}, R"("a")"},
        {{"a", "b"}, R"({"a":"b"})"},
        {{"a", "b", "c"}, R"({"a":{"b":"c"}})"},
        {{"Mode_1_Piano", "Level_2_Key 1", "Start"}, R"({"Mode_1_Piano":{"Level_2_Key 1":"Start"}})"},
        {{"say \"hi\"", "back\\slash"}, R"({"say \"hi\"":"back\\slash"})"},
        {{}, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(GameDataAnalytics::GetJsonFromParams(c.data), c.json) << c.json;

    // Whatever the entries hold, the payload reads back as the nested object they describe.
    std::vector<std::string> tricky = {"q\"uote", "b\\ack", "new\nline", "end\""};
    // Reads the text back with the real parser. Four entries mean three nested keys and one value,
    // each holding a character that JSON has to escape.
    JsonError err;
    Value v = ParseJson(GameDataAnalytics::GetJsonFromParams(tricky), &err);
    // These are assertions, not expectations, because the following lines use the value or pointer
    // that was just checked.
    ASSERT_TRUE(v.isObject()) << err.message;
    const Value* level1 = v.find("q\"uote");
    ASSERT_TRUE(level1 && level1->isObject());
    const Value* level2 = level1->find("b\\ack");
    ASSERT_TRUE(level2 && level2->isObject());
    const Value* leaf = level2->find("new\nline");
    ASSERT_TRUE(leaf && leaf->isString());
    EXPECT_EQ(leaf->asString(), "end\"");
}

TEST_F(AnalyticsEventsTest, ReportSendsUnderTheTypeNameAndSkipsEmptyLists) {
    // A null list and an empty one are both skipped without an event.
    GameDataAnalytics::ReportCustomEvent(AnalyticsType::GameData, nullptr);
    GameDataAnalytics::ReportCustomEvent(AnalyticsType::GameData, std::vector<std::string>{});
    EXPECT_TRUE(Analytics::Events().empty());
    EXPECT_TRUE(GameDataAnalytics::IsNullOrEmpty(nullptr));

    GameDataAnalytics::ReportCustomEvent(AnalyticsType::GameData, std::vector<std::string>{"a", "b"});
    GameDataAnalytics::ReportCustomEvent(AnalyticsType::Extras, std::vector<std::string>{"x"});
    ASSERT_EQ(Analytics::Events().size(), 2u);
    // The type gives the event its name, GameData or Extras, while the service field says
    // "gamedata".
    EXPECT_EQ(Analytics::Events()[0].service, "gamedata");
    EXPECT_EQ(Analytics::Events()[0].name, "GameData");
    EXPECT_EQ(Analytics::Events()[0].json, R"({"a":"b"})");
    EXPECT_EQ(Analytics::Events()[1].name, "Extras");
}

// The JSON texts of the remembered events in the order they were logged, so one comparison checks
// content, order and number together.
std::vector<std::string> payloads() {
    std::vector<std::string> out;
    for (auto& e : Analytics::Events()) out.push_back(e.json);
    return out;
}

TEST_F(AnalyticsEventsTest, ModeAndLevelEventsCarryTheStoredModeAndLevel) {
    World w;
    auto* mode = w.CreateObject("Piano")->AddComponent<GameDataEventCall>();
    // Mode stores its number and the object's name, then reports them joined as "Mode_2_Piano".
    // The level calls below read that stored pair, so the mode has to be set first.
    mode->Mode(2);
    EXPECT_EQ(SettingsStore::GetInt("ModeNum"), 2);
    EXPECT_EQ(SettingsStore::GetString("Mode"), "Piano");

    auto* level = w.CreateObject("Key3")->AddComponent<GameDataEventCall>();
    level->Level(3);
    EXPECT_EQ(SettingsStore::GetInt("LevelNum"), 3);
    EXPECT_EQ(SettingsStore::GetString("Level"), "Key3");
    // Level1 also stores its number, so every later payload says Level_4 where the first level
    // event said Level_3.
    level->Level1(4);
    level->Home();
    level->Complete();
    mode->Skip();  // any caller reports the stored mode and level
    // The shared beginning of four payloads, left open on purpose: each use adds the action and
    // the two closing braces.
    const std::string ML = R"({"Mode_2_Piano":{"Level_4_Key3":)";
    EXPECT_EQ(payloads(), (std::vector<std::string>{R"("Mode_2_Piano")", R"({"Mode_2_Piano":{"Level_3_Key3":"Start"}})",
                                                    ML + R"("Play"}})", ML + R"("Back"}})", ML + R"("Complete"}})",
                                                    ML + R"("Skip"}})"}));
}

TEST_F(AnalyticsEventsTest, StartRaisesPlayThenStartForItsOwnNumber) {
    World w;
    GameDataEventCall* both = nullptr;
    GameObject* go = w.CreateObject("Stage");
    // The object is made inactive before the component is added, so the fields can be filled in
    // before it starts. On an active object they would be set after the component had already
    // woken.
    go->SetActive(false);
    both = go->AddComponent<GameDataEventCall>();
    both->isLevel = true;
    both->isMiniGame = true;
    both->number = 5;
    go->SetActive(true);
    EXPECT_TRUE(Analytics::Events().empty());  // when it starts, not when it is created
    w.Step(kFrame);
    // No mode was stored, so the mode part is built from 0 and an empty name, "Mode_0_". The level
    // part uses the component's own number and its object's name.
    EXPECT_EQ(payloads(), (std::vector<std::string>{R"({"Mode_0_":{"Level_5_Stage":"Play"}})",
                                                    R"({"Mode_0_":{"Level_5_Stage":"Start"}})"}));
}

TEST(GameDataEventCallText, RemoveLastSevenChars) {
    struct Case {
        const char* in;
        const char* out;
    };
    // Seven is the length of "(Clone)", so "DogBath(Clone)" gives "DogBath". Text of seven
    // characters or fewer gives an empty string instead of running past the start.
    for (const Case& c : {Case{"", ""}, Case{"abcdef", ""}, Case{"abcdefg", ""}, Case{"abcdefgh", "a"},
                          Case{"DogBath(Clone)", "DogBath"}})
        EXPECT_EQ(GameDataEventCall::RemoveLastSevenChars(c.in), c.out) << c.in;
}

TEST(AnalyticsVocabulary, EnumerationsKeepTheirNamesAndOrder) {
    using E = AnalyticsEvents;
    // The count and the numeric value below pin the order: inserting or removing an entry changes
    // them even when the names still match.
    EXPECT_EQ(EnumNames<E::SubCategoryEvents>::names().size(), 64u);
    EXPECT_STREQ(E::Name(E::SubCategoryEvents::SelectedVine5), "SelectedVine5");
    EXPECT_STREQ(E::Name(E::MainCategoryEvents::Ended_), "Ended_");
    EXPECT_STREQ(E::Name(E::PrivacyEvents::LinkTapped), "LinkTapped");
    EXPECT_EQ(static_cast<int>(E::RateUsEvents::FiveStar), 7);
}

}  // namespace
