// The mascot's voice: the welcome once per launch, the idle-time cycle, hello and card names,
// event clips; the narrator's clip chain; the voices bank built from the rendered lines.
#include <gtest/gtest.h>

#include <filesystem>

#include <unistd.h>

#include "characters/CharacterVoice.h"
#include "characters/CharacterVoiceController.h"
#include "characters/VoiceLines.h"
#include "engine/audio/WavFile.h"
#include "engine/anim/Animator.h"
#include "engine/anim/Skeleton.h"
#include "engine/anim/SkeletonAnimation.h"
#include "engine/audio/AudioSource.h"
#include "engine/scene/Assets.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "app_fixture.h"

using namespace tt;
using namespace tt::apptest;
using VoiceRateTest = AppTest;

namespace {

// Drives the mascot's voice component and the narrator's clip chain through simulated seconds,
// then checks the current animation, the audio log and the stored settings. SetUp registers a
// small skeleton whose durations and event times the waits are worked out from, and Build must
// follow it because it looks that skeleton up. The Build pointers belong to the current scene, so
// after world.Clear() they are stale until Build runs again. Settings and
// CharacterVoice::playedIndex outlive a scene, which the repeated visits rely on. The last test
// loads the voices bank from a temporary folder instead.
struct MascotTest : AppTest {
    CharacterVoice* voice = nullptr;
    SkeletonGraphic* skel = nullptr;
    AudioSource* mine = nullptr;
    AudioSource* parent = nullptr;
    GameObject* events = nullptr;
    Animator* scrollAnim = nullptr;
    ScrollRect* scroller = nullptr;
    RectTransform* strip = nullptr;

    void SetUp() override {
        AppTest::SetUp();
        std::vector<std::string> errors;
        (*AssetBanks::Find("skeletons"))(ParseJson(R"({"TestMascot": {"animations": [
            {"name": "idle", "duration": 2}, {"name": "hello", "duration": 1}, {"name": "cheer", "duration": 1},
            {"name": "welcome", "duration": 2, "events": [{"time": 0.2, "name": "w_clip"}]},
            {"name": "a4", "duration": 1, "events": [{"time": 0.1, "name": "a4_clip"}, {"time": 0.5, "name": "nobody"}]},
            {"name": "a5", "duration": 1}, {"name": "a6", "duration": 1}]}})"),
                                         "character_voice_test", errors);
        ASSERT_TRUE(errors.empty()) << ::testing::PrintToString(errors);
    }

    // The screen as the category scene has it: input, the strip with its demonstration animator,
    // and the mascot under a holder whose source speaks the card names.
    void Build(size_t names = 7) {
        EnterScene("SelectionScreenWithCards");
        events = world.CreateObject("EventSystem");
        events->AddComponent<EventSystem>();
        GameObject* s = world.CreateObject("Strip");
        scroller = s->AddComponent<ScrollRect>();
        scroller->movementType = ScrollRect::MovementType::Unrestricted;  // no strip bounds here
        scrollAnim = s->AddComponent<Animator>();
        scrollAnim->setEnabled(false);
        strip = world.CreateObject("Content", s)->AddComponent<RectTransform>();
        scroller->content = strip;
        GameObject* holder = world.CreateObject("Holder");
        holder->AddComponent<AudioSource>();
        GameObject* m = world.CreateObject("Mascot", holder);
        skel = m->AddComponent<SkeletonGraphic>();
        skel->skeletonData = Skeletons::Find("TestMascot");
        skel->AnimationName = "idle";
        // The skeleton and the animation name are set first, so that initialising has both to
        // start from.
        skel->Initialize();
        m->AddComponent<AudioSource>();
        voice = m->AddComponent<CharacterVoice>();
        const char* all[] = {"idle", "hello", "cheer", "welcome", "a4", "a5", "a6"};
        // Takes the first names entries: 5 ends the list at "a4", 7 takes it up to "a6".
        voice->animationName.assign(all, all + names);
        // The clips are not in step with the animation list: "a5" and "a6" have none, and event
        // clips are found by name.
        voice->allClips = {Clip("w_clip", 1.0), Clip("hello_clip", 1.5), Clip("a4_clip", 0.4)};
        voice->voiceOvers = {Clip("card0", 1.0), Clip("card1", 1.0), Clip("card2", 1.0)};
        // One strip position for each card index: card 0 puts the strip at x = -100, card 2 at
        // -1700.
        voice->pos = {-100, -900, -1700};
        voice->EventSystem = events;
        voice->ScrollAnim = scrollAnim;
        voice->Scroller = scroller;
        voice->content = strip;
        mine = m->GetComponent<AudioSource>();
        parent = holder->GetComponent<AudioSource>();
    }
    std::string Anim() { return skel->CurrentAnimationName(); }
    // Counts in the whole log of started clips, so a clip that has already ended still counts.
    int PlayedCount(const std::string& clip) const {
        int n = 0;
        for (auto& c : Played()) n += c == clip;
        return n;
    }
};

