// The rate-us prompt: its schedule over endings and launches, the star run and its two ways
// out, the review panels counted by their own keys and the store page behind the gate.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "engine/anim/Skeleton.h"
#include "engine/anim/SkeletonAnimation.h"
#include "engine/audio/AudioSource.h"
#include "engine/scene/Assets.h"
#include "menus/InAppReview.h"
#include "menus/RateUsHandler.h"
#include "menus/RateUsObj.h"
#include "menus/Request_Review.h"
#include "menus/Request_ReviewNew.h"
#include "menus/Star_Controller.h"
#include "menus/Star_ControllerNew.h"
#include "parental/AdditionParentalPanel.h"
#include "shell/splash.h"
#include "app_fixture.h"

using namespace tt;
using namespace tt::apptest;

namespace {

// Base for the prompt tests. It plays the parts of the splash and the game endings by writing the
// same settings keys they write, so a schedule can be run without loading those screens.
struct RateUsTest : AppTest {
    RateUsHandler* handler = nullptr;
    GameObject* prompt = nullptr;

    // The persistent handler with an empty prompt panel, as the category screen creates it.
    void MakeHandler() {
        GameObject* root = world.CreateObject("RateUsHandler");
        // A second handler has to remove itself before the review client beside it wakes, which is
        // why the order of these two components matters.
        handler = root->AddComponent<RateUsHandler>();  // first, as in the template
        root->AddComponent<InAppReview>();
        prompt = world.CreateObject("Rate", root);
        // Hidden before the handler gets it, so an active prompt later can only mean that a check
        // opened it.
        prompt->SetActive(false);
        handler->rate = prompt;
    }
    // Resets just the two per-launch keys. RateUsAppear and RateDone stay, which is how the limit
    // on prompts and the user's choice carry over from one launch to the next.
    static void Launch() {  // what the splash writes at every launch
        SettingsStore::SetInt("RateCounter", 0);
        SettingsStore::SetInt("Completed", 0);
    }
    // Raises the count and marks an ending as pending. Opening the prompt clears that mark, so
    // arriving again without another ending stays quiet.
    static void Ending() {  // a home button or a mini-game win
        SettingsStore::SetInt("RateCounter", SettingsStore::GetInt("RateCounter") + 1);
        SettingsStore::SetInt("Completed", 1);
    }
};

// Script letters: L a launch, e an ending then an arrival, a an arrival without an ending,
// R the user chose to rate. Expected: P where an arrival opened the prompt, '.' elsewhere.
struct ScheduleCase {
    const char* what;
    // One letter per step; expected has one character for each of them, launches and ratings
    // included, so the two strings line up by index.
    const char* script;
    const char* expected;
};

TEST_F(RateUsTest, ScheduleOverEndingsAndLaunches) {
    // In the second case the prompt opens at index 3, the third ending of the first launch. The
    // launch at index 4 restarts the count, so its fifth and tenth endings fall on indexes 9 and
    // 14. The fifteenth, at index 19, is quiet because three prompts have been shown by then.
    const ScheduleCase cases[] = {
        {"first launch: 3rd ending, then 5 and 10 more, then never",
         "Leeeeeeeeeeeeeeeeeeee", "...P....P....P......."},
        {"a later launch after the first-time rule: multiples of five of that launch",
         "LeeeLeeeeeeeeeeeeeee", "...P.....P....P....."},
        {"a short first launch leaves the first-time rule to the next one",
         "LeeLeeee", "......P."},
        {"arriving again without a new ending never prompts",
         "Leeeaaeeeeeaa", "...P......P.."},
        {"the first-time rule is used once: a third ending of a later launch is quiet",
         "LeeeLeeeLeee", "...P........"},
        {"once rated, never again",
         "LeeRLeeeeeeeeee", "..............."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Wipes the appearance count, the rated flag and the use of the first-time rule, so a case
        // starts like a new install.
        SettingsStore::DeleteAll();
        EnterScene("SelectionScreenWithCards");
        MakeHandler();
        std::string got;
        for (const char* p = c.script; *p; ++p) {
            bool arrive = true;
            switch (*p) {
                case 'L': Launch(); arrive = false; break;
                case 'R': SettingsStore::SetInt("RateDone", 1); arrive = false; break;
                case 'e': Ending(); break;
                default: break;
            }
            // The short circuit matters: a launch or a rating is not an arrival and must not run
            // the check, which can change the stored state.
            bool opened = arrive && RateUsHandler::WaitForRateUs();
            EXPECT_EQ(opened, prompt->activeSelf());
            got += opened ? 'P' : '.';
            // Without this the prompt would stay active and the comparison with activeSelf would
            // fail at the next quiet step.
            if (opened) handler->cross();  // the grown-up closes it
        }
        EXPECT_EQ(got, c.expected);
        EXPECT_LE(SettingsStore::GetInt("RateUsAppear"), 3);
        // Removes the handler too; otherwise the next case's MakeHandler would create a later
        // copy, which removes itself.
        world.Clear();
    }
}

TEST_F(RateUsTest, GreetingRunsNowOrWhenThePromptCloses) {
    EnterScene("SelectionScreenWithCards");
    MakeHandler();
    int greeted = 0;
    auto greet = [&] { ++greeted; };

    // While the welcome is pending, the check neither prompts nor runs the greeting it was given.
    SettingsStore::SetInt("Welcome", 1);  // the mascot's welcome is still to come
    EXPECT_FALSE(RateUsHandler::WaitForRateUs(greet));
    EXPECT_EQ(greeted, 0);

    // With no prompt due, the greeting runs inside the call itself.
    SettingsStore::SetInt("Welcome", 0);
    EXPECT_FALSE(RateUsHandler::WaitForRateUs(greet));
    EXPECT_EQ(greeted, 1);

    // The third ending of a fresh store makes the first-time rule due, so the greeting is held
    // back and cross() runs it.
    SettingsStore::SetInt("RateCounter", 3);
    SettingsStore::SetInt("Completed", 1);
    EXPECT_TRUE(RateUsHandler::WaitForRateUs(greet));
    EXPECT_EQ(greeted, 1) << "the greeting waits for the prompt";
    EXPECT_EQ(SettingsStore::GetInt("Completed"), 0);
    handler->cross();
    EXPECT_EQ(greeted, 2);
    handler->cross();
    EXPECT_EQ(greeted, 2) << "a close action runs once";
    EXPECT_EQ(EventParams("Rate_Game").back(), (std::vector<std::pair<std::string, std::string>>{{"Cross", "true"}}));
}

TEST_F(RateUsTest, OnlyTheTwoArrivalScenesWithALiveHandlerCheck) {
    // The ending stays pending through the whole test. The final check can open the prompt only
    // because the refused ones, without a handler or in the wrong scene, did not use it up.
    SettingsStore::SetInt("RateCounter", 3);
    SettingsStore::SetInt("Completed", 1);
    EnterScene("SelectionScreenWithCards");
    EXPECT_FALSE(RateUsHandler::WaitForRateUs()) << "no handler yet";
    MakeHandler();
    Frames(1);
    EnterScene("Piano");
    EXPECT_FALSE(RateUsHandler::WaitForRateUs());
    EXPECT_EQ(SettingsStore::GetInt("RateUsAppear"), 0);
    EnterScene("New_SubSelection_MiniGames");
    EXPECT_TRUE(RateUsHandler::WaitForRateUs());
    EXPECT_TRUE(prompt->activeSelf()) << "the handler came along as a persistent object";
}

TEST_F(RateUsTest, ALaterCopyOfTheHandlerRemovesItself) {
    EnterScene("SelectionScreenWithCards");
    MakeHandler();
    // Saved because the next MakeHandler overwrites the handler field with the copy that is about
    // to go.
    RateUsHandler* first = handler;
    InAppReview* review = InAppReview::Instance.get();
    MakeHandler();
    // The copy is gone only after a frame has run, so the count of handlers is taken after this.
    Frames(1);
    EXPECT_EQ(RateUsHandler::instance.get(), first);
    EXPECT_EQ(InAppReview::Instance.get(), review) << "the copy's review client never woke";
    EXPECT_EQ(world.FindObjectsOfType<RateUsHandler>(true).size(), 1u);
}

// ---- the prompt's stars

struct StarTest : RateUsTest {
    Star_Controller* stars = nullptr;
    SkeletonGraphic* character = nullptr;
    std::vector<GameObject*> lit;

    void SetUp() override {
        RateUsTest::SetUp();
        std::vector<std::string> errors;
        (*AssetBanks::Find("skeletons"))(ParseJson(R"({"RateBuddy": {"animations": [
            {"name": "resting", "duration": 2}, {"name": "Rate our game", "duration": 3}]}})"),
                                         "rateus_test", errors);
        ASSERT_TRUE(errors.empty());
        EnterScene("SelectionScreenWithCards");
        MakeHandler();
        prompt->AddComponent<AudioSource>()->clip = Clip("ask", 2.5);
        GameObject* ch = world.CreateObject("Buddy", prompt);
        character = ch->AddComponent<SkeletonGraphic>();
        character->skeletonData = Skeletons::Find("RateBuddy");
        for (int i = 1; i <= 5; ++i) {
            GameObject* s = world.CreateObject("Lit" + std::to_string(i), prompt);
            // Clip names count from 1 while the list counts from 0, so "ding1" belongs to lit[0].
            s->AddComponent<AudioSource>()->clip = Clip("ding" + std::to_string(i), 0.3);
            s->SetActive(false);
            lit.push_back(s);
        }
        stars = prompt->AddComponent<Star_Controller>();
        stars->Star.assign(lit.begin(), lit.end());
        stars->ch = character;
    }
    int LitCount() const {
        int n = 0;
        for (auto* s : lit) n += s->activeSelf();
        return n;
    }
};

