// Sound: recipe parsing, synthesis, clips, the mixer and the headless record.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <thread>

#include "engine/audio/AudioBackend.h"
#include "engine/audio/ClipRegistry.h"
#include "engine/audio/Mixer.h"
#include "engine/audio/Synth.h"
#include "engine/core/Log.h"
#include "engine/scene/Assets.h"

namespace fs = std::filesystem;

namespace tt {
namespace {

// Drives the sound engine through its public calls: JSON text becomes recipes, recipes become
// samples or clips, and a mixer, a clip registry or a recording backend then uses those clips.
// Mixers are mostly local to a test, while the shared synth, the default registry, the output rate
// and the mixer behind the Audio calls are process-wide, so tests that change the synth's settings
// or the rate put them back. Playback moves in fixed blocks or steps, which lets ends and
// positions be checked to the frame. Buffers are interleaved stereo, and literal frame counts
// assume 48000 frames a second.
Value Json(const char* text) {
    JsonError err;
    Value v = ParseJson(text, &err);
    // A parse error is recorded without ending the test, so the caller goes on with whatever value
    // came back; the text is printed to tell which table row it was.
    EXPECT_TRUE(err.message.empty()) << err.message << " in " << text;
    return v;
}

// Like Json, this only records a failure and still returns the recipe, so a bad text shows up here
// first and then in the caller's own checks.
SynthRecipe Recipe(const char* text) {
    SynthRecipe r;
    std::string err;
    EXPECT_TRUE(ParseRecipe(Json(text), r, err)) << err;
    return r;
}

// The bounds count floats, not frames: a stereo frame takes two, so 9600 stands for 0.1 s at 48
// kHz. The end is cut to the buffer's size, and an empty range gives 0 instead of dividing by
// zero.
double Rms(const std::vector<float>& s, size_t from = 0, size_t to = SIZE_MAX) {
    to = std::min(to, s.size());
    double sum = 0;
    for (size_t i = from; i < to; ++i) sum += double(s[i]) * s[i];
    return to > from ? std::sqrt(sum / double(to - from)) : 0.0;
}

// Checked on the disk at each call. Without the file, instrument notes come out silent, so tests
// that listen for them have to skip.
bool HaveSoundFont() { return fs::exists(Synth::kDefaultSoundFont); }

// Clips keep 16-bit samples: one step of those.
constexpr float kQuantum = 1.5f / 32767;

// A clip of constant samples (left, right), frames long.
AudioClip Constant(const char* name, int frames, float left, float right) {
    std::vector<float> s(size_t(frames) * 2);
    // Even entries are the left side and odd ones the right.
    for (int i = 0; i < frames; ++i) s[i * 2] = left, s[i * 2 + 1] = right;
    return AudioClip::FromSamples(name, std::move(s));
}

// Takes over the process-wide log sink for as long as it lives and hands the previous one back at
// the end. The sink holds this object's address, so the capture must stay where it was built.
struct LogCapture {
    std::vector<std::string> lines;
    Log::Sink previous;
    LogCapture() {
        previous = Log::setSink([this](LogLevel, std::string_view l) { lines.emplace_back(l); });
    }
    ~LogCapture() { Log::setSink(previous); }
    std::string all() const {
        std::string s;
        for (auto& l : lines) s += l + "\n";
        return s;
    }
};

// ---- names

TEST(AudioNames, NoteNames) {
    // Keys count twelve to an octave with C-1 at 0, so C4 is 12 * 5 = 60. Accidentals shift the
    // finished key and may cross an octave: B#3 is 59 + 1 = 60 and Cb4 is 60 - 1 = 59. The range
    // is checked after the shift, which is why G#9 (128) and Cb-1 (-1) give -1, the same answer as
    // for malformed text.
    struct Case {
        const char* name;
        int key;
    } cases[] = {
        {"C4", 60}, {"A4", 69},  {"C#4", 61}, {"Db4", 61}, {"Eb3", 51},  {"eb3", 51},  {"B#3", 60},
        {"Cb4", 59}, {"C-1", 0}, {"G9", 127}, {"F##2", 43}, {"G#9", -1}, {"Cb-1", -1}, {"H4", -1},
        {"C", -1},  {"C#", -1},  {"", -1},    {"C10", -1},  {"C-2", -1}, {"C4x", -1},  {"#4", -1},
    };
    for (auto& c : cases) EXPECT_EQ(ParseNoteName(c.name), c.key) << c.name;
}

// Names match whatever their case, with spaces and underscores alike, and "piano" is accepted as a
// short form of program 0. "drums" also reports program 0, so only the flag tells the two apart.
// Numbers must be whole and within 0..127.
TEST(AudioNames, Instruments) {
    struct Case {
        const char* json;
        bool ok;
        int program;
        bool drums;
    } cases[] = {
        {"\"acoustic_grand_piano\"", true, 0, false}, {"\"Acoustic Grand Piano\"", true, 0, false},
        {"\"honky-tonk piano\"", true, 3, false},     {"\"trumpet\"", true, 56, false},
        {"\"xylophone\"", true, 13, false},           {"\"gunshot\"", true, 127, false},
        {"\"piano\"", true, 0, false},                {"\"drums\"", true, 0, true},
        {"42", true, 42, false},                      {"0", true, 0, false},
        {"127", true, 127, false},                    {"128", false, 0, false},
        {"-1", false, 0, false},                      {"\"kazoo\"", false, 0, false},
        {"\"\"", false, 0, false},                    {"1.5", false, 0, false},
    };
    for (auto& c : cases) {
        // Starts from a program no row expects, so a parser that returned true without filling it
        // in would be noticed.
        Instrument i{-1, false};
        EXPECT_EQ(ParseInstrument(Json(c.json), i), c.ok) << c.json;
        if (c.ok) {
            EXPECT_EQ(i.program, c.program) << c.json;
            EXPECT_EQ(i.drums, c.drums) << c.json;
        }
    }
    // Every General MIDI name is present once and finds its own program.
    for (int p = 0; p < 128; ++p) {
        Instrument i;
        ASSERT_FALSE(GmProgramName(p).empty()) << p;
        ASSERT_TRUE(ParseInstrument(GmProgramName(p), i)) << p;
        EXPECT_EQ(i.program, p) << GmProgramName(p);
    }
    // One past the last program gives an empty name, not a read outside the table.
    EXPECT_TRUE(GmProgramName(128).empty());
}

// ---- recipes

TEST(AudioRecipe, LengthComesFromTheNotes) {
    // A recipe lasts until its latest note ends, plus the tail: 0.25 + 1.0 + 0.4 = 1.65 in the
    // second row. An outer length is the default for its notes, so three chained notes of 0.2 make
    // 0.6. At 120 bpm a beat is 0.5 s, giving (2 + 1) * 0.5 + 0.1 = 1.6. Tones get no default
    // tail, so the sine stays at 0.12.
    struct Case {
        const char* json;
        double length;
    } cases[] = {
        {R"({"instrument": "trumpet", "note": "G4", "length": 0.8})", 0.8 + 0.3},  // default tail
        {R"({"instrument": 0, "tail": 0.4, "notes": [{"note": "C4", "start": 0, "length": 0.5},
                                                     {"note": "E4", "start": 0.25, "length": 1.0}]})", 1.65},
        {R"({"instrument": "piano", "tail": 0, "notes": [{"note": "C4"}]})", 0.5},  // default note length
        // Notes without a start follow each other.
        {R"({"instrument": "piano", "tail": 0, "notes": [{"note": "C4", "length": 0.5}, {"note": 62, "length": 0.25}]})", 0.75},
        {R"({"instrument": "piano", "tail": 0, "length": 0.2, "notes": [{"note": "C4"}, {"note": "D4"}, {"note": "E4"}]})", 0.6},
        // bpm: times in beats, the tail stays in seconds.
        {R"({"instrument": "piano", "bpm": 120, "tail": 0.1, "notes": [{"note": "C4", "start": 2, "length": 1}]})", 1.6},
        // Several instruments: the longest decides; they inherit the tail.
        {R"({"tail": 0, "parts": [{"instrument": "piano", "note": "C4", "length": 1},
                                  {"channel": 9, "note": 36, "start": 1.5, "length": 0.2}]})", 1.7},
        {R"({"tone": "sine", "from": 880, "to": 440, "length": 0.12})", 0.12},
        {R"({"tone": "noise", "start": 0.1, "length": 0.2})", 0.3},
    };
    for (auto& c : cases) {
        SynthRecipe r;
        std::string err;
        ASSERT_TRUE(ParseRecipe(Json(c.json), r, err)) << err << " in " << c.json;
        EXPECT_NEAR(r.length, c.length, 1e-9) << c.json;
    }
}

