// Sound settings and shared sounds: the toggles persist and apply in the next scene, the shared
// player stays silent while effects are off, the music mute button and the fading repeater.
#include "engine/audio/AudioSource.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "shell/SoundHandler.h"
#include "shell/SterioSound.h"
#include "shell/soundBtn.h"
#include "shell/soundref.h"
#include "app_fixture.h"

using namespace tt;
using tt::apptest::AppTest;

namespace {

// The shared player with the scene's effect and music sources; the player's own source, an
// effect, lives in "Home" and stays alive (persistent) in "Away".
const char* kHome = R"({"objects": [
  {"name": "Shared", "components": [{"type": "AudioSource"},
     {"type": "soundref", "click": "t_click", "cheer": "t_cheer", "tap": ["t_tap1", "t_tap2"]}]},
  {"name": "Fx", "components": [{"type": "AudioSource", "clip": "t_cheer"}]},
  {"name": "Music", "components": [{"type": "AudioSource", "kind": "Music", "clip": "t_music", "loop": true, "playOnAwake": true}]},
  {"name": "SfxOn"}, {"name": "SfxOff", "active": false}, {"name": "BgmOn"}, {"name": "BgmOff", "active": false},
  {"name": "Settings", "components": [{"type": "SoundHandler",
     "sfxOn": "SfxOn", "sfxOff": "SfxOff", "bgmOn": "BgmOn", "bgmOff": "BgmOff"}]}]})";

const char* kAway = R"({"objects": [
  {"name": "Fx", "components": [{"type": "AudioSource", "clip": "t_cheer"}]},
  {"name": "Music", "components": [{"type": "AudioSource", "kind": "Music", "clip": "t_music", "loop": true, "playOnAwake": true}]},
  {"name": "SfxOn"}, {"name": "SfxOff", "active": false}, {"name": "BgmOn"}, {"name": "BgmOff", "active": false},
  {"name": "Settings", "components": [{"type": "SoundHandler",
     "sfxOn": "SfxOn", "sfxOff": "SfxOff", "bgmOn": "BgmOn", "bgmOff": "BgmOff"}]}]})";

struct SoundTest : AppTest {
    void SetUp() override {
        AppTest::SetUp();
        LoadBank("clips", R"({"t_click": {"tone": "sine", "from": 1200, "length": 0.05},
            "t_cheer": {"tone": "sine", "from": 800, "length": 0.3},
            "t_tap1": {"tone": "sine", "from": 500, "length": 0.1}, "t_tap2": {"tone": "sine", "from": 700, "length": 0.1},
            "t_music": {"tone": "triangle", "from": 300, "length": 4}})");
        content.AddSceneText("Home", kHome);
        content.AddSceneText("Away", kAway);
    }
    AudioSource* Source(const std::string& path) { return Find(path)->GetComponent<AudioSource>(); }
    SoundHandler* Handler() { return Find("Settings")->GetComponent<SoundHandler>(); }
    bool Shown(const std::string& path) { return Find(path)->activeSelf(); }
    int PlayedCount(const std::string& clip) {
        int n = 0;
        for (auto& c : Played()) n += c == clip;
        return n;
    }
};

}  // namespace

TEST_F(SoundTest, TogglesPersistAndApplyInAFreshlyLoadedScene) {
    ASSERT_TRUE(world.LoadSceneImmediate("Home"));
    Frames(1);  // the shared player starts and becomes persistent
    ASSERT_TRUE(soundref::instance);
    EXPECT_TRUE(Source("Music")->isPlaying());
    Handler()->toggleSFX();
    Handler()->toggleBGM();
    EXPECT_EQ(SettingsStore::GetInt("sfx"), 1);
    EXPECT_EQ(SettingsStore::GetInt("bgm"), 1);
    EXPECT_FALSE(Source("Music")->isPlaying());

    world.LoadScene("Away");
    Frames(2);
    EXPECT_FALSE(Source("Fx")->enabled());
    EXPECT_FALSE(Source("Music")->enabled());
    EXPECT_FALSE(Source("Music")->isPlaying());
    EXPECT_FALSE(Shown("SfxOn"));
    EXPECT_TRUE(Shown("SfxOff"));
    EXPECT_FALSE(Shown("BgmOn"));
    EXPECT_TRUE(Shown("BgmOff"));
    // Effects off: the shared player, still alive from the first scene, plays nothing.
    ASSERT_TRUE(soundref::instance);
    audio.ClearEvents();
    soundref::instance->playTap();
    soundref::instance->PlaySnd(soundref::instance->cheer);
    soundref::instance->PlaySnd2(soundref::instance->cheer);
    EXPECT_TRUE(Played().empty());

    // Back on, and a fresh load shows the scene data's own (on) state again.
    Handler()->toggleSFX();
    Handler()->toggleBGM();
    world.LoadScene("Away");
    Frames(2);
    EXPECT_TRUE(Source("Fx")->enabled());
    EXPECT_TRUE(Source("Music")->isPlaying());
    EXPECT_TRUE(Shown("SfxOn"));
    EXPECT_FALSE(Shown("SfxOff"));
}