TEST_F(MascotTest, WelcomeOncePerLaunchThenTheStripOpensAtTheLastCard) {
    // 1 marks the welcome as still to be given; the first frame uses it up, which is why the next
    // visit gets none.
    SettingsStore::SetInt("Welcome", 1);
    Build();
    Frames(1);
    EXPECT_EQ(SettingsStore::GetInt("Welcome"), 0);
    EXPECT_FALSE(events->activeSelf()) << "input blocked while the welcome is pending";
    EXPECT_FALSE(scroller->enabled());
    EXPECT_TRUE(scrollAnim->enabled()) << "the demonstration scroll runs";
    // The welcome is due 2 s after the start: at 1.9 s the mascot still idles, at 2.1 s it has
    // begun.
    Seconds(1.9);
    EXPECT_EQ(Anim(), "idle");
    Seconds(0.2);
    EXPECT_EQ(Anim(), "welcome");
    EXPECT_TRUE(events->activeSelf());
    EXPECT_TRUE(scroller->enabled());
    EXPECT_FALSE(scrollAnim->enabled());
    // The skeleton puts the "w_clip" event 0.2 s into the welcome, so 0.3 s more is enough to pass
    // it.
    Seconds(0.3);
    EXPECT_EQ(Played(), std::vector<std::string>{"w_clip"}) << "the welcome's event speaks its clip";
    // About 4.2 s have now gone by; the welcome began near 2 s and lasts 2 s, so it ended near 4
    // s.
    Seconds(1.8);
    EXPECT_EQ(Anim(), "idle") << "back to idle when the welcome completes";
    // This reaches about 7.2 s: the 3 s wait from 4 s ended near 7 s, and the 1 s long "a4" is
    // still playing.
    Seconds(3.0);
    EXPECT_EQ(Anim(), "a4") << "one idle-time animation 3 s later";
    EXPECT_EQ(CharacterVoice::playedIndex, 4);

    // The next visit of this launch: no welcome, the strip where the last card was (none yet: 0).
    world.Clear();
    Build();
    // 555 is none of the card positions, so the -100 read back shows that the strip was moved on
    // this visit.
    strip->setAnchoredPosition({555, 0});
    Frames(1);
    EXPECT_FLOAT_EQ(strip->anchoredPosition().x, -100);
    EXPECT_TRUE(events->activeSelf());
    EXPECT_TRUE(scroller->enabled());
    // Longer than the 2 s after which the first visit's welcome began, so a repeated welcome would
    // have started by now.
    Seconds(3);
    EXPECT_EQ(Anim(), "idle") << "no welcome on later visits";

    world.Clear();
    SettingsStore::SetInt("Card", 2);
    Build();
    Frames(1);
    EXPECT_FLOAT_EQ(strip->anchoredPosition().x, -1700);
}

// The cycle runs from index 4 to the end of the name list and then returns to 4, leaving out idle,
// hello, cheer and welcome. With 5 names only index 4 remains, so it repeats; with 7 the order is
// 4, 5, 6, 4, 5.
TEST_F(MascotTest, IdleTimeCycleSkipsTheWelcome) {
    struct Case {
        size_t names;
        std::vector<int> indices;
    } cases[] = {
        {5, {4, 4, 4}},
        {7, {4, 5, 6, 4, 5}},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.names);
        // The index is static and survives world.Clear(), so each case sets it to 3 to make 4 the
        // next one.
        CharacterVoice::playedIndex = 3;
        Build(c.names);
        Frames(1);
        for (int expected : c.indices) {
            voice->PlayAnimation();
            EXPECT_EQ(CharacterVoice::playedIndex, expected);
            EXPECT_EQ(Anim(), voice->animationName[expected]);
        }
        world.Clear();
    }
    // The cycle goes on where it left off on the next visit.
    Build(7);
    Frames(1);
    // The second case stopped at index 5 and nothing has reset it since, so this call moves to 6,
    // "a6".
    voice->PlayAnimation();
    EXPECT_EQ(Anim(), "a6");
}