// The path passed in, here "x", grows with each field and list index, so a message points at the
// exact place, as in x.notes[1].note. A misspelled field is an error too; otherwise its setting
// would be dropped without a word.
TEST(AudioRecipe, ErrorsNameTheField) {
    struct Case {
        const char* json;
        const char* error;
    } cases[] = {
        {R"({"instrument": "kazoo", "note": "C4"})", "x.instrument: unknown instrument \"kazoo\""},
        {R"({"instrument": "piano", "notes": [{"note": "C4"}, {"note": "H4"}]})", "x.notes[1].note: expected a note name"},
        {R"({"instrument": "piano", "note": "C4", "lenght": 1})", "x.lenght: unknown field"},
        {R"({"note": "C4"})", "x.instrument: missing"},
        {R"({"instrument": "piano"})", "x.notes: missing"},
        {R"({"instrument": "piano", "notes": []})", "x.notes: expected a list of notes"},
        {R"({"instrument": "piano", "note": "C4", "velocity": 200})", "x.velocity: expected 1..127"},
        {R"({"instrument": "piano", "note": "C4", "length": 0})", "x.length: must be above 0"},
        {R"({"instrument": "piano", "notes": [{"note": "C4", "start": -1}]})", "x.notes[0].start: must be at least 0"},
        {R"({"instrument": "piano", "note": "C4", "channel": 16})", "x.channel: expected 0..15"},
        {R"({"tone": "saw"})", "x.tone: expected \"sine\""},
        {R"({"tone": "sine", "from": "loud"})", "x.from: expected a frequency"},
        {R"({"parts": [{"instrument": "piano", "note": "C4"}, 3]})", "x.parts[1]: expected a recipe object"},
        {R"("piano")", "x: expected a recipe object"},
    };
    for (auto& c : cases) {
        SynthRecipe r;
        std::string err;
        EXPECT_FALSE(ParseRecipe(Json(c.json), r, err, "x")) << c.json;
        // Only a part of the message has to match, so rows can leave out the wording that follows,
        // such as the list of accepted values.
        EXPECT_NE(err.find(c.error), std::string::npos) << "got: " << err << "\nwanted: " << c.error;
    }
}

// ---- synthesis

TEST(AudioSynth, RendersAudibleNotesOfTheRightLength) {
    struct Case {
        const char* json;
        bool needsSoundFont;
    } cases[] = {
        {R"({"instrument": "acoustic_grand_piano", "note": "C4", "length": 0.5, "tail": 0.5})", true},
        {R"({"instrument": "trumpet", "note": "G4", "length": 0.8})", true},
        {R"({"instrument": "drums", "note": 36, "length": 0.3})", true},
        {R"({"channel": 9, "notes": [{"note": 38, "length": 0.2}, {"note": 42, "length": 0.2}]})", true},
        {R"({"tone": "sine", "from": "A5", "to": "A4", "length": 0.15})", false},
        {R"({"tone": "noise", "from": 3000, "to": 300, "length": 0.2})", false},
    };
    for (auto& c : cases) {
        // Only the rows that play instruments are passed over; the tone and noise rows are checked
        // on every machine.
        if (c.needsSoundFont && !HaveSoundFont()) continue;
        SynthRecipe r = Recipe(c.json);
        EXPECT_EQ(r.NeedsSoundFont(), c.needsSoundFont) << c.json;
        std::vector<float> pcm = Synth::Shared().Render(r);
        // Frames are rounded first and doubled afterwards, which keeps the count even. The trumpet
        // lasts 0.8 + 0.3 = 1.1 s, so 52800 frames and 105600 floats at 48 kHz.
        EXPECT_EQ(pcm.size(), size_t(std::llround(r.length * AudioRate())) * 2) << c.json;
        EXPECT_GT(Rms(pcm), 0.01) << c.json;
        float peak = 0;
        for (float s : pcm) peak = std::max(peak, std::abs(s));
        // Strictly below full scale, so a render that was cut off at 1.0 would fail here.
        EXPECT_LT(peak, 1.0f) << c.json;
    }
    // Skipping last lets the tone rows run first. A failure among them still counts, since a
    // failed test is not reported as skipped.
    if (!HaveSoundFont()) GTEST_SKIP() << "no soundfont at " << Synth::kDefaultSoundFont;
}