TEST_F(StarTest, ThreeStarsLightInTurnThenTheCloseWay) {
    prompt->SetActive(true);
    EXPECT_EQ(character->CurrentAnimationName(), "Rate our game");
    EXPECT_EQ(Played(), std::vector<std::string>{"ask"});
    stars->RateStar(3);
    // Checked before time moves. Later checks fall at 0.1 s, 0.25 s and 0.65 s: still one star,
    // then two, then all three done and the prompt closed.
    EXPECT_EQ(LitCount(), 1) << "the first star lights at once";
    Seconds(0.1);
    EXPECT_EQ(LitCount(), 1);
    Seconds(0.15);
    EXPECT_EQ(LitCount(), 2);
    Seconds(0.4);
    EXPECT_FALSE(prompt->activeSelf());
    // The rating is logged before the close, and the low rating ends with the same Cross event as
    // the close button. RateDone stays 0, so the prompt may come back on schedule.
    EXPECT_EQ(EventParams("Rate_Game"), (std::vector<std::vector<std::pair<std::string, std::string>>>{
                                            {{"rated", "ThreeStar"}}, {{"Cross", "true"}}}));
    EXPECT_EQ(Played(), (std::vector<std::string>{"ask", "ding1", "ding2", "ding3"}));
    EXPECT_EQ(SettingsStore::GetInt("RateDone"), 0);
    EXPECT_EQ(LitCount(), 0) << "closing hides the stars again";
    EXPECT_FLOAT_EQ(lit[0]->localScale.x, 2.f);
    EXPECT_EQ(PlatformCalls("review-request"), 0);
}

