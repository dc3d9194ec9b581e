// Play Along: the controller's start and switches (a missing track template on the first start
// and on a switch, the side panel's blue look), the back-track buttons and their pulse, the exit;
// the bands: DJ loops in turn and both pads coming back, the music player's reveal, the flute's
// cycle and rest.
#include "app_fixture.h"
#include "engine/anim/Animator.h"
#include "engine/anim/SkeletonAnimation.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Random.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "menus/Scene_Assiatnt.h"
#include "menus/SubSelection_Controller.h"
#include "content/activities/PlayAlong/Dj_Assistant.h"
#include "content/activities/PlayAlong/Flute_Id.h"
#include "content/activities/PlayAlong/MusicPlayer_Assistant.h"
#include "content/activities/PlayAlong/PlayAlongSpriteChange.h"
#include "content/activities/PlayAlong/Playalong_Controller.h"

using namespace tt;
using tt::apptest::AppTest;

namespace {

// Root starts with two children, Side and Back. The controller adds the running band to Root as a
// further child, and Tracks() relies on that. The three back buttons are listed in both
// Press_Track and Track_List, and the tests see the second list shrink while the buttons
// themselves stay in the scene. T0's Icon carries its own sprite change, so the blue look is also
// checked on a nested image.
const char* kScene = R"({"objects": [
  {"name": "EventSystem", "components": [{"type": "EventSystem"}]},
  {"name": "Music", "components": [{"type": "AudioSource", "loop": true, "kind": "Music"}]},
  {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"name": "Root", "rect": {"sizeDelta": [1000, 800]}, "components": [
      {"type": "Playalong_Controller", "Side_Base": "Canvas/Root/Side", "Back_track": ["t_song0", "t_song1", "t_song2"],
       "Press_Track": ["Canvas/Root/Back/B0", "Canvas/Root/Back/B1", "Canvas/Root/Back/B2"], "Back_Music": "Music",
       "Track_List": ["Canvas/Root/Back/B0", "Canvas/Root/Back/B1", "Canvas/Root/Back/B2"]}],
     "children": [
      {"name": "Side", "rect": {"sizeDelta": [100, 800]}, "children": [
        {"name": "T0", "rect": {"sizeDelta": [90, 90]}, "components": [{"type": "Image"},
          {"type": "PlayAlongSpriteChange", "sp1": "t_normal", "sp2": "t_blue"}],
         "children": [{"name": "Icon", "rect": {"sizeDelta": [50, 50]}, "components": [{"type": "Image"},
          {"type": "PlayAlongSpriteChange", "sp1": "t_normal", "sp2": "t_blue"}]}]},
        {"name": "T1", "rect": {"sizeDelta": [90, 90]}, "components": [{"type": "Image"},
          {"type": "PlayAlongSpriteChange", "sp1": "t_normal", "sp2": "t_blue"}]}]},
      {"name": "Back", "rect": {"sizeDelta": [600, 100]}, "children": [
        {"name": "B0", "rect": {"sizeDelta": [90, 90]}, "components": [{"type": "Image"}]},
        {"name": "B1", "rect": {"sizeDelta": [90, 90]}, "components": [{"type": "Image"}]},
        {"name": "B2", "rect": {"sizeDelta": [90, 90]}, "components": [{"type": "Image"}]}]}]}]}]})";