TEST(AudioSynth, NoteDecaysAfterItsEndAndNothingLeaksIntoTheNextRender) {
    if (!HaveSoundFont()) GTEST_SKIP() << "no soundfont at " << Synth::kDefaultSoundFont;
    SynthRecipe piano = Recipe(R"({"instrument": "piano", "note": "E4", "length": 0.4, "tail": 0.6})");
    std::vector<float> first = Synth::Shared().Render(piano);
    // Something long and loud in between must not leak into the next render.
    Synth::Shared().Render(Recipe(R"({"instrument": "church_organ", "notes": [{"note": "C3", "length": 2}], "tail": 0})"));
    std::vector<float> again = Synth::Shared().Render(piano);
    // Must end the test on a mismatch, because the loop below indexes both buffers by the size of
    // the first.
    ASSERT_EQ(first.size(), again.size());
    float worst = 0;  // FluidSynth's voice pool differs by inaudible amounts; a leaked organ is ~0.05
    for (size_t i = 0; i < first.size(); ++i) worst = std::max(worst, std::abs(first[i] - again[i]));
    EXPECT_LT(worst, 0.002f);
    // The float index where the key is let go: 0.4 s is 19200 frames, so 38400. Everything before
    // it is the held note, and the final 0.1 s lies well inside the 0.6 s tail.
    const size_t release = size_t(0.4 * AudioRate()) * 2;
    EXPECT_GT(Rms(first, 0, release), 4 * Rms(first, first.size() - 9600));  // last 0.1 s
}

TEST(AudioSynth, MissingSoundFontGivesSilenceOfTheRightLengthAndSaysWhy) {
    LogCapture log;
    // The path belongs to the shared synth, so it has to stay wrong until the clip has been
    // rendered by Data() below, and no longer.
    Synth::Shared().SetSoundFontPath("/nonexistent/Missing.sf2");
    AudioClip clip = AudioClip::FromRecipe(
        "song", Recipe(R"({"parts": [{"instrument": "piano", "note": "C4", "length": 1.0, "tail": 0.25},
                                     {"tone": "sine", "length": 0.1}]})"));
    auto data = clip.Data();
    // Read while the bad path is still set, so the text is about this failed load.
    std::string error = Synth::Shared().LastError();
    // Put back before the first ASSERT: a failing one leaves the test at once and would pass the
    // missing path on to later tests.
    Synth::Shared().SetSoundFontPath(Synth::kDefaultSoundFont);

    ASSERT_TRUE(data);
    const std::vector<float> pcm = data->ToFloat();
    // The piano part decides the length, 1.0 + 0.25 s, even though it could not be rendered.
    // Timing therefore does not depend on whether the soundfont is there.
    EXPECT_DOUBLE_EQ(clip.length, 1.25);
    ASSERT_EQ(pcm.size(), size_t(1.25 * AudioRate()) * 2);
    EXPECT_GT(Rms(pcm, 0, 9600), 0.01);                // the soundfont-free tone still sounds
    EXPECT_EQ(Rms(pcm, 9600), 0.0);                    // the piano is silent
    for (auto* text : {"/nonexistent/Missing.sf2", "apt-get install timgm6mb-soundfont"}) {
        EXPECT_NE(error.find(text), std::string::npos) << error;
        EXPECT_NE(log.all().find(text), std::string::npos) << log.all();
    }
}

TEST(AudioSynth, RenderingSwitchedOffKeepsLengthsAndTiming) {
    for (bool waitIfUnready : {false, true}) {  // true: as with the loading thread on, where nothing would make it
        // The clip lasts 0.2 s plus the default tail of 0.3 s, which is 30 steps of 1/60 s. It
        // must still play after 29 steps and be over after the next, just as if it could be heard.
        Synth::SetRenderingEnabled(false);
        AudioClip clip = AudioClip::FromRecipe("n", Recipe(R"({"instrument": "piano", "note": "C4", "length": 0.2})"));
        Mixer mixer;
        int v = mixer.Play(&clip, 1, false, 0, waitIfUnready);
        EXPECT_FALSE(mixer.IsWaiting(v)) << "an unheard clip only keeps time";
        std::vector<float> mix;
        for (int f = 0; f < 29; ++f) mixer.Advance(1.0 / 60, &mix);
        // The switch is process-wide, so it goes back on before the checks. The thirtieth step
        // below runs with rendering on, and the voice started without samples still ends on time.
        Synth::SetRenderingEnabled(true);

        EXPECT_FALSE(clip.Rendered());
        EXPECT_DOUBLE_EQ(clip.length, 0.5);
        EXPECT_TRUE(mixer.IsPlaying(v));
        EXPECT_EQ(Rms(mix), 0.0);
        mixer.Advance(1.0 / 60);
        EXPECT_FALSE(mixer.IsPlaying(v)) << waitIfUnready;
    }
}

// ---- mixer

TEST(AudioMixer, VoiceEndsAtTheClipEnd) {
    // 1000 frames do not fill two blocks of 512, so the clip ends inside the second one: 1000 -
    // 512 = 488 frames sound there, indices 0 to 487, and the rest must be exactly zero.
    AudioClip clip = Constant("c", 1000, 0.5f, -0.25f);
    Mixer mixer;
    std::vector<std::pair<int, double>> ended;
    // The callback does not run inside Mix. Ends are kept until Update, so code that waits for
    // them has to call Update regularly.
    mixer.SetOnVoiceEnded([&](int id, double t) { ended.emplace_back(id, t); });
    int v = mixer.Play(&clip);
    std::vector<float> out(1024);
    // Mix counts frames, so the buffer needs twice as many floats as the number passed.
    mixer.Mix(out.data(), 512);
    EXPECT_TRUE(mixer.IsPlaying(v));
    EXPECT_NEAR(out[0], 0.5f, kQuantum);
    EXPECT_NEAR(out[1023], -0.25f, kQuantum);
    EXPECT_DOUBLE_EQ(mixer.Position(v), 512.0 / AudioRate());

    mixer.Mix(out.data(), 512);
    EXPECT_NEAR(out[487 * 2], 0.5f, kQuantum);  // frame 999 of the clip
    EXPECT_EQ(out[488 * 2], 0.0f);
    EXPECT_EQ(out[511 * 2 + 1], 0.0f);
    EXPECT_FALSE(mixer.IsPlaying(v));  // at once, not one block later
    EXPECT_TRUE(ended.empty());        // reported from the main thread
    mixer.Update();
    ASSERT_EQ(ended.size(), 1u);
    EXPECT_EQ(ended[0].first, v);
    // The time is that of the frame where the clip ran out, 1000, not of the block's end at 1024
    // or of the later Update.
    EXPECT_DOUBLE_EQ(ended[0].second, 1000.0 / AudioRate());
    EXPECT_EQ(mixer.ActiveVoices(), 0);
}