TEST_F(SoundTest, EffectsToggleClicksOnlyWhenTheSharedSourceStaysOn) {
    ASSERT_TRUE(world.LoadSceneImmediate("Home"));
    Frames(1);
    audio.ClearEvents();
    Handler()->toggleSFX();  // off: the shared player's own source is among those disabled
    EXPECT_EQ(PlayedCount("t_click"), 0);
    EXPECT_FALSE(Source("Shared")->enabled());
    Handler()->toggleSFX();  // on again: it clicks
    EXPECT_EQ(PlayedCount("t_click"), 1);
    EXPECT_TRUE(Shown("SfxOn"));

    // The music toggle clicks both ways, before it switches.
    audio.ClearEvents();
    Handler()->toggleBGM();
    Handler()->toggleBGM();
    EXPECT_EQ(PlayedCount("t_click"), 2);
    EXPECT_TRUE(Source("Music")->enabled());
}

TEST_F(SoundTest, SettingsReachEverySourceByKindIncludingThoseCreatedLater) {
    // No list names the sources: a voice placed after the scene loaded is covered too, the music
    // follows only its own setting, and a source the scene data keeps off stays off.
    content.AddSceneText("Kinds", R"({"objects": [
      {"name": "Fx", "components": [{"type": "AudioSource", "clip": "t_cheer"}]},
      {"name": "Quiet", "components": [{"type": "AudioSource", "clip": "t_cheer", "enabled": false}]},
      {"name": "Music", "components": [{"type": "AudioSource", "kind": "Music", "clip": "t_music", "loop": true, "playOnAwake": true}]},
      {"name": "Settings", "components": [{"type": "SoundHandler"}]}]})");
    content.AddTemplateText("T/Voice", R"({"name": "Voice", "components": [
      {"type": "AudioSource", "clip": "t_tap1", "playOnAwake": true}]})");
    SettingsStore::SetInt("sfx", 1);
    ASSERT_TRUE(world.LoadSceneImmediate("Kinds"));
    Frames(1);
    EXPECT_FALSE(Source("Fx")->enabled());
    EXPECT_TRUE(Source("Music")->isPlaying());
    ASSERT_TRUE(content.Instantiate("T/Voice"));
    Frames(1);
    EXPECT_FALSE(Source("Voice")->enabled());
    EXPECT_EQ(PlayedCount("t_tap1"), 0);

    Handler()->toggleSFX();  // on
    EXPECT_TRUE(Source("Fx")->enabled());
    EXPECT_TRUE(Source("Voice")->enabled());
    EXPECT_FALSE(Source("Quiet")->enabled());
    Handler()->toggleBGM();  // music off; the effects stay on
    EXPECT_FALSE(Source("Music")->enabled());
    EXPECT_TRUE(Source("Fx")->enabled());

    Handler()->toggleSFX();  // off again: a second voice starts disabled as well
    audio.ClearEvents();
    GameObject* later = content.Instantiate("T/Voice");
    ASSERT_TRUE(later);
    Frames(1);
    EXPECT_FALSE(later->GetComponent<AudioSource>()->enabled());
    EXPECT_EQ(PlayedCount("t_tap1"), 0);
}