// Templates exist for just two bands, CDPlayer (track 1) and PurpleFlute (track 2). Tracks 0 and
// 3, GreenPiano and Trumpet, are left without one on purpose, because the missing-template test
// depends on it. Adding a template for either would break that test.
struct PlayAlongTest : AppTest {
    void SetUp() override {
        AppTest::SetUp();
        LoadBank("sprites", R"({"t_normal": {"shape": "rect", "size": [10, 10]}, "t_blue": {"shape": "circle", "size": [10, 10]}})");
        for (const char* c : {"t_song0", "t_song1", "t_song2"}) Clip(c, 30);
        content.AddTemplateText("CDPlayer", R"({"name": "CDPlayer", "rect": {"sizeDelta": [10, 10]}})");
        content.AddTemplateText("PurpleFlute", R"({"name": "PurpleFlute", "rect": {"sizeDelta": [10, 10]}})");
        // An empty scene under this name gives the exit test somewhere to arrive.
        content.AddSceneText("New_SubSelection", R"({"objects": []})");
    }
    // The chosen track is a static that outlives scenes, so it has to be written before the scene
    // loads. The controller acts on it at its start, and the single frame lets that start run
    // before a test looks at the result. Calling this again would leave an older pa pointer stale,
    // so it is looked up anew here.
    void Enter(int track) {
        SubSelection_Controller::playAlong_value = track;
        EnterScene("PlayAlong", kScene);
        Frames(1);
        pa = Find("Canvas/Root")->GetComponent<Playalong_Controller>();
    }
    // Compares sprite pointers on two side buttons and one nested icon, and one mismatch gives
    // false. SideIsBlue(false) is therefore stricter than !SideIsBlue(true): it wants the three
    // images back on the normal sprite, not merely one of them not blue.
    bool SideIsBlue(bool blue) {
        const Sprite* want = AssetTraits<Sprite>::Find(blue ? "t_blue" : "t_normal");
        for (const char* p : {"Canvas/Root/Side/T0", "Canvas/Root/Side/T0/Icon", "Canvas/Root/Side/T1"})
            if (Find(p)->GetComponent<UIImage>()->sprite != want) return false;
        return true;
    }
    // Counts the bands under Root by leaving out Side and Back. With one band running Root has 3
    // children, so the result is 1. Another fixed child in kScene would need the 2 changed.
    int Tracks() { return static_cast<int>(Find("Canvas/Root")->childCount()) - 2; }
    Playalong_Controller* pa = nullptr;
};

}  // namespace

TEST_F(PlayAlongTest, StartShowsTheChosenTrackFirstAndLogsIt) {
    Enter(1);
    GameObject* cd = Find("Canvas/Root/CDPlayer");
    ASSERT_NE(cd, nullptr);
    EXPECT_EQ(Find("Canvas/Root")->GetChild(0), cd);  // drawn behind the panel
    EXPECT_TRUE(EventLogged("PA_CDPlayer_Started"));
    EXPECT_EQ(Scene_Assiatnt::SoundCall, "PlayAlong_CDPlayer");
    EXPECT_TRUE(SideIsBlue(true));
    EXPECT_EQ(Platform::SleepTimeout(), Platform::kNeverSleep);

    // Switching from track 1 to 2 logs both names, the old band first. The frame that follows lets
    // the old band's removal take effect before the lookups.
    pa->OnSelectDancer(2);
    Frames(1);
    EXPECT_TRUE(EventLogged("PA_CDPlayer_To_PurpleFlute"));
    EXPECT_EQ(Find("Canvas/Root/CDPlayer"), nullptr);
    EXPECT_NE(Find("Canvas/Root/PurpleFlute"), nullptr);
    // The new band replaces the old one; a switch that merely added its band would give 2 here.
    EXPECT_EQ(Tracks(), 1);
    EXPECT_TRUE(SideIsBlue(false));
    EXPECT_EQ(SubSelection_Controller::playAlong_value, 2);
}