TEST(AudioMixer, LoopingVoiceWrapsAround) {
    std::vector<float> ramp(600);
    // Each frame holds its own index divided by 1000, so a sample shows which frame of the clip
    // was read.
    for (int i = 0; i < 300; ++i) ramp[i * 2] = ramp[i * 2 + 1] = float(i) / 1000;
    AudioClip clip = AudioClip::FromSamples("ramp", ramp);
    Mixer mixer;
    int v = mixer.Play(&clip, 1, true);
    std::vector<float> out(1024);
    mixer.Mix(out.data(), 512);
    EXPECT_NEAR(out[299 * 2], 0.299f, kQuantum);
    EXPECT_EQ(out[300 * 2], 0.0f);
    EXPECT_NEAR(out[301 * 2], 0.001f, kQuantum);
    // 512 frames into a loop of 300 is 212 frames into the second pass; positions count within the
    // pass, not since the start.
    EXPECT_DOUBLE_EQ(mixer.Position(v), 212.0 / AudioRate());
    for (int i = 0; i < 100; ++i) mixer.Mix(out.data(), 512);
    EXPECT_TRUE(mixer.IsPlaying(v));
    // After 101 blocks, 51712 frames, the voice is at frame 112 of its pass. The 188 frames left
    // fit into one more block, so a single Mix is enough to see it end.
    mixer.SetLoop(v, false);  // lets it run out at the end of the current pass
    mixer.Mix(out.data(), 512);
    EXPECT_FALSE(mixer.IsPlaying(v));
}

TEST(AudioMixer, SumsVoicesWithVolumePanAndALimiter) {
    AudioClip a = Constant("a", 4096, 0.25f, 0.25f), b = Constant("b", 4096, 0.125f, 0.125f);
    Mixer mixer;
    // Room for one stereo frame, since this test mixes frame by frame.
    std::vector<float> out(2);
    int va = mixer.Play(&a);
    int vb = mixer.Play(&b);
    mixer.Mix(out.data(), 1);
    EXPECT_NEAR(out[0], 0.375f, kQuantum);
    EXPECT_NEAR(out[1], 0.375f, kQuantum);

    // Panning fully left silences the right side without making the left louder. With a at half
    // volume, the left gets 0.125 + 0.125 and the right only a's 0.125.
    mixer.SetPan(vb, -1);  // b only on the left
    mixer.SetVolume(va, 0.5f);
    mixer.Mix(out.data(), 1);  // one-frame blocks: the gain ramp lands at once
    EXPECT_NEAR(out[0], 0.125f + 0.125f, kQuantum);
    EXPECT_NEAR(out[1], 0.125f, kQuantum);
    // Muting is kept apart from the volume, which still reads 1 afterwards, so unmuting has a
    // level to return to.
    mixer.SetMuted(vb, true);
    mixer.Mix(out.data(), 1);
    EXPECT_NEAR(out[0], 0.125f, kQuantum);
    EXPECT_EQ(mixer.Volume(vb), 1.0f);

    // Loud sums bend towards full scale, keep their order and never pass it.
    AudioClip loud = Constant("loud", 4096, 0.45f, -0.45f);
    // A new mixer, so the voices of a and b do not add to the sums below.
    Mixer m2;
    std::vector<float> level;
    // Each round adds one more voice, so the raw sum is 0.45 times n. Above 0.8 the excess is bent
    // as 0.8 + 0.2 * tanh((sum - 0.8) / 0.2): two voices make 0.9 and so tanh(0.5), while four
    // make 1.8 and still stay below 1.
    for (int n = 1; n <= 4; ++n) {
        m2.Play(&loud);
        m2.Mix(out.data(), 1);
        level.push_back(out[0]);
        // Exact equality: the limiter must treat positive and negative samples alike.
        EXPECT_EQ(out[1], -out[0]);
    }
    EXPECT_NEAR(level[0], 0.45f, kQuantum);  // below the knee: untouched
    EXPECT_NEAR(level[1], 0.8f + 0.2f * std::tanh(0.5f), kQuantum);
    for (size_t i = 1; i < level.size(); ++i) EXPECT_GT(level[i], level[i - 1]);
    EXPECT_LT(level.back(), 1.0f);
}

TEST(AudioMixer, PauseResumeStopAndVolumeRamps) {
    AudioClip clip = Constant("c", 48000, 1.0f, 1.0f);
    Mixer mixer;
    std::vector<float> out(1024);
    int v = mixer.Play(&clip, 0.5f);
    mixer.Mix(out.data(), 512);
    mixer.Pause(v);
    EXPECT_FALSE(mixer.IsPlaying(v));
    EXPECT_TRUE(mixer.IsPaused(v));
    mixer.Mix(out.data(), 512);  // a pause glides down over one block, so it never clicks
    EXPECT_NEAR(out[0], 0.5f, 0.01f);
    EXPECT_EQ(out[511 * 2], 0.0f);
    mixer.Mix(out.data(), 512);
    EXPECT_EQ(Rms(out), 0.0);
    // A paused voice does not keep the mixer busy, although it is still held and can be resumed.
    EXPECT_TRUE(mixer.Idle());
    // The block that faded out is not counted: the position stays at frame 512, where the pause
    // was asked for, and the resumed block brings it to 1024.
    EXPECT_DOUBLE_EQ(mixer.Position(v), 512.0 / AudioRate());
    mixer.Resume(v);
    mixer.Mix(out.data(), 512);  // and comes back the same way
    EXPECT_LT(out[0], 0.01f);
    EXPECT_NEAR(out[511 * 2], 0.5f, 0.01f);
    EXPECT_DOUBLE_EQ(mixer.Position(v), 1024.0 / AudioRate());

    // A volume change glides over one block instead of clicking.
    mixer.SetVolume(v, 0);
    mixer.Mix(out.data(), 512);
    EXPECT_NEAR(out[0], 0.5f, 0.01f);
    // Halfway through the block the gain is halfway too: 0.5 * (1 - 256 / 512) = 0.25.
    EXPECT_NEAR(out[256 * 2], 0.25f, 0.01f);
    EXPECT_EQ(out[511 * 2], 0.0f);

    // 0.75 s is frame 36000 of 48000, which leaves plenty of clip for the blocks below, so the
    // silence that follows comes from the stop and not from the clip's end.
    mixer.SetPosition(v, 0.75);
    EXPECT_DOUBLE_EQ(mixer.Position(v), 0.75);
    mixer.SetVolume(v, 1);
    mixer.Mix(out.data(), 512);
    mixer.Stop(v);
    // To the caller the voice is gone as soon as Stop returns, with position 0, even though its
    // sound still needs a block to fade.
    EXPECT_FALSE(mixer.IsActive(v));
    EXPECT_EQ(mixer.Position(v), 0.0);
    mixer.Mix(out.data(), 512);  // a stop glides out too, then the voice is gone
    // The margin is wide because a full-scale sample passes the limiter first: 0.8 + 0.2 * tanh(1)
    // is about 0.95, not 1.
    EXPECT_NEAR(out[0], 1.0f * 0.8f, 0.25f);
    EXPECT_EQ(out[511 * 2], 0.0f);
    mixer.Update();
    EXPECT_TRUE(mixer.Idle());
    for (int id : {v, 0, -3, 999}) {  // unknown and stale ids are harmless
        mixer.Stop(id), mixer.Pause(id), mixer.SetVolume(id, 1);
        EXPECT_FALSE(mixer.IsPlaying(id));
    }
    // 0 is the id of no voice. A failed Play can therefore be passed to Stop or Pause without a
    // check, as the loop above does with 0.
    EXPECT_EQ(mixer.Play(nullptr), 0);
}

