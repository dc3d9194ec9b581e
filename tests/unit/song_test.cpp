// Songs: MIDI files read into timed events and played live through the mixer's synthesizer.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>

#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/ClipRegistry.h"
#include "engine/audio/Mixer.h"
#include "engine/audio/MidiSong.h"
#include "engine/audio/SongSynth.h"
#include "engine/audio/Synth.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/scene/Content.h"

namespace fs = std::filesystem;

namespace tt {
namespace {

// A small Standard MIDI File writer: tracks of (delta ticks, bytes) at 480 ticks a quarter.
struct Smf {
    std::vector<std::vector<uint8_t>> tracks;
    int division = 480;

    static void Var(std::vector<uint8_t>& b, uint32_t v) {
        uint8_t tmp[4];
        int n = 0;
        do tmp[n++] = v & 0x7F, v >>= 7;
        while (v);
        while (n--) b.push_back(static_cast<uint8_t>(tmp[n] | (n ? 0x80 : 0)));
    }
    Smf& Track() {
        tracks.emplace_back();
        return *this;
    }
    Smf& Ev(uint32_t delta, std::initializer_list<uint8_t> bytes) {
        Var(tracks.back(), delta);
        tracks.back().insert(tracks.back().end(), bytes);
        return *this;
    }
    Smf& Tempo(uint32_t delta, uint32_t usPerQuarter) {
        return Ev(delta, {0xFF, 0x51, 3, uint8_t(usPerQuarter >> 16), uint8_t(usPerQuarter >> 8), uint8_t(usPerQuarter)});
    }
    std::vector<uint8_t> Bytes() const {
        std::vector<uint8_t> b = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, uint8_t(tracks.size() > 1), 0,
                                  uint8_t(tracks.size()), uint8_t(division >> 8), uint8_t(division)};
        for (auto& t : tracks) {
            std::vector<uint8_t> body = t;
            body.insert(body.end(), {0x00, 0xFF, 0x2F, 0x00});
            b.insert(b.end(), {'M', 'T', 'r', 'k'});
            for (int s = 24; s >= 0; s -= 8) b.push_back(uint8_t(body.size() >> s));
            b.insert(b.end(), body.begin(), body.end());
        }
        return b;
    }
    std::string Write(const std::string& name) const {
        fs::path p = fs::temp_directory_path() / (name + ".mid");
        auto b = Bytes();
        std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
        return p.string();
    }
};

// One note (key) of a quarter at 120 bpm (0.5 s) from beat `at`, on a piano, as a song.
Smf OneNote(uint8_t key, uint8_t program = 0, uint32_t ticks = 479) {
    Smf s;
    s.Track().Ev(0, {0xC0, program}).Ev(0, {0x90, key, 100}).Ev(ticks, {0x80, key, 0});
    return s;
}

double Rms(const std::vector<float>& s, double from, double to) {
    size_t a = size_t(from * AudioRate()) * 2, b = std::min(s.size(), size_t(to * AudioRate()) * 2);
    double sum = 0;
    for (size_t i = a; i < b; ++i) sum += double(s[i]) * s[i];
    return b > a ? std::sqrt(sum / double(b - a)) : 0.0;
}

// The fundamental of the left channel between two times, by autocorrelation (100..2000 Hz):
// the first lag that correlates nearly as well as the best one (not a multiple of the period),
// refined between frames.
double Pitch(const std::vector<float>& s, double from, double to) {
    const size_t a = size_t(from * AudioRate()), n = size_t((to - from) * AudioRate());
    const int lo = AudioRate() / 2000, hi = AudioRate() / 100;
    std::vector<double> c(size_t(hi) + 2, 0.0);
    for (int lag = lo - 1; lag <= hi + 1; ++lag)
        for (size_t i = 0; i + size_t(hi) + 1 < n; ++i) c[size_t(lag)] += double(s[(a + i) * 2]) * s[(a + i + size_t(lag)) * 2];
    const double best = *std::max_element(c.begin() + lo, c.begin() + hi);
    for (int lag = lo; lag < hi; ++lag) {
        if (c[size_t(lag)] < 0.9 * best || c[size_t(lag)] < c[size_t(lag) + 1]) continue;
        const double l = c[size_t(lag) - 1], m = c[size_t(lag)], r = c[size_t(lag) + 1];
        const double shift = 0.5 * (l - r) / (l - 2 * m + r);
        return AudioRate() / (lag + shift);
    }
    return 0;
}

bool HaveSoundFont() { return fs::exists(Synth::kDefaultSoundFont); }

TEST(MidiSongTest, TempoMapRunningStatusAndTracksMerge) {
    Smf s;
    // Track 0: tempo 120 bpm, then 60 bpm from beat 2. Track 1: notes with running status.
    s.Track().Tempo(0, 500000).Tempo(960, 1000000);
    s.Track().Ev(0, {0xC1, 40}).Ev(0, {0x91, 60, 90}).Ev(480, {60, 0}).Ev(0, {62, 80}).Ev(960, {0x81, 62, 0})
        .Ev(0, {0xF0, 2, 0x7E, 0xF7});
    MidiSong song;
    std::string err;
    ASSERT_TRUE(MidiSong::Parse(s.Bytes(), song, err)) << err;
    ASSERT_EQ(song.events.size(), 5u);
    EXPECT_EQ(song.events[0].kind(), 0xC0);
    EXPECT_EQ(song.events[2].time, 0.5);       // running-status note-on (velocity 0 = off) at beat 1
    EXPECT_TRUE(song.events[1].noteOn());
    EXPECT_TRUE(song.events[2].noteOff());
    EXPECT_DOUBLE_EQ(song.events[4].time, 0.5 + 0.5 + 1.0);  // beat 3: half a second, then a slow second
    EXPECT_DOUBLE_EQ(song.end, 2.0);
    EXPECT_EQ(song.channels, 1u << 1);
    EXPECT_EQ(song.ProgramOf(1), 40);
    auto notes = song.NotesOf(1);
    ASSERT_EQ(notes.size(), 2u);
    EXPECT_EQ(notes[1].key, 62);
    EXPECT_DOUBLE_EQ(notes[1].length, 1.5);

    // A note ending a tick early still ends the song on its beat.
    MidiSong early;
    ASSERT_TRUE(MidiSong::Parse(OneNote(60).Bytes(), early, err)) << err;
    EXPECT_DOUBLE_EQ(early.end, 0.5);
}

TEST(MidiSongTest, BrokenFilesSayWhatAndWhere) {
    struct Case {
        std::vector<uint8_t> bytes;
        const char* says;
    };
    auto good = OneNote(60).Bytes();
    auto cut = std::vector<uint8_t>(good.begin(), good.end() - 6);
    auto smpte = good;
    smpte[12] = 0xE7;
    Smf silent;
    silent.Track().Ev(0, {0xC0, 1});
    Smf orphan;
    orphan.Track().Ev(0, {60, 100});
    std::vector<Case> cases = {
        {{'R', 'I', 'F', 'F', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, "not a MIDI file"},
        {cut, "ends early at byte"},
        {smpte, "SMPTE"},
        {silent.Bytes(), "plays no notes"},
        {orphan.Bytes(), "data byte without a status at byte 23"},
    };
    for (auto& c : cases) {
        MidiSong song;
        std::string err;
        EXPECT_FALSE(MidiSong::Parse(c.bytes, song, err));
        EXPECT_NE(err.find(c.says), std::string::npos) << err;
    }
    AudioClip clip;
    std::string err;
    EXPECT_FALSE(AudioClip::FromMidi("x", "/nonexistent/x.mid", clip, err));
    EXPECT_NE(err.find("/nonexistent/x.mid"), std::string::npos) << err;
}

TEST(SongPlayback, PlaysLiveInTuneLoopsSeamlesslyAndStopsWithoutAClick) {
    if (!HaveSoundFont()) GTEST_SKIP() << "no soundfont";
    AudioClip a4, e5;
    std::string err;
    ASSERT_TRUE(AudioClip::FromMidi("a4", OneNote(69, 73).Write("tt_song_a4"), a4, err)) << err;  // flute A4
    ASSERT_TRUE(AudioClip::FromMidi("e5", OneNote(76, 73).Write("tt_song_e5"), e5, err)) << err;
    EXPECT_DOUBLE_EQ(a4.length, 0.5 + AudioClip::kSongTail);
    EXPECT_FALSE(a4.Data());  // a song has no samples

    Mixer mixer;
    int once = mixer.Play(&a4);
    std::vector<float> mix;
    for (int f = 0; f < 60; ++f) mixer.Advance(1.0 / 60, &mix);
    EXPECT_NEAR(Pitch(mix, 0.1, 0.4), 440.0, 440.0 * 0.01);
    EXPECT_GT(Rms(mix, 0.05, 0.45), 0.01);
    EXPECT_LT(Rms(mix, 0.9, 1.0), Rms(mix, 0.05, 0.45) / 30);  // released after its half second
    EXPECT_TRUE(mixer.IsPlaying(once));  // the tail rings on to 1.5 s
    for (int f = 0; f < 31; ++f) mixer.Advance(1.0 / 60, &mix);
    EXPECT_FALSE(mixer.IsActive(once));

    // Two songs at once, each at its own pitch and volume; a loop starts over at the musical end.
    mix.clear();
    int loop = mixer.Play(&a4, 1, true);
    int other = mixer.Play(&e5, 0.5f);
    for (int f = 0; f < 45; ++f) mixer.Advance(1.0 / 60, &mix);
    EXPECT_TRUE(mixer.IsPlaying(loop));
    EXPECT_NEAR(mixer.Position(loop), 0.25, 1e-9);
    EXPECT_GT(Rms(mix, 0.55, 0.7), 0.01);  // the second time round
    mixer.Stop(other);
    // Seeking lands inside the note; pausing and stopping glide out over one block.
    mixer.SetPosition(loop, 0.1);
    EXPECT_NEAR(mixer.Position(loop), 0.1, 1e-9);
    std::vector<float> block(1024);
    mixer.Mix(block.data(), 512);
    mixer.Stop(loop);
    mixer.Mix(block.data(), 512);
    float peak = 0;
    for (int i = 0; i < 64; ++i) peak = std::max(peak, std::abs(block[1023 - i]));
    EXPECT_LT(peak, 0.002f);
    mixer.Update();
    EXPECT_TRUE(mixer.Idle());
    mixer.Mix(block.data(), 512);
    EXPECT_EQ(Rms(block, 0, 512.0 / AudioRate()), 0.0);

    // Songs paused and then stopped give their synthesizer slots back: more of them than there
    // are slots still play.
    for (int i = 0; i < 3 * SongSynth::kSlots; ++i) {
        int s = mixer.Play(&a4);
        mixer.Mix(block.data(), 512);
        mixer.Pause(s);
        mixer.Mix(block.data(), 512);
        mixer.Stop(s);
        mixer.Update();
    }
    mixer.Play(&a4);
    mixer.Mix(block.data(), 512);
    mixer.Mix(block.data(), 512);
    EXPECT_GT(Rms(block, 0, 512.0 / AudioRate()), 0.001);
}

TEST(SongPlayback, SameSamplesEveryRunAndTimingWithoutRendering) {
    if (!HaveSoundFont()) GTEST_SKIP() << "no soundfont";
    AudioClip song;
    std::string err;
    Smf s;
    s.Track().Ev(0, {0xC0, 0}).Ev(0, {0x90, 60, 100}).Ev(0, {0x90, 64, 100}).Ev(479, {0x80, 60, 0})
        .Ev(0, {0x80, 64, 0}).Ev(1, {0x99, 38, 100}).Ev(479, {0x89, 38, 0});
    ASSERT_TRUE(AudioClip::FromMidi("s", s.Write("tt_song_det"), song, err)) << err;
    auto render = [&] {
        Mixer m;
        m.Play(&song, 0.8f);
        std::vector<float> out;
        for (int f = 0; f < 60; ++f) m.Advance(1.0 / 60, &out);
        return out;
    };
    EXPECT_EQ(render(), render());

    Mixer quiet;  // headless without --audio-out: nothing is synthesized, the voice still ends on time
    double endedAt = -1;
    quiet.SetOnVoiceEnded([&](int, double t) { endedAt = t; });
    int v = quiet.Play(&song);
    for (int f = 0; f < 119; ++f) quiet.Advance(1.0 / 60);
    EXPECT_TRUE(quiet.IsPlaying(v));
    quiet.Advance(1.0 / 60);
    EXPECT_FALSE(quiet.IsActive(v));
    EXPECT_NEAR(endedAt, 2.0, 1e-9);
}

// The songs' synthesizer holds its own copy of the soundfont: it comes with the first scene
// that names a song and goes with the last one, unless a song still plays across the change.
TEST(SongPlayback, TheSongSynthesizerLivesOnlyWhileAScenePlaysSongs) {
    if (!HaveSoundFont()) GTEST_SKIP() << "no soundfont";
    AudioClip song;
    std::string err;
    ASSERT_TRUE(AudioClip::FromMidi("t_scene_song", OneNote(60, 0, 1920).Write("tt_scene_song"), song, err)) << err;
    ClipRegistry::Default().Add(std::move(song));
    Content content;
    content.AddSceneText("Band", R"({"objects": [{"name": "Music", "components": [
        {"type": "AudioSource", "clip": "t_scene_song", "playOnAwake": false}]}]})");
    content.AddSceneText("Quiet", R"({"objects": [{"name": "Nothing"}]})");
    World world;
    world.SetSceneSource(&content);
    auto enter = [&](const char* scene) {
        ASSERT_TRUE(world.LoadSceneImmediate(scene));
        world.Step(1.0f / 60);
        Audio::WaitWarm();  // with the loading thread on, the song is prepared there
    };
    enter("Band");
    EXPECT_GT(Audio::mixer().SongBytes(), 0u);
    enter("Quiet");
    EXPECT_EQ(Audio::mixer().SongBytes(), 0u);

    enter("Band");
    int voice = Audio::Play(ClipRegistry::Default().Find("t_scene_song"), 1, true);
    enter("Quiet");
    EXPECT_GT(Audio::mixer().SongBytes(), 0u);  // still playing: kept
    Audio::Stop(voice);
    Audio::mixer().Advance(0.1);
    world.Step(1.0f / 60);
    EXPECT_EQ(Audio::mixer().SongBytes(), 0u) << "gone once the last song ended, without another scene change";
    enter("Band");
    voice = Audio::Play(ClipRegistry::Default().Find("t_scene_song"), 1, true);
    enter("Quiet");
    enter("Band");  // named again before it ended: it stays
    Audio::Stop(voice);
    Audio::mixer().Advance(0.1);
    world.Step(1.0f / 60);
    EXPECT_GT(Audio::mixer().SongBytes(), 0u);
    enter("Quiet");
    EXPECT_EQ(Audio::mixer().SongBytes(), 0u);
}