// The first start on a track without its template leaves no band; the next switch still works.
TEST_F(PlayAlongTest, MissingTemplateOnStartAndOnSwitchLeavesNoBrokenBand) {
    // Track 0 is GreenPiano, which has no template. The start must report it in the log, keep
    // Temp_List empty and send no Started event.
    Enter(0);
    EXPECT_TRUE(pa->Temp_List.empty());
    EXPECT_TRUE(LogHas("GreenPiano"));
    EXPECT_FALSE(EventLogged("PA_GreenPiano_Started"));

    pa->OnSelectDancer(1);
    Frames(1);
    // The double underscore is expected: no band was running, so the name of the outgoing one is
    // empty.
    EXPECT_TRUE(EventLogged("PA__To_CDPlayer"));
    EXPECT_NE(Find("Canvas/Root/CDPlayer"), nullptr);
    EXPECT_TRUE(SideIsBlue(true));

    // Clearing the captured log means the Trumpet line checked below must come from this switch.
    logged.clear();
    pa->OnSelectDancer(3);  // "Trumpet": no template yet
    Frames(1);
    EXPECT_TRUE(EventLogged("PA_CDPlayer_To_Trumpet"));
    EXPECT_EQ(Find("Canvas/Root/CDPlayer"), nullptr);
    EXPECT_EQ(Tracks(), 0);
    EXPECT_TRUE(pa->Temp_List.empty());
    EXPECT_TRUE(LogHas("Trumpet"));
    // The sound call follows the chosen track even though no band could be shown, and the CDPlayer
    // band is gone as well. A failed switch does not fall back to the previous band.
    EXPECT_EQ(Scene_Assiatnt::SoundCall, "PlayAlong_Trumpet");

    pa->OnSelectDancer(8);  // not a track: nothing changes
    EXPECT_EQ(SubSelection_Controller::playAlong_value, 3);
}

TEST_F(PlayAlongTest, BackTrackPlaysSettlesAndLeavesThePulseToTheOthers) {
    Enter(1);
    // Choosing a button takes it out of Track_List, the list of buttons that pulse, so 3 entries
    // become 2 and B2 is not among them.
    pa->ChangeBackTrack(2);
    AudioSource* music = Find("Music")->GetComponent<AudioSource>();
    EXPECT_EQ(music->clip->name, "t_song2");
    EXPECT_TRUE(music->isPlaying());
    ASSERT_EQ(pa->Track_List.size(), 2u);
    for (auto& b : pa->Track_List) EXPECT_NE(b->name, "B2");
    // Half a second is enough for the pressed button to settle at 0.9 of its size.
    Seconds(0.5);
    EXPECT_NEAR(Find("Canvas/Root/Back/B2")->localScale.x, 0.9f, 1e-3);
    // Over several pulses only the idle buttons grow past 1.
    GameObject* chosen = Find("Canvas/Root/Back/B2");
    bool othersPulsed = false;
    // Steps one frame at a time for 16 seconds, 960 frames at 60 a second, because a pulse is
    // brief and a check at the end alone could miss it. The chosen button is held to its limit on
    // each frame, while one growth past 1.05 by either idle button is enough for othersPulsed.
    for (int f = 0; f < 60 * 16; ++f) {
        Frames(1);
        EXPECT_LE(chosen->localScale.x, 1.0f + 1e-3);
        for (const char* b : {"Canvas/Root/Back/B0", "Canvas/Root/Back/B1"}) othersPulsed |= Find(b)->localScale.x > 1.05f;
    }
    EXPECT_TRUE(othersPulsed);

    // The clip is the same before and after this press, so its name proves nothing. A new audio
    // event and a play position back near 0, after more than 16 seconds of playing, show the
    // restart.
    size_t before = audio.Events().size();
    pa->ChangeBackTrack(2);  // the same button again restarts its song
    EXPECT_GT(audio.Events().size(), before);
    EXPECT_NEAR(music->time(), 0.f, 0.05f);
}

TEST_F(PlayAlongTest, ExitLogsAndGoesToTheSubSelection) {
    Enter(1);
    pa->Main();
    Frames(2);
    EXPECT_TRUE(EventLogged("PlayAlong_Completed"));
    EXPECT_EQ(SceneName(), "New_SubSelection");
}

// ---- the bands