TEST(AudioMixer, AdvanceEndsVoicesOnTheExactFrame) {
    AudioClip half = Constant("half", 24000, 0.1f, 0.1f);
    Mixer mixer;
    double endedAt = -1;
    mixer.SetOnVoiceEnded([&](int, double t) { endedAt = t; });
    // Moves the clock off zero before anything plays, so clock times and clip positions differ:
    // the half-second clip must be reported as ending at 0.1 + 0.5 = 0.6.
    mixer.Advance(0.1);
    int once = mixer.Play(&half);
    int looped = mixer.Play(&half, 1, true);
    for (int f = 0; f < 29; ++f) mixer.Advance(1.0 / 60);
    EXPECT_TRUE(mixer.IsPlaying(once));
    mixer.Advance(1.0 / 60);
    EXPECT_FALSE(mixer.IsPlaying(once));
    EXPECT_NEAR(endedAt, 0.6, 1e-12);
    for (int f = 0; f < 45; ++f) mixer.Advance(1.0 / 60);
    EXPECT_TRUE(mixer.IsPlaying(looped));
    EXPECT_NEAR(mixer.Position(looped), 0.25, 1e-12);  // 1.25 s into a 0.5 s loop
    // The looped voice has had 29 + 1 + 45 = 75 steps. The tolerance is tight enough to catch
    // steps that are each rounded a little and drift apart over time.
    EXPECT_NEAR(mixer.Time(), 0.1 + 75.0 / 60, 1e-12);
}

// A voice asked to wait for a clip that is not ready stays silent and in place, without making
// the clip itself (another thread does), and plays from its start once the clip is there.
TEST(AudioMixer, AVoiceWaitsForAClipMadeElsewhere) {
    Mixer mixer;
    AudioClip tone = AudioClip::FromRecipe("wait_tone", Recipe(R"({"tone": "sine", "from": "A4", "length": 0.5})"));
    AudioClip other = AudioClip::FromRecipe("wait_other", Recipe(R"({"tone": "sine", "from": "C5", "length": 0.5})"));
    AudioClip ready = Constant("wait_ready", 4800, 0.1f, 0.1f);
    const int v = mixer.Play(&tone, 1, false, 0, true);
    const int gone = mixer.Play(&other, 1, false, 0, true);
    EXPECT_EQ(mixer.IsWaiting(mixer.Play(&ready, 1, false, 0, true)), false) << "a ready clip starts at once";
    EXPECT_TRUE(mixer.IsWaiting(v));
    EXPECT_TRUE(mixer.IsPlaying(v)) << "to the game it plays";
    EXPECT_FALSE(mixer.Idle());
    std::set<const AudioClip*> kept;
    // Collects the clips that voices are still waiting for, so the caller can add them to the set
    // it keeps. The ready clip is not among them.
    mixer.AddWaitingClips(kept);
    EXPECT_EQ(kept, (std::set<const AudioClip*>{&tone, &other})) << "a scene change must not let them go";
    std::vector<float> out;
    mixer.Advance(0.1, &out);
    EXPECT_FALSE(tone.Rendered()) << "the mixer never makes a clip it was asked to wait for";
    EXPECT_EQ(mixer.Position(v), 0.0);
    mixer.Stop(gone);
    mixer.Update();
    EXPECT_FALSE(mixer.IsActive(gone)) << "a waiting voice that is stopped goes at once";

    // Joined at once, so the clip is surely finished before Update looks for it.
    std::thread([&] { tone.Prerender(); }).join();
    mixer.Update();
    EXPECT_FALSE(mixer.IsWaiting(v));
    out.clear();
    mixer.Advance(0.1, &out);
    // 0.1 and not 0.2: the 0.1 s spent waiting earlier does not count as played.
    EXPECT_NEAR(mixer.Position(v), 0.1, 1e-9);
    EXPECT_GT(Rms(out), 0.1) << "the tone sounds from its start";

    const int late = mixer.Play(&other, 1, false, 0, true);
    // Gives up on voices whose clip has not arrived. The clip is not rendered for it, so nothing
    // is heard late.
    mixer.EndWaiting();
    mixer.Update();
    EXPECT_FALSE(mixer.IsActive(late));
    EXPECT_FALSE(other.Rendered());
}

// ---- registry

// A mono 16-bit WAV at 22050 Hz: the loader must convert it to 48 kHz stereo.
void WriteMonoWav(const fs::path& path, int frames) {
    std::ofstream f(path, std::ios::binary);
    auto u32 = [&](uint32_t v) { f.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](uint16_t v) { f.write(reinterpret_cast<const char*>(&v), 2); };
    // The header of plain 16-bit PCM: format 1, one channel, 22050 frames of 2 bytes and so 44100
    // bytes a second. The first size counts the 36 header bytes that follow it plus the samples.
    // The comma operator runs these writes from left to right, which the layout depends on.
    f.write("RIFF", 4), u32(36 + frames * 2), f.write("WAVEfmt ", 8), u32(16), u16(1), u16(1);
    u32(22050), u32(44100), u16(2), u16(16), f.write("data", 4), u32(frames * 2);
    for (int i = 0; i < frames; ++i) u16(uint16_t(int16_t(std::sin(i * 0.1) * 16000)));
}