// On the loading thread, a song named before a clip waits behind it, and the clips' soundfont goes
// before the song's synthesizer (its own copy) loads: the two are never held at once.
TEST(SongPlayback, ASongsSynthesizerLoadsAfterTheClipsWhoseSoundFontGoesFirst) {
    if (!HaveSoundFont()) GTEST_SKIP() << "no soundfont";
    AudioClip song;
    std::string err;
    ASSERT_TRUE(AudioClip::FromMidi("t_queued_song", OneNote(60, 0, 1920).Write("tt_queued_song"), song, err)) << err;
    SynthRecipe recipe;
    ASSERT_TRUE(ParseRecipe(ParseJson(R"({"instrument": "marimba", "note": "E5", "length": 0.2})"), recipe, err, "t"))
        << err;
    const AudioClip* queuedSong = ClipRegistry::Default().Add(std::move(song));
    const AudioClip* clip = ClipRegistry::Default().Add(AudioClip::FromRecipe("t_queued_clip", std::move(recipe)));
    Audio::mixer().UnloadSongSynth();
    Audio::Defer();  // held: both wait in the queue
    Audio::Prepare(*queuedSong);
    Audio::Prepare(*clip);
    Audio::Warm();
    Audio::WaitWarm();
    EXPECT_TRUE(clip->Rendered());
    EXPECT_GT(Audio::mixer().SongBytes(), 0u);
    EXPECT_FALSE(Synth::Shared().Loaded()) << "the clips' soundfont went before the song's synthesizer loaded";
    Audio::mixer().UnloadSongSynth();
}