namespace {

// Shared by the DJ, music player and flute tests. Both dance states loop and can be entered from
// any state, so a dancer stays in Happy or Idle until the other trigger fires. That makes
// CurrentStateName() a steady record of the last trigger, and repeating a trigger does not restart
// its state.
struct BandTest : AppTest {
    void SetUp() override {
        AppTest::SetUp();
        LoadBank("animators", R"({"t_dance": {"parameters": {"Happy": "trigger", "Idle": "trigger"}, "default": "Idle",
            "states": {"Idle": {"length": 1, "loop": true}, "Happy": {"length": 1, "loop": true}},
            "transitions": [{"from": "any", "to": "Happy", "conditions": [{"param": "Happy"}], "canTransitionToSelf": false},
                            {"from": "any", "to": "Idle", "conditions": [{"param": "Idle"}], "canTransitionToSelf": false}]}})");
    }
};

// Builds the Down list as quoted names joined by commas, "t_loop0","t_loop1" and so on up to 14,
// and splices it into the scene text. The test creates clips for the same 15 names, so the two
// counts must change together.
std::string DjScene() {
    std::string loops;
    for (int i = 0; i < 15; ++i) loops += std::string(i ? "," : "") + "\"t_loop" + std::to_string(i) + "\"";
    return R"({"objects": [
      {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
        {"name": "PadL", "rect": {"sizeDelta": [10, 10]}, "components": [{"type": "Image"}, {"type": "Button"}]},
        {"name": "PadR", "rect": {"sizeDelta": [10, 10]}, "components": [{"type": "Image"}, {"type": "Button"}]}]},
      {"name": "L", "components": [{"type": "AudioSource"}]},
      {"name": "R", "components": [{"type": "AudioSource"}]},
      {"name": "Boss", "components": [{"type": "Animator", "controller": "t_dance"}]},
      {"name": "DL", "components": [{"type": "Animator", "controller": "t_dance"}]},
      {"name": "DR", "components": [{"type": "Animator", "controller": "t_dance"}]},
      {"name": "Dj", "components": [{"type": "Dj_Assistant", "Down": [)" + loops + R"(], "Left": "L", "Right": "R",
        "Bottom_Ch": "Boss", "Left_dance": "DL", "Right_dance": "DR", "Left_Btn": "Canvas/PadL", "Right_Btn": "Canvas/PadR"}]}]})";
}

}  // namespace

TEST_F(BandTest, DjDecksWalkThroughTheLoopsAndBothPadsComeBack) {
    for (int i = 0; i < 15; ++i) Clip("t_loop" + std::to_string(i), 4);
    EnterScene("Dj", DjScene());
    Frames(1);
    auto* dj = Find("Dj")->GetComponent<Dj_Assistant>();
    AudioSource* left = Find("L")->GetComponent<AudioSource>();
    AudioSource* right = Find("R")->GetComponent<AudioSource>();
    // Both decks draw from one shared position in the loop list: left takes 0, right takes 1, left
    // takes 2. With a position per deck, the first right press would give t_loop0.
    dj->OnCheckLeftPressed();
    EXPECT_EQ(left->clip->name, "t_loop0");
    dj->OnCheckRightPressed();
    EXPECT_EQ(right->clip->name, "t_loop1");
    dj->OnCheckLeftPressed();
    EXPECT_EQ(left->clip->name, "t_loop2");
    // Twelve presses use up loops 3 to 14. With the three before them that makes 15, so the next
    // press has to wrap to loop 0 and not run past the end of the list.
    for (int i = 3; i < 15; ++i) dj->OnCheckRightPressed();
    dj->OnCheckRightPressed();  // the sixteenth press
    EXPECT_EQ(right->clip->name, "t_loop0");

    // Held: the loop plays on at 0.8; the pads' buttons are off.
    Seconds(1);
    EXPECT_TRUE(left->isPlaying() && right->isPlaying());
    EXPECT_NEAR(left->volume, 0.8f, 1e-4);
    EXPECT_TRUE(left->loop);
    EXPECT_FALSE(Find("Canvas/PadL")->GetComponent<Button>()->interactable);
    EXPECT_EQ(Find("DL")->GetComponent<Animator>()->CurrentStateName(), "Happy");

    // Let go: within 0.8 s both decks fall silent, the dancers idle and both pads are back.
    dj->OnCheckLeftReleased();
    dj->OnCheckRightReleased();
    // Looks in the middle of the fade, where the volume must lie strictly between 0 and 0.8. An
    // abrupt stop would fail here.
    Seconds(0.4);
    EXPECT_GT(left->volume, 0.f);
    EXPECT_LT(left->volume, 0.8f);
    // Brings the time since release to 0.9 s, just past the 0.8 s fade.
    Seconds(0.5);
    EXPECT_FALSE(left->isPlaying());
    EXPECT_FALSE(right->isPlaying());
    for (const char* d : {"DL", "DR", "Boss"}) EXPECT_EQ(Find(d)->GetComponent<Animator>()->CurrentStateName(), "Idle") << d;
    EXPECT_TRUE(Find("Canvas/PadL")->GetComponent<Button>()->interactable);
    EXPECT_TRUE(Find("Canvas/PadR")->GetComponent<Button>()->interactable);

    // The left pad's delay gives its button back as the right one's does.
    dj->OnCheckLeftPressed();
    // Calls the delayed step directly instead of waiting for it, so the button and the silent deck
    // can be checked at once and without the fade.
    dj->leftdelay();
    EXPECT_TRUE(Find("Canvas/PadL")->GetComponent<Button>()->interactable);
    EXPECT_FALSE(left->isPlaying());
}