TEST(AudioClips, BankLoadsRecipesAndWavsByNameOrPath) {
    fs::path dir = fs::temp_directory_path() / "tt_audio_bank";
    fs::create_directories(dir / "assets");
    WriteMonoWav(dir / "assets" / "seven.wav", 11025);  // 0.5 s
    // This file is never written; its path only gives the folder in which "seven.wav" is looked up
    // and the text that error messages start with.
    const std::string file = (dir / "assets" / "sounds.json").string();

    ClipRegistry reg;
    std::vector<std::string> errors;
    // False means that at least one entry failed. The others are registered all the same, so one
    // bad clip does not silence the bank.
    EXPECT_FALSE(reg.LoadBank(Json(R"({"clips": {
        "tap1": {"instrument": "xylophone", "note": "C6", "length": 0.2, "tail": 0.1},
        "Sounds/SFX Voices/7": {"wav": "seven.wav"},
        "broken": {"instrument": "piano", "notes": [{"note": "X9"}]},
        "gone": {"wav": "missing.wav"},
        "odd": 5
    }})"), file, errors));
    ASSERT_EQ(errors.size(), 3u);
    EXPECT_NE(errors[0].find(file + ": clips.broken.notes[0].note"), std::string::npos) << errors[0];
    EXPECT_NE(errors[1].find(file + ": clips.gone: "), std::string::npos) << errors[1];
    EXPECT_NE(errors[1].find("missing.wav"), std::string::npos) << errors[1];
    EXPECT_NE(errors[2].find(file + ": clips.odd: expected a recipe object"), std::string::npos) << errors[2];

    EXPECT_EQ(reg.size(), 2u);
    AudioClip* tap = reg.Find("tap1");
    ASSERT_TRUE(tap);
    EXPECT_NEAR(tap->length, 0.3, 1e-12);
    // Loading a recipe only works out its length; the samples are made when someone asks for them.
    EXPECT_FALSE(tap->Rendered());
    AudioClip* seven = reg.Find("Sounds/SFX Voices/7");
    ASSERT_TRUE(seven);
    // Lookups ignore a leading slash, the kind of slash and a file extension. The folders must
    // still be given, so "7" alone finds nothing.
    EXPECT_EQ(reg.Find("/Sounds\\SFX Voices\\7.wav"), seven);
    EXPECT_EQ(reg.Find("7"), nullptr);
    EXPECT_EQ(reg.Find("broken"), nullptr);
    EXPECT_NEAR(seven->length, 0.5, 0.002);
    ASSERT_TRUE(seven->Data());
    EXPECT_EQ(seven->Data()->Frames(), seven->Frames());
    EXPECT_GT(Rms(seven->Data()->ToFloat()), 0.2);

    // Reloading replaces in place, so held pointers see the new clip.
    errors.clear();
    // LoadClips takes the map of clips itself, without the "clips" wrapper that LoadBank expects.
    EXPECT_TRUE(reg.LoadClips(Json(R"({"tap1": {"tone": "sine", "length": 0.05}})"), file, errors));
    EXPECT_EQ(reg.Find("tap1"), tap);
    EXPECT_NEAR(tap->length, 0.05, 1e-12);

    reg.PrerenderAll();
    EXPECT_TRUE(tap->Rendered());
    fs::remove_all(dir);
}

// A plain WAV is only looked at when it loads (its length from the header) and read when the
// clip is made; chunks it does not know are skipped, and a data chunk that claims more than the
// file holds counts what is there.
TEST(AudioClips, WavLengthComesFromTheHeaderAndTheSamplesLater) {
    fs::path dir = fs::temp_directory_path() / "tt_audio_wav_header";
    fs::create_directories(dir);
    // The claimed data size is written as given, whatever the number of frames that follow, so
    // header and content can disagree. The outer RIFF size is left at 0, so the loader must also
    // manage without it.
    auto write = [&](const char* name, bool listChunk, uint32_t claimed, int frames) {
        std::ofstream f(dir / name, std::ios::binary);
        auto u32 = [&](uint32_t v) { f.write(reinterpret_cast<const char*>(&v), 4); };
        auto u16 = [&](uint16_t v) { f.write(reinterpret_cast<const char*>(&v), 2); };
        f.write("RIFF", 4), u32(0), f.write("WAVEfmt ", 8), u32(16), u16(1), u16(2);
        u32(22050), u32(22050 * 4), u16(4), u16(16);
        // The chunk holds 3 bytes, and the format pads odd chunks to an even length. A reader that
        // skips only 3 would look for the data chunk one byte too early.
        if (listChunk) f.write("LIST", 4), u32(3), f.write("abc", 3), f.put(0);  // odd: padded
        f.write("data", 4), u32(claimed);
        for (int i = 0; i < frames; ++i) u16(uint16_t(int16_t(std::sin(i * 0.1) * 16000))), u16(0);
        return (dir / name).string();
    };
    struct Case {
        const char* name;
        bool list;
        uint32_t claimed;
        int frames;
        double seconds;
    } cases[] = {
        {"plain.wav", false, 22050 * 4, 22050, 1.0},
        {"list.wav", true, 11025 * 4, 11025, 0.5},
        {"short.wav", false, 0xFFFFFFF0u, 2205, 0.1},  // a streamed file whose length was never written
    };
    for (const Case& c : cases) {
        AudioClip clip;
        std::string err;
        ASSERT_TRUE(AudioClip::FromWav(c.name, write(c.name, c.list, c.claimed, c.frames), clip, err)) << c.name << ": " << err;
        EXPECT_NEAR(clip.length, c.seconds, 1e-9) << c.name;
        EXPECT_FALSE(clip.Rendered()) << c.name << ": read at load";
        AudioClip::Samples data = clip.Data();
        ASSERT_TRUE(data) << c.name;
        // Two frames of slack, because the length is worked out from the header and the sample
        // count comes from converting 22050 Hz to the output rate.
        EXPECT_NEAR(double(data->Frames()), double(clip.Frames()), 2) << c.name;
        EXPECT_EQ(data->channels, 2) << c.name;
        // The right side is silent, which halves the power: a sine of 16000 / 32767 has an RMS of
        // about 0.35 alone and about 0.24 over both sides.
        EXPECT_GT(Rms(data->ToFloat()), 0.1) << c.name;
    }
    // The temporary stream closes at the end of this statement, so the file is complete when it is
    // read below.
    std::ofstream(dir / "words.wav") << "not a sound";
    AudioClip clip;
    std::string err;
    EXPECT_FALSE(AudioClip::FromWav("words", (dir / "words.wav").string(), clip, err));
    EXPECT_NE(err.find("words.wav"), std::string::npos) << err;
    fs::remove_all(dir);
}