TEST_F(StarTest, FiveStarsAskThePlatformForAReviewWithoutTheGate) {
    prompt->SetActive(true);
    stars->RateStar(5);
    Seconds(1.2);
    EXPECT_FALSE(prompt->activeSelf());
    EXPECT_EQ(SettingsStore::GetInt("RateDone"), 1);
    // A single event means the five-star way does not pass through the Cross close. The platform's
    // own review calls are used, so neither a link nor the parental popup appears.
    EXPECT_EQ(EventParams("Rate_Game").size(), 1u);
    EXPECT_EQ(EventParams("Rate_Game")[0][0].second, "FiveStar");
    EXPECT_EQ(PlatformCalls("review-request"), 1);
    EXPECT_EQ(PlatformCalls("review-launch"), 1);
    EXPECT_EQ(PlatformCalls("link"), 0);
    EXPECT_TRUE(EventParams("ParentsPopupShown").empty());
}

TEST_F(StarTest, SoundEffectsOffShowAStillCharacterAndSilentStars) {
    // The key is inverted: 1 means sound effects are off.
    SettingsStore::SetInt("sfx", 1);
    prompt->SetActive(true);
    EXPECT_FALSE(prompt->GetComponent<AudioSource>()->enabled());
    EXPECT_NE(character->CurrentAnimationName(), "Rate our game");
    stars->RateStar(2);
    Seconds(0.5);
    EXPECT_TRUE(Played().empty());
    // Silence affects only sound and animation; the run still finishes and logs its rating.
    EXPECT_EQ(EventParams("Rate_Game")[0][0].second, "TwoStar");
}