TEST_F(MascotTest, PlayAnimationOpensTheScreenAndSpeaksEventClips) {
    Build();
    Frames(1);
    // These three lines set up by hand the state of a pending welcome: input off, scroller off,
    // demonstration running. PlayAnimation has to undo all of it.
    events->SetActive(false);
    scroller->setEnabled(false);
    scrollAnim->setEnabled(true);
    voice->PlayAnimation();
    EXPECT_TRUE(events->activeSelf());
    EXPECT_TRUE(scroller->enabled());
    EXPECT_FALSE(scrollAnim->enabled());
    // 0.8 s passes both events of "a4", at 0.1 s and 0.5 s, while the 1 s animation is still
    // running; only the first has a clip of its name.
    Seconds(0.8);
    EXPECT_EQ(Played(), std::vector<std::string>{"a4_clip"}) << "an event without a clip of its name says nothing";
}

TEST_F(MascotTest, PlayVoiceOverWhileSpeaking) {
    Build();
    Frames(1);
    voice->PlayVoiceOver(0);
    EXPECT_TRUE(parent->isPlaying());
    EXPECT_EQ(SettingsStore::GetInt("Card"), 0);
    Seconds(0.5);
    // "card0" lasts 1 s and is half way through, so this name is dropped, not queued: the final
    // log goes straight from card0 to card2.
    voice->PlayVoiceOver(1);
    EXPECT_EQ(SettingsStore::GetInt("Card"), 1) << "remembered";
    EXPECT_EQ(PlayedCount("card1"), 0) << "but not spoken over the first name";
    // 1.1 s after the first name started, its 1 s clip has ended and the source is free again.
    Seconds(0.6);
    voice->PlayVoiceOver(2);
    EXPECT_EQ(PlayedCount("card2"), 1);
    EXPECT_EQ(Played(), (std::vector<std::string>{"card0", "card2"}));
}

TEST_F(MascotTest, VoiceOverAndPressCancelThePendingIdleTime) {
    Build();
    Frames(1);
    // Called directly, this starts the 3 s idle-time wait without an animation having to complete
    // first.
    voice->SetBackToIdle(nullptr);
    Seconds(1);
    voice->PlayVoiceOver(0);
    // 4 s after the wait began, so it would have run out a second ago had the card name not ended
    // it.
    Seconds(3);
    EXPECT_EQ(Anim(), "idle") << "the card name cancelled the idle-time timer";

    voice->SetBackToIdle(nullptr);
    Seconds(1);
    PointerEventData press;
    voice->OnPointerDown(press);
    EXPECT_EQ(Anim(), "hello");
    EXPECT_EQ(PlayedCount("hello_clip"), 1);
    // The hello animation lasts 1 s but its clip 1.5 s. At 0.5 s both are running; at 1.1 s the
    // animation is over while the clip still sounds.
    Seconds(0.5);
    voice->OnPointerDown(press);  // the hello clip (1.5 s) still plays
    EXPECT_EQ(PlayedCount("hello_clip"), 1) << "no second hello";
    Seconds(0.6);
    EXPECT_EQ(Anim(), "idle") << "the hello completed";
    // Now 3.9 s after the press. The hello ended at 1 s, so the new 3 s wait runs out at 4 s: this
    // looks just before it, the next step just after.
    Seconds(2.8);
    EXPECT_EQ(Anim(), "idle") << "the earlier timer stays cancelled";
    Seconds(0.3);
    EXPECT_EQ(Anim(), "a4") << "3 s after the hello completed";
}

TEST_F(MascotTest, SilentSourcesStaySilent) {
    Build();
    Frames(1);
    // The mascot's own source speaks event clips and the parent's speaks card names, so both are
    // turned off. The chosen card must still be stored.
    mine->setEnabled(false);
    parent->setEnabled(false);
    voice->PlayAnimation();
    voice->PlayVoiceOver(1);
    Seconds(1);
    EXPECT_TRUE(Played().empty());
    EXPECT_EQ(SettingsStore::GetInt("Card"), 1);
}

// ---- the narrator