TEST(AudioClips, CompactSamplesAndReleaseWhatNoSceneNames) {
    ClipRegistry reg;
    std::vector<std::string> errors;
    ASSERT_TRUE(reg.LoadBank(Json(R"({"clips": {
        "keep": {"tone": "sine", "from": "A4", "length": 0.5},
        "drop": {"tone": "square", "from": "C5", "length": 0.5}}})"), "bank.json", errors));
    std::vector<float> wide(4800 * 2);
    // Left and right are opposite, so storing this clip as one channel would lose the difference.
    for (size_t i = 0; i < wide.size(); ++i) wide[i] = i % 2 ? 0.1f : -0.1f;
    const AudioClip* made = reg.Add(AudioClip::FromSamples("made", wide));
    const AudioClip* keep = reg.Find("keep");
    const AudioClip* drop = reg.Find("drop");
    keep->Prerender();
    drop->Prerender();
    // A tone is the same on both sides: kept mono, 2 bytes a frame. Stereo stays stereo.
    EXPECT_EQ(keep->Data()->channels, 1);
    EXPECT_EQ(keep->Bytes(), size_t(keep->Frames()) * 2);
    EXPECT_EQ(made->Data()->channels, 2);
    EXPECT_EQ(reg.Bytes(), keep->Bytes() + drop->Bytes() + made->Bytes());

    Mixer mixer;
    mixer.Play(drop);
    // With a budget of 0, whatever is not named and can be made again has to go. That is only
    // "drop", although a voice is playing it.
    EXPECT_EQ(reg.ReleaseBeyond({keep}, 0), 1);  // samples handed over cannot come back: kept
    EXPECT_TRUE(keep->Rendered());
    EXPECT_FALSE(drop->Rendered());
    EXPECT_TRUE(made->Rendered());
    std::vector<float> out(1024);
    mixer.Mix(out.data(), 512);  // the playing voice still holds its samples
    EXPECT_GT(Rms(out), 0.05);
    EXPECT_EQ(drop->Data()->Frames(), drop->Frames());  // and the clip renders again on demand
}

// A scene change keeps what the new scene names, then what was used most recently while it
// fits the budget; a clip let go renders the same samples again.
TEST(AudioClips, ASceneChangeKeepsRecentClipsWithinTheBudget) {
    ClipRegistry reg;
    std::vector<std::string> errors;
    ASSERT_TRUE(reg.LoadBank(Json(R"({"clips": {
        "a": {"tone": "sine", "from": "A4", "length": 0.5},
        "b": {"tone": "square", "from": "C5", "length": 0.5},
        "c": {"tone": "triangle", "from": "E5", "length": 0.5},
        "d": {"tone": "sine", "from": "G5", "length": 0.5}}})"), "bank.json", errors));
    const AudioClip* a = reg.Find("a");
    const AudioClip* b = reg.Find("b");
    const AudioClip* c = reg.Find("c");
    const AudioClip* d = reg.Find("d");
    for (const AudioClip* clip : {a, b, c, d}) clip->Prerender();
    // Half a second is 24000 frames of 2 bytes at 48 kHz. Equal sizes let the budgets below be
    // read as a number of clips.
    const size_t one = a->Bytes();  // every clip holds the same: half a second, mono
    ASSERT_EQ(reg.Bytes(), 4 * one);
    const std::vector<float> before = b->Data()->ToFloat();

    // Scene 1 names a and b; scene 2 names c; then d is played on it.
    EXPECT_EQ(reg.ReleaseBeyond({a, b}, 4 * one), 0) << "everything fits";
    EXPECT_EQ(reg.ReleaseBeyond({c}, 4 * one), 0);
    reg.Touch(*d);
    // Scene 3 names a again, with room for one more: d (played last) stays, c and b go, b the
    // least recently used.
    EXPECT_EQ(reg.ReleaseBeyond({a}, 2 * one), 2);
    EXPECT_TRUE(a->Rendered());
    EXPECT_TRUE(d->Rendered());
    EXPECT_FALSE(b->Rendered());
    EXPECT_FALSE(c->Rendered());
    // What the scene names stays even over the budget.
    EXPECT_EQ(reg.ReleaseBeyond({a, d}, 0), 0);
    EXPECT_TRUE(a->Rendered() && d->Rendered());
    // Both were named by the last scene, so neither is more recent than the other; the check below
    // only asks that exactly one remains.
    EXPECT_EQ(reg.ReleaseBeyond({}, one), 1) << "one of the two fits";
    EXPECT_TRUE(a->Rendered() != d->Rendered());
    // A clip let go comes back the same.
    EXPECT_EQ(b->Data()->ToFloat(), before);
}

TEST(AudioClips, ANewRateRendersEveryClipAgainOnlyWhileNothingSounds) {
    SynthRecipe tone = Recipe(R"({"tone": "sine", "from": "A4", "length": 0.5})");
    AudioClip* clip = ClipRegistry::Default().Add(AudioClip::FromRecipe("rate_probe", tone));
    clip->Prerender();
    // The same half second is 22050 frames at this rate and 24000 at 48000, so the frame count
    // shows whether the clip was made again.
    ASSERT_TRUE(Audio::SetRate(44100));
    EXPECT_EQ(AudioRate(), 44100);
    EXPECT_EQ(clip->Data()->Frames(), 22050);
    EXPECT_EQ(clip->Frames(), 22050);
    int v = Audio::mixer().Play(clip, 1, true);
    EXPECT_FALSE(Audio::SetRate(48000));  // a voice sounds at the old rate: nothing changes
    EXPECT_EQ(AudioRate(), 44100);
    Audio::mixer().Stop(v);
    // A stopped voice still has its fade to play; this step lets it finish so that the change of
    // rate is accepted.
    Audio::mixer().Advance(0.1);
    // Also brings back the rate that the literal frame counts in the other tests rely on.
    EXPECT_TRUE(Audio::SetRate(48000));
    EXPECT_EQ(clip->Data()->Frames(), 24000);
}