TEST(SongPlayback, WithoutASoundFontASongIsSilenceOfItsLengthAndTheLogSaysWhy) {
    std::vector<std::string> logged;
    Log::Sink previous = Log::setSink([&](LogLevel, std::string_view l) { logged.emplace_back(l); });
    Synth::Shared().SetSoundFontPath("/nonexistent/Missing.sf2");
    AudioClip song;
    std::string err;
    ASSERT_TRUE(AudioClip::FromMidi("s", OneNote(60).Write("tt_song_silent"), song, err)) << err;
    Mixer m;
    double endedAt = -1;
    m.SetOnVoiceEnded([&](int, double t) { endedAt = t; });
    m.Play(&song);
    std::vector<float> out;
    for (int f = 0; f < 100; ++f) m.Advance(1.0 / 60, &out);
    Synth::Shared().SetSoundFontPath(Synth::kDefaultSoundFont);
    Log::setSink(previous);
    EXPECT_EQ(Rms(out, 0, 1.6), 0.0);
    EXPECT_NEAR(endedAt, 1.5, 1e-9);
    std::string all;
    for (auto& l : logged) all += l + "\n";
    EXPECT_NE(all.find("/nonexistent/Missing.sf2"), std::string::npos) << all;
    EXPECT_NE(all.find("apt-get install"), std::string::npos) << all;
}