TEST_F(StarTest, TheRequestComesBackAfterARest) {
    // The 3 s request ends before the check at 3.1 s, then the 4 s rest ends at about 7 s, just
    // before the check at 7.1 s.
    stars->restTime = 4;
    prompt->SetActive(true);
    Seconds(3.1);
    EXPECT_EQ(character->CurrentAnimationName(), "resting");
    Seconds(4);
    EXPECT_EQ(character->CurrentAnimationName(), "Rate our game");
    EXPECT_EQ(Played(), (std::vector<std::string>{"ask", "ask"}));
}

TEST_F(StarTest, ATapDuringTheRunIsIgnored) {
    prompt->SetActive(true);
    stars->RateStar(2);
    stars->RateStar(5);
    // Long enough for a five-star run to finish as well, so if the second tap had counted, its
    // event or RateDone would show it.
    Seconds(1.5);
    EXPECT_EQ(EventParams("Rate_Game")[0][0].second, "TwoStar");
    EXPECT_EQ(SettingsStore::GetInt("RateDone"), 0);
}

// ---- the decorative row

TEST_F(RateUsTest, DecorativeRowPopsInThenPulsesUntilHidden) {
    EnterScene("Any");
    GameObject* row = world.CreateObject("Row");
    // Built while hidden, so the delay before the first star starts when the row is shown.
    row->SetActive(false);
    std::vector<GameObject*> s;
    for (int i = 0; i < 3; ++i) {
        s.push_back(world.CreateObject("S" + std::to_string(i), row));
        s.back()->AddComponent<AudioSource>()->clip = Clip("d" + std::to_string(i), 0.2);
        s.back()->SetActive(false);
    }
    GameObject* pulse = world.CreateObject("Pulse", row);
    auto* ctl = row->AddComponent<Star_ControllerNew>();
    ctl->Star.assign(s.begin(), s.end());
    ctl->ScaleEffectDelay = pulse;
    row->SetActive(true);
    // The checks fall at 0.55 s and 0.65 s, either side of the 0.6 s delay; by 1.25 s the third
    // star is in as well.
    Seconds(0.55);
    EXPECT_FALSE(s[0]->activeSelf()) << "0.6 s before the first star";
    Seconds(0.1);
    EXPECT_TRUE(s[0]->activeSelf());
    Seconds(0.6);
    EXPECT_TRUE(s[2]->activeSelf());
    EXPECT_FLOAT_EQ(audio.Events()[0].volume, 0.5f);
    Seconds(0.4);
    EXPECT_LT(pulse->localScale.x, 0.999f) << "the pulse runs";
    row->SetActive(false);
    // Hiding the row sets the stars back to their 0.8 starting size. The pulse object is read
    // again 0.3 s later to show that no tween is still moving it.
    EXPECT_FLOAT_EQ(s[1]->localScale.x, 0.8f);
    Seconds(0.3);
    EXPECT_FLOAT_EQ(pulse->localScale.x, 1.f) << "the pulse stopped";
}