TEST_F(MascotTest, NarratorChainsClipsAndRevealsTheSpawner) {
    // With three clips, index 1 shows the spawner together with the second clip. Index 3 is past
    // the last clip, so the spawner stays hidden although the controller's index ends at 3.
    struct Case {
        int spawnAt;
        bool shown;
    } cases[] = {{1, true}, {3, false}};
    for (auto& c : cases) {
        SCOPED_TRACE(c.spawnAt);
        EnterScene("Activity");
        // The audio log carries over between the two cases; without this the second would also see
        // the first one's clips.
        audio.ClearEvents();
        GameObject* spawner = world.CreateObject("Spawner");
        spawner->SetActive(false);
        GameObject* n = world.CreateObject("Narrator");
        n->AddComponent<AudioSource>();
        auto* ctl = n->AddComponent<CharacterVoiceController>();
        ctl->clips = {Clip("n0", 0.5), Clip("n1", 0.3), Clip("n2", 0.2)};
        ctl->SpawnerEnabledIndex = c.spawnAt;
        ctl->Spawner = spawner;
        Frames(1);
        ASSERT_EQ(Played(), std::vector<std::string>{"n0"}) << "clip 0 as soon as it starts";
        // Clip 0 ends at 0.5 s and a 0.1 s pause follows: at 0.55 s nothing new has started, at
        // 0.65 s clip 1 has.
        Seconds(0.55);
        EXPECT_EQ(Played().size(), 1u);
        EXPECT_FALSE(spawner->activeSelf());
        Seconds(0.1);
        EXPECT_EQ(Played().size(), 2u) << "clip 1, 0.1 s after clip 0 ended";
        EXPECT_EQ(spawner->activeSelf(), c.shown);
        Seconds(2);
        ASSERT_EQ(Played(), (std::vector<std::string>{"n0", "n1", "n2"}));
        const auto& ev = audio.Events();
        // Start to start is the clip's length plus the pause: 0.5 + 0.1 = 0.6, then 0.3 + 0.1 =
        // 0.4. The tolerance leaves room for starts that fall on frame boundaries.
        EXPECT_NEAR(ev[1].start - ev[0].start, 0.6, 0.02);
        EXPECT_NEAR(ev[2].start - ev[1].start, 0.4, 0.02);
        EXPECT_EQ(ctl->index, 3);
        EXPECT_EQ(spawner->activeSelf(), c.shown);
        world.Clear();
    }
}

// ---- the voices bank

TEST_F(VoiceRateTest, VoiceLinesLoadRenderedFilesOrFallBackToSilence) {
    namespace fs = std::filesystem;
    // The process id in the name keeps test processes running at the same time out of each other's
    // folder.
    fs::path dir = fs::temp_directory_path() / ("tt_voice_lines_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    // Half a second with two samples per frame: at a rate of 48000 that is 24000 frames and 48000
    // floats. WriteWavFile is given the count in frames.
    std::vector<float> half(static_cast<size_t>(0.5 * AudioRate()) * 2, 0.1f);
    ASSERT_TRUE(WriteWavFile((dir / "vo_there.wav").string(), half.data(), AudioRate() / 2, AudioRate()));
    VoiceLines::SetFolder(dir.string());

    std::vector<std::string> errors;
    (*AssetBanks::Find("voices"))(ParseJson(R"({
        "vo_there": {"text": "Hi"},
        "vo_missing": {"text": "Where am I?", "pitch": 80},
        "vo_broken": {"pitch": 80}})"), "voices.json", errors);
    // The folder goes before the ASSERTs, which return early and would skip the removal. The clips
    // are looked up only afterwards, so their lengths must not need the files any more.
    VoiceLines::SetFolder("");
    fs::remove_all(dir);

    // Only the entry without text is an error; a line that has text but no rendered file gives a
    // warning and a silent clip.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("voices.vo_broken: text"), std::string::npos) << errors[0];
    const AudioClip* there = ClipRegistry::Default().Find("vo_there");
    ASSERT_NE(there, nullptr);
    EXPECT_NEAR(there->length, 0.5, 1e-3);
    const AudioClip* missing = ClipRegistry::Default().Find("vo_missing");
    ASSERT_NE(missing, nullptr) << "a line that was not rendered still plays, as silence";
    EXPECT_NEAR(missing->length, VoiceLines::EstimatedLength("Where am I?"), 1e-3);
    EXPECT_GT(missing->length, 0.8);
    EXPECT_EQ(ClipRegistry::Default().Find("vo_broken"), nullptr);
    int warnings = 0;
    // Other messages may be in the log, so only this wording is counted: once for vo_missing, not
    // for the rejected vo_broken.
    for (auto& l : logged) warnings += l.find("not rendered") != std::string::npos;
    EXPECT_EQ(warnings, 1);
}

}  // namespace