TEST(SongPlayback, FadesMoveTheVolumeEvenlyAndCanStop) {
    std::vector<float> ones(48000 * 2, 1.0f);
    AudioClip hum = AudioClip::FromSamples("hum", ones);
    Mixer m;
    int v = m.Play(&hum, 1, true);
    m.Fade(v, 0.5f, 0.5);
    m.Advance(0.25);
    EXPECT_NEAR(m.Volume(v), 0.75f, 1e-3);
    m.Advance(0.5);
    EXPECT_NEAR(m.Volume(v), 0.5f, 1e-6);
    m.Fade(v, 0, 0.1, true);
    m.Advance(0.05);
    EXPECT_TRUE(m.IsPlaying(v));
    m.Advance(0.06);
    EXPECT_FALSE(m.IsActive(v));
}

TEST(SongBank, SongsAndTheirSegmentsComeFromTheBank) {
    std::string err;
    Smf s;
    s.Track().Ev(0, {0xC0, 10}).Ev(0, {0x90, 72, 100}).Ev(240, {0x80, 72, 0}).Ev(0, {0x90, 74, 100})
        .Ev(720, {0x80, 74, 0});
    const fs::path dir = fs::temp_directory_path() / "tt_song_bank";
    fs::create_directories(dir);
    auto b = s.Bytes();
    std::ofstream(dir / "tune.mid", std::ios::binary).write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
    ClipRegistry::MusicFolderOverride() = dir.string();
    ClipRegistry reg;
    std::vector<std::string> errors;
    Value bank = ParseJson(R"({"clips": {
        "songs/tune": {"song": "tune", "segments": true},
        "direct": {"song": "tune.mid"},
        "missing": {"song": "nope"},
        "bad": {"song": 3}}})");
    EXPECT_FALSE(reg.LoadBank(bank, (dir / "bank.json").string(), errors));
    ClipRegistry::MusicFolderOverride().clear();
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_NE(errors[0].find("clips.missing.song: "), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find("content/music/nope.abc"), std::string::npos) << errors[0];
    EXPECT_NE(errors[1].find("clips.bad: expected {\"song\""), std::string::npos) << errors[1];
    ASSERT_TRUE(reg.Find("songs/tune"));
    EXPECT_TRUE(reg.Find("songs/tune")->IsSong());
    EXPECT_DOUBLE_EQ(reg.Find("songs/tune")->LoopEnd(), 1.0);
    ASSERT_TRUE(reg.Find("direct"));
    const AudioClip* second = reg.Find("songs/tune/2");
    ASSERT_TRUE(second);
    EXPECT_FALSE(second->IsSong());
    ASSERT_EQ(second->recipe->parts.size(), 1u);
    EXPECT_EQ(second->recipe->parts[0].program, 10);
    EXPECT_EQ(second->recipe->parts[0].notes[0].key, 74);
    EXPECT_DOUBLE_EQ(second->recipe->parts[0].notes[0].length, 0.75);
    EXPECT_FALSE(reg.Find("songs/tune/3"));
    fs::remove_all(dir);
}

}  // namespace
}  // namespace tt