TEST_F(BandTest, MusicPlayerRevealsTheLastPressedButtonsObject) {
    EnterScene("Mp", R"({"objects": [
      {"name": "Ch0", "components": [{"type": "Animator", "controller": "t_dance"}]},
      {"name": "Ch1", "components": [{"type": "Animator", "controller": "t_dance"}]},
      {"name": "M0", "active": false, "components": [{"type": "Music_Player", "delay": 2}]},
      {"name": "M1", "active": false, "components": [{"type": "Music_Player", "delay": 2}]},
      {"name": "Mp", "components": [{"type": "MusicPlayer_Assistant", "MusicPlay": ["M0", "M1"],
        "MusicPlay_Ch": ["Ch0", "Ch1"], "Time_Index": [1.0, 0.5]}]}]})");
    Frames(1);
    auto* mp = Find("Mp")->GetComponent<MusicPlayer_Assistant>();
    // Two delays overlap here. Button 0 is pressed at 0 s with a delay of 1.0 and falls due at 1.0
    // s; button 1 is pressed at 0.2 s with a delay of 0.5 and falls due at 0.7 s. The checks at
    // 0.8 s and 1.2 s sit just after these moments.
    mp->OnCheckPlayMusic(0);
    Seconds(0.2);
    mp->OnCheckPlayMusic(1);
    EXPECT_EQ(Find("Ch0")->GetComponent<Animator>()->CurrentStateName(), "Happy");
    Seconds(0.6);  // button 1's delay is over
    EXPECT_TRUE(Find("M1")->activeSelf());
    EXPECT_FALSE(Find("M0")->activeSelf());
    Seconds(0.4);  // button 0's delay is over: the last pressed (1) again
    EXPECT_FALSE(Find("M0")->activeSelf());
    // The clock is now at 3.4 s, beyond M1's two-second delay whether it is counted from the
    // reveal at 0.7 s or from the one at 1.0 s.
    Seconds(2.2);
    EXPECT_FALSE(Find("M1")->activeSelf());  // hidden again after its delay

    mp->OnCheckPlayMusic(5);  // no entry: logged, nothing shown
    EXPECT_TRUE(LogHas("button 5"));
}