// The window's loading thread: clips render there, and once it has had nothing to do for a
// moment the soundfont (some 9 MB) is let go; a clip rendered later (here one played before it
// was prepared) loads it again, sounds the same, and the soundfont goes again after it.
TEST(AudioLoading, TheSoundFontGoesWhenTheLoadingThreadIsIdleAndComesBackAlike) {
    if (!HaveSoundFont()) GTEST_SKIP() << "no soundfont at " << Synth::kDefaultSoundFont;
    // Polls for up to 500 * 10 ms, 5 s in all, because the thread lets go in its own time. It
    // returns as soon as the soundfont is gone.
    auto unloaded = [] {
        for (int i = 0; i < 500 && Synth::Shared().Loaded(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return !Synth::Shared().Loaded();
    };
    const char* json = R"({"instrument": "marimba", "note": "E5", "length": 0.3, "tail": 0.3})";
    AudioClip* first = ClipRegistry::Default().Add(AudioClip::FromRecipe("t_loaded_first", Recipe(json)));
    AudioClip* later = ClipRegistry::Default().Add(AudioClip::FromRecipe("t_loaded_later", Recipe(json)));
    Audio::Warm();
    Audio::Prepare(*first);
    // Blocks until the loading thread has finished what was queued; without it the checks below
    // would race with the render.
    Audio::WaitWarm();
    EXPECT_TRUE(first->Rendered());
    EXPECT_FALSE(later->Rendered());
    // Has to hold before going on: with the soundfont still loaded, the second render would prove
    // nothing about loading it again.
    ASSERT_TRUE(unloaded());

    int voice = Audio::Play(later);  // not prepared: the thread renders it, loading the soundfont again
    Audio::WaitWarm();
    EXPECT_TRUE(later->Rendered());
    const std::vector<float> a = first->Data()->ToFloat(), b = later->Data()->ToFloat();
    ASSERT_EQ(a.size(), b.size());
    float worst = 0;
    for (size_t i = 0; i < a.size(); ++i) worst = std::max(worst, std::abs(a[i] - b[i]));
    // Two separate renders of one recipe differ slightly in the soundfont synthesizer, so they are
    // compared with the same margin as in the test for leaking notes.
    EXPECT_LT(worst, 0.002f);
    EXPECT_GT(Rms(b), 0.01);
    EXPECT_TRUE(unloaded());
    Audio::Stop(voice);
}

TEST(AudioClips, ContentBankFeedsTheDefaultRegistry) {
    const BankLoader* load = AssetBanks::Find("clips");
    ASSERT_TRUE(load);
    std::vector<std::string> errors;
    (*load)(Json(R"({"ui/pop": {"tone": "square", "from": 600, "to": 1200, "length": 0.08}})"), "a.json", errors);
    EXPECT_TRUE(errors.empty());
    ASSERT_TRUE(ClipRegistry::Default().Find("ui/pop"));
    // Clearing the banks empties the default registry too, so pointers to its clips must not be
    // used after this.
    AssetBanks::ClearAll();
    EXPECT_FALSE(ClipRegistry::Default().Find("ui/pop"));
}

// ---- headless record

TEST(AudioRecord, KeepsExactStartsAndStops) {
    AudioClip half = Constant("half", 24000, 0.2f, 0.2f);
    AudioClip hum = Constant("hum", 4800, 0.1f, 0.1f);
    RecordingAudioBackend rec;
    Audio::SetBackend(&rec);
    // The shared mixer may still hold voices from earlier tests, which would end up in the
    // recorded mix.
    Audio::mixer().StopAll();
    // The shared clock is not at zero when other tests ran before, so all times below are taken
    // relative to this one.
    const double t0 = rec.Now();

    int a = Audio::Play(&half, 0.5f);
    for (int f = 0; f < 10; ++f) rec.Step(1.0 / 60);
    int b = Audio::Play(&hum, 1, true);
    EXPECT_EQ(rec.PlayingCount("hum"), 1);
    for (int f = 0; f < 20; ++f) rec.Step(1.0 / 60);
    Audio::Stop(b);
    for (int f = 0; f < 30; ++f) rec.Step(1.0 / 60);

    ASSERT_EQ(rec.Events().size(), 2u);
    const AudioEvent& ea = *rec.Latest(a);
    EXPECT_EQ(ea.clip, "half");
    EXPECT_EQ(ea.volume, 0.5f);
    EXPECT_NEAR(ea.start - t0, 0.0, 1e-12);
    EXPECT_NEAR(ea.stop - t0, 0.5, 1e-12);
    EXPECT_TRUE(ea.ended);
    const AudioEvent& eb = *rec.Latest(b);
    EXPECT_TRUE(eb.loop);
    EXPECT_NEAR(eb.start - t0, 10.0 / 60, 1e-12);
    EXPECT_NEAR(eb.stop - t0, 30.0 / 60, 1e-12);
    // Tells a voice that was stopped from one that ran out: "half" ended by itself after 30 steps,
    // "hum" was stopped at step 30 after starting at step 10.
    EXPECT_FALSE(eb.ended);
    EXPECT_EQ(rec.PlayingCount("hum"), 0);

    // Capturing and writing the mix for listening.
    rec.SetCapture(true);
    Audio::Play(&half);
    for (int f = 0; f < 6; ++f) rec.Step(1.0 / 60);
    EXPECT_EQ(rec.Captured().size(), 4800u * 2);
    EXPECT_NEAR(rec.Captured()[0], 0.2f, kQuantum);
    const fs::path wav = fs::temp_directory_path() / "tt_audio_record.wav";
    // Only 0.1 s has been captured, yet the file gets the full 0.25 s asked for: 12000 frames of 4
    // bytes after a 44-byte header.
    ASSERT_TRUE(rec.WriteWav(wav.string(), 0.25));
    EXPECT_EQ(fs::file_size(wav), 44u + 12000u * 4);
    AudioClip back;
    std::string err;
    ASSERT_TRUE(AudioClip::FromWav("back", wav.string(), back, err)) << err;
    EXPECT_NEAR(back.Data()->At(0, 0), 0.2f, 1e-4);

    // Streaming the frames' mix to a file (--audio-out): every frame lands, the header is
    // finished when the backend stops, and the file matches what was captured.
    std::string rerr;
    ASSERT_TRUE(rec.RecordTo(wav.string(), rerr)) << rerr;
    // Capturing is still on and keeps adding to the same buffer, so this marks where the streamed
    // part begins.
    const size_t before = rec.Captured().size();
    Audio::Play(&half);
    for (int f = 0; f < 45; ++f) rec.Step(1.0 / 60);  // 0.75 s: the half-second clip, then silence
    const std::vector<float> captured(rec.Captured().begin() + static_cast<long>(before), rec.Captured().end());
    // Ends the streaming, so it must come before the file's size and content are read.
    Audio::SetBackend(nullptr);
    EXPECT_EQ(fs::file_size(wav), 44u + 36000u * 4);
    ASSERT_TRUE(AudioClip::FromWav("streamed", wav.string(), back, err)) << err;
    ASSERT_EQ(back.Frames(), 36000);
    // Compared with the capture and not with 0.2, because the clip started before the streaming
    // has 0.4 s left and overlaps the new one here. By frame 23999 only the new one sounds.
    EXPECT_NEAR(back.Data()->At(100, 0), captured[2 * 100], 1e-4);
    EXPECT_NEAR(back.Data()->At(23999, 0), 0.2f, 1e-4);
    EXPECT_EQ(back.Data()->At(24000, 0), 0.0f);
    fs::remove(wav);
    EXPECT_FALSE(rec.RecordTo("/nonexistent-dir/x.wav", rerr));
    EXPECT_NE(rerr.find("/nonexistent-dir/x.wav"), std::string::npos);
    // The clips played here are locals of this test, so the shared mixer is emptied before they
    // go.
    Audio::mixer().StopAll();
}

}  // namespace
}  // namespace tt