TEST_F(SoundTest, SharedPlayerVolumesAndTaps) {
    ASSERT_TRUE(world.LoadSceneImmediate("Home"));
    soundref* early = Find("Shared")->GetComponent<soundref>();
    EXPECT_FALSE(soundref::instance);  // null until it has started
    Frames(1);
    EXPECT_EQ(soundref::instance.get(), early);
    EXPECT_TRUE(Find("Shared")->persistent());

    audio.ClearEvents();
    early->PlaySnd(early->cheer);
    early->playTap();  // keeps the volume PlaySnd left
    early->PlaySnd2(early->click);
    early->playTap();
    ASSERT_EQ(audio.Events().size(), 4u);
    EXPECT_EQ(audio.Events()[0].clip, "t_cheer");
    EXPECT_FLOAT_EQ(audio.Events()[0].volume, 0.5f);
    EXPECT_FLOAT_EQ(audio.Events()[1].volume, 0.5f);
    EXPECT_FLOAT_EQ(audio.Events()[2].volume, 1.f);
    EXPECT_FLOAT_EQ(audio.Events()[3].volume, 1.f);
    for (int k : {1, 3}) EXPECT_TRUE(audio.Events()[k].clip == "t_tap1" || audio.Events()[k].clip == "t_tap2");
    // Each call replaces what played before.
    EXPECT_GE(audio.Events()[0].stop, 0);

    // A later player, from the scene loaded again, takes over the field, and only one stays.
    for (int i = 0; i < 3; ++i) {
        world.LoadScene("Home");
        Frames(2);
    }
    EXPECT_NE(soundref::instance.get(), early);
    EXPECT_TRUE(soundref::instance);
    int players = 0;
    world.ForEachObject([&](GameObject& g) { players += g.GetComponent<soundref>() != nullptr; });
    EXPECT_EQ(players, 1);
}

TEST_F(SoundTest, MusicButtonMutesThenRestartsFromTheStart) {
    LoadBank("sprites", R"({"t_on": {"shape": "circle", "size": [10, 10]}, "t_off": {"shape": "rect", "size": [10, 10]}})");
    content.AddSceneText("Band", R"({"objects": [
      {"name": "Music", "components": [{"type": "AudioSource", "clip": "t_music", "loop": true, "playOnAwake": true}]},
      {"name": "Btn", "components": [{"type": "SpriteRenderer", "sprite": "t_on"},
         {"type": "soundBtn", "bgSound": "Music", "onbtn": "t_on", "offBtn": "t_off"}]}]})");
    ASSERT_TRUE(world.LoadSceneImmediate("Band"));
    Seconds(1);
    auto* btn = Find("Btn")->GetComponent<soundBtn>();
    auto* music = Source("Music");
    auto* sprite = Find("Btn")->GetComponent<SpriteRenderer>();
    EXPECT_EQ(btn->statussound, 0);

    btn->OnMouseDown();
    EXPECT_EQ(btn->statussound, 1);
    EXPECT_FLOAT_EQ(music->volume, 0.f);
    EXPECT_TRUE(music->isPlaying());  // muted, still running
    EXPECT_EQ(sprite->sprite->name, "t_off");
    Seconds(0.5);
    EXPECT_GT(music->time(), 1.f);

    audio.ClearEvents();
    btn->OnMouseDown();
    EXPECT_EQ(btn->statussound, 0);
    EXPECT_FLOAT_EQ(music->volume, 1.f);
    EXPECT_LT(music->time(), 0.1f);  // from its start
    ASSERT_EQ(Played(), std::vector<std::string>{"t_music"});
    EXPECT_EQ(sprite->sprite->name, "t_on");
}

TEST_F(SoundTest, RepeaterFadesBetweenNinetyAndNinetyPointThreeSix) {
    EXPECT_FLOAT_EQ(SterioSound::NormalizeValue(0, 90, 90.36f), 1.f);
    EXPECT_NEAR(SterioSound::NormalizeValue(90.18f, 90, 90.36f), 0.5f, 1e-3);
    EXPECT_FLOAT_EQ(SterioSound::NormalizeValue(92, 90, 90.36f), 0.f);

    content.AddSceneText("Sea", R"({"objects": [{"name": "Whale", "position": [90.18, 0, 0],
      "components": [{"type": "AudioSource", "clip": "t_tap1"}, {"type": "SterioSound", "delayTime": 0.5}]}]})");
    ASSERT_TRUE(world.LoadSceneImmediate("Sea"));
    Frames(1);
    AudioSource* s = Source("Whale");
    EXPECT_NEAR(s->volume, 0.5f, 1e-3);
    EXPECT_EQ(PlayedCount("t_tap1"), 1);
    Seconds(1.01);
    EXPECT_EQ(PlayedCount("t_tap1"), 3);  // again every 0.5 s

    Find("Whale")->localPosition = {0, 95, 0};  // beyond 93: left as it was
    Frames(1);
    EXPECT_NEAR(s->volume, 0.5f, 1e-3);
    Find("Whale")->localPosition = {0, 0, 92};
    Frames(1);
    EXPECT_FLOAT_EQ(s->volume, 0.f);
    Find("Whale")->localPosition = {3, 4, 0};
    Frames(1);
    EXPECT_FLOAT_EQ(s->volume, 1.f);
}