// Below six the step goes up by one and the random number plays no part, as in 5 to 6. From six
// the random number itself becomes the step, so 6 with 4 gives 4. Passing the number in keeps the
// table free of chance.
TEST(FluteCycle, StepsClimbToSixThenRestartAtFourFiveOrSix) {
    struct Case { int from, rnd, to; };
    for (Case c : {Case{0, 0, 1}, Case{1, 0, 2}, Case{5, 0, 6}, Case{6, 4, 4}, Case{6, 6, 6}, Case{4, 0, 5}})
        EXPECT_EQ(Flute_Id::NextStep(c.from, c.rnd), c.to) << c.from;
}

TEST_F(BandTest, FluteSeventhPressAndRest) {
    std::string anims;
    // The order matters: with "default" left out, wake sits at index 0 and p1 to p6 at indices 1
    // to 6, the same numbers as the steps of the cycle. Rest and idle come after them.
    for (const char* n : {"wake", "p1", "p2", "p3", "p4", "p5", "p6", "rest", "idle"})
        anims += std::string(anims.empty() ? "" : ",") + R"({"name": ")" + n + R"(", "duration": 0.5})";
    LoadBank("skeletons", R"({"t_flute": {"sprite": "", "animations": [{"name": "default", "duration": 1},)" + anims + "]}}");
    Clip("t_note", 1);
    EnterScene("Fl", R"({"objects": [{"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
      {"name": "Flute", "rect": {"sizeDelta": [10, 10]}, "components": [
        {"type": "Flute_Id", "Delay_Time": 4, "Play_Node": "Canvas/Flute"},
        {"type": "AudioSource", "clip": "t_note"}],
       "children": [{"name": "Bird", "rect": {"sizeDelta": [10, 10]},
         "components": [{"type": "SkeletonGraphic", "skeletonData": "t_flute", "AnimationName": "idle"}]}]}]}]})");
    Frames(1);
    auto* fl = Find("Canvas/Flute")->GetComponent<Flute_Id>();
    ASSERT_EQ(fl->animations.size(), 9u);  // "default" left out
    auto* bird = Find("Canvas/Flute/Bird")->GetComponent<SkeletonGraphic>();
    fl->PlayMusic(0);
    EXPECT_EQ(bird->CurrentAnimationName(), "p1");
    fl->PlayMusic(0);  // disarmed
    EXPECT_EQ(bird->CurrentAnimationName(), "p1");
    for (int press = 2; press <= 7; ++press) {
        // The wait is longer than the longest re-arm time of 3 s and shorter than the Delay_Time
        // of 4 s. A shorter one could have the press ignored, and a longer one would let the
        // resting sequence cut in.
        Seconds(3.1);  // re-armed after 1 to 3 s
        fl->PlayMusic(0);
    }
    std::string seventh = bird->CurrentAnimationName();
    // Kept to show at the end that waking and resting leave the cycle where it was.
    int step = fl->animNum;
    EXPECT_TRUE(seventh == "p4" || seventh == "p5" || seventh == "p6") << seventh;
    // The note fades at 0.5 a second from 0.5.
    AudioSource* note = Find("Canvas/Flute")->GetComponent<AudioSource>();
    // Half a second at 0.5 a second takes 0.25 off the starting 0.5. The tolerance of 0.02 covers
    // about two frames of fading.
    Seconds(0.5);
    EXPECT_NEAR(note->volume, 0.25f, 0.02f);
    // Four seconds without a press: the wake-up once through, then the resting pose.
    Seconds(3.55);
    // 0.5 + 3.55 puts this 4.05 s after the last press, just past the delay and well inside the
    // half-second wake animation.
    EXPECT_EQ(bird->CurrentAnimationName(), "wake");
    Seconds(0.6);
    EXPECT_EQ(bird->CurrentAnimationName(), "rest");
    // Two more seconds without a press must not bring the wake-up round again.
    Seconds(2);
    EXPECT_EQ(bird->CurrentAnimationName(), "rest");
    EXPECT_EQ(fl->animNum, step);  // resting keeps the cycle's place
}