// ---- review panels counted by their own keys

TEST_F(RateUsTest, ReviewPanelShowsOnTheFourthSeventhAndTenthStart) {
    std::string shownAt;
    // Objects are made anew for each start, so the count has to persist outside them. Going on to
    // 14 matters: after 4, 7 and 10 the same step would give 13, which must stay quiet.
    for (int start = 1; start <= 14; ++start) {
        EnterScene("Any");
        GameObject* go = world.CreateObject("Review");
        GameObject* panel = world.CreateObject("Panel", go);
        panel->SetActive(false);
        go->AddComponent<Request_Review>()->review_panel = panel;
        Frames(1);
        if (panel->activeSelf()) shownAt += std::to_string(start) + " ";
    }
    EXPECT_EQ(shownAt, "4 7 10 ");
}

TEST_F(RateUsTest, ReviewPanelsByCallCountStopOnceRated) {
    EnterScene("Any");
    GameObject* go = world.CreateObject("Review");
    auto* r = go->AddComponent<Request_ReviewNew>();
    EXPECT_EQ(Request_ReviewNew::instance.get(), r);
    for (int i = 0; i < 4; ++i) {
        r->review_panel.push_back(world.CreateObject("P" + std::to_string(i), go));
        r->review_panel.back()->SetActive(false);
    }
    std::vector<int> shownAt;
    for (int call = 1; call <= 20; ++call) {
        r->RequestReviewAndroid();
        for (int p = 0; p < 4; ++p)
            if (r->review_panel[p]->activeSelf()) {
                // Packs call and panel into one number: 71 is the seventh call showing panel 1,
                // and 112 is the eleventh showing panel 2.
                shownAt.push_back(call * 10 + p);
                // Hidden again at once, or the next call would count the same panel a second time.
                r->review_panel[p]->SetActive(false);
            }
        // Set after the third panel and before the 17th call, where the fourth would be due.
        if (call == 12) SettingsStore::SetInt("rate", 1);
    }
    EXPECT_EQ(shownAt, (std::vector<int>{40, 71, 112})) << "the 17th call finds the user has rated";
}

// ---- the store page only behind the gate

struct GateTest : RateUsTest {
    std::filesystem::path dir;
    AdditionParentalPanel* gate = nullptr;

    void SetUp() override {
        RateUsTest::SetUp();
        // One folder per test: ctest runs the tests of this file side by side.
        dir = std::filesystem::temp_directory_path() /
              ("tt_rateus_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "_" +
               std::to_string(::getpid()));
        std::filesystem::create_directories(dir / "assets");
        std::ofstream(dir / "build.json") << R"({"scenes": []})";
        // The review test expects exactly this address as the argument of the opened link.
        std::ofstream(dir / "settings.json") << R"({"links": {"storePage": "market://details?id=tapatune"}})";
        std::vector<std::string> errors;
        ASSERT_TRUE(content.Load(dir.string(), errors)) << ::testing::PrintToString(errors);
        EnterScene("Any");
        GameObject* g = world.CreateObject("Gate");
        g->SetActive(false);
        gate = g->AddComponent<AdditionParentalPanel>();
    }
    void TearDown() override {
        RateUsTest::TearDown();
        std::filesystem::remove_all(dir);
    }
    // The wrong choice differs from the right one whatever was asked: 3 when the answer is 2,
    // otherwise 2. The second of running time lets the gate's reaction finish before the caller
    // checks.
    void Answer(bool right) {
        gate->CheckAnswer(right ? gate->answer : (gate->answer == 2 ? 3 : 2));
        Seconds(1);
    }
};

TEST_F(GateTest, ReviewPanelRateButtonOpensTheStorePageOnlyOnARightAnswer) {
    GameObject* go = world.CreateObject("Review");
    GameObject* panel = world.CreateObject("Panel", go);
    auto* r = go->AddComponent<Request_Review>();
    r->review_panel = panel;
    r->OnCheckRate();
    EXPECT_FALSE(panel->activeSelf());
    EXPECT_EQ(SettingsStore::GetInt("rate"), 0) << "not rated before the gate is answered";
    EXPECT_EQ(PlatformCalls("link"), 0) << "not before the gate is answered";
    ASSERT_TRUE(gate->gameObject()->activeSelf());
    EXPECT_EQ(SettingsStore::GetString("ParentalReason"), "RateUs");
    Answer(false);
    EXPECT_EQ(PlatformCalls("link"), 0);
    EXPECT_EQ(SettingsStore::GetInt("rate"), 0) << "a wrong answer leaves the panels on";

    // The wrong answer used up the first request, so the button has to be pressed again to get a
    // new question.
    r->OnCheckRate();
    Answer(true);
    EXPECT_EQ(SettingsStore::GetInt("rate"), 1);
    ASSERT_EQ(PlatformCalls("link"), 1);
    EXPECT_EQ(Platform::Calls().back().arg, "market://details?id=tapatune");

    // The four-panel form: every panel hides at once, "rate" waits for the right answer.
    SettingsStore::SetInt("rate", 0);
    // The same panel and gate serve again and "rate" is back at 0, but the link count is not
    // reset, hence the expected total of 2.
    auto* rn = go->AddComponent<Request_ReviewNew>();
    rn->review_panel = {panel};
    panel->SetActive(true);
    rn->OnCheckRate();
    EXPECT_FALSE(panel->activeSelf());
    Answer(false);
    EXPECT_EQ(SettingsStore::GetInt("rate"), 0);
    rn->OnCheckRate();
    Answer(true);
    EXPECT_EQ(SettingsStore::GetInt("rate"), 1);
    EXPECT_EQ(PlatformCalls("link"), 2);
}

TEST_F(GateTest, StarRunAsksTheGateAfterTheLastStar) {
    GameObject* go = world.CreateObject("Run");
    go->SetActive(false);
    auto* run = go->AddComponent<RateUsObj>();
    for (int i = 0; i < 3; ++i) run->Stars.push_back(world.CreateObject("S" + std::to_string(i), go));
    // Activation starts the run. At 0.1 s the first star is lit and the third is not; at 0.25 s
    // the third is lit and the gate is up, still with no link opened.
    go->SetActive(true);
    EXPECT_FALSE(run->Stars[0]->activeSelf()) << "every star hidden first";
    Seconds(0.1);
    EXPECT_TRUE(run->Stars[0]->activeSelf());
    EXPECT_FALSE(run->Stars[2]->activeSelf());
    EXPECT_FALSE(gate->gameObject()->activeSelf());
    Seconds(0.15);
    EXPECT_TRUE(run->Stars[2]->activeSelf());
    EXPECT_TRUE(gate->gameObject()->activeSelf());
    EXPECT_EQ(PlatformCalls("link"), 0);

    run->StarClick(4);
    EXPECT_EQ(run->b, 4);
    // The clicked number is stored straight away, before the gate is answered; the page itself
    // still waits for the right answer.
    EXPECT_EQ(SettingsStore::GetInt("StarPref"), 4);
    Seconds(0.3);
    Answer(true);
    EXPECT_EQ(PlatformCalls("link"), 1);
}

TEST_F(RateUsTest, WithoutAGateTheStorePageStaysClosed) {
    EnterScene("Any");
    RateUsHandler::OpenStorePageBehindGate();
    // Gives a delayed opening time to happen, so a count of zero means the request was dropped and
    // not just late.
    Seconds(1);
    EXPECT_EQ(PlatformCalls("link"), 0);
}

}  // namespace
