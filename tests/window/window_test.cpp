// The real desktop window under a (virtual) display: SDL events pushed into its queue become
// touch records, clicks reach UI bindings, keys do their desktop jobs, the sound device mixes
// in small blocks, and the software-rendered window shows exactly the off-screen picture.
// ctest runs this binary under xvfb-run with TT_SOFTWARE_RENDER=1 and the dummy sound driver.
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "backends/sdl/DesktopApp.h"
#include "backends/sdl/Png.h"
#include "backends/sdl/SdlRenderer.h"
#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/Synth.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/reflect/Reflect.h"
#include "engine/platform/Platform.h"
#include "engine/render/Camera.h"
#include "engine/ui/Text.h"
#include "engine/ui/UI.h"
#include "tests/unit/golden_png.h"

namespace tt {
namespace {

// XCOMPOSEFILE as this process was started with it, before any window changed it.
const std::string kComposeAtStart = std::getenv("XCOMPOSEFILE") ? std::getenv("XCOMPOSEFILE") : "unset";

// Stands in for an application handler behind a button: counts clicks and plays a note.
class WindowProbe : public Component {
public:
    static const AudioClip* note;
    int hits = 0;
    int voice = 0;
    void Hit() {
        ++hits;
        voice = Audio::Play(note);
    }
    static void Reflect(Reflector<WindowProbe>& r) { r.field("hits", &WindowProbe::hits).op("Hit", &WindowProbe::Hit); }
};
const AudioClip* WindowProbe::note = nullptr;

}  // namespace

TT_COMPONENT(WindowProbe);

namespace {

namespace fs = std::filesystem;

constexpr float kFrame = 1.f / 60.f;
constexpr int kW = 1280, kH = 800;

fs::path OutDir() {
    const char* d = std::getenv("TT_TEST_BINARY_DIR");
    fs::path p = fs::path(d ? d : fs::temp_directory_path().string()) / "window-test";
    fs::create_directories(p);
    return p;
}

// A button in the lower middle of a 640 x 400 window, bound to the probe.
const char* kButtonScene = R"({"objects": [
  {"name": "Main Camera", "tag": "MainCamera", "position": [0, 0, -10],
   "components": [{"type": "Camera", "orthographicSize": 5, "backgroundColor": "#203040"}]},
  {"name": "EventSystem", "components": [{"type": "EventSystem"}]},
  {"name": "Probe", "components": [{"type": "WindowProbe"}]},
  {"name": "Canvas", "components": [{"type": "Canvas"}],
   "children": [
     {"name": "Go", "rect": {"anchorMin": [0.5, 0], "anchorMax": [0.5, 0], "pivot": [0.5, 0],
                             "anchoredPosition": [0, 40], "sizeDelta": [200, 80]},
      "components": [{"type": "Image", "color": "#FF8800"},
                     {"type": "Button", "onClick": [{"target": "Probe", "call": "WindowProbe.Hit"}]}]}]}
]})";

struct WindowTest : ::testing::Test {
    void SetUp() override {
        const char* display = std::getenv("DISPLAY");
        if (!display || !*display) GTEST_SKIP() << "needs a display; ctest runs this under xvfb-run";
        setenv("TT_SOFTWARE_RENDER", "1", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
    }
    void TearDown() override {
        app.Close();
        Log::setSink(nullptr);
    }

    void open(const std::string& scene, int w = kW, int h = kH) {
        AppOptions opt;
        opt.scene = scene;
        opt.width = w;
        opt.height = h;
        opt.dataDir = (OutDir() / "data").string();
        opt.freshData = true;
        opt.shotsDir = (OutDir() / "shots").string();
        ASSERT_TRUE(app.Open(opt)) << "the window did not open on " << scene;
        ASSERT_TRUE(app.softwareRendering());
        // What the window system sends on its own (shown, exposed, focus) is handled first.
        app.PumpEvents();
        app.Frame(kFrame);
    }
    // Starts the tiny button scene in the open window.
    void openButtonScene() {
        ASSERT_NO_FATAL_FAILURE(open("Demo", 640, 400));
        app.process().content().AddSceneText("WindowButton", kButtonScene);
        ASSERT_TRUE(app.process().Start("WindowButton"));
        frame();
    }

    void frame() {
        app.PumpEvents();
        app.Frame(kFrame);
    }

    static void push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }
    // Window pixels, top-left origin, as SDL reports the mouse.
    static void mouseButton(Uint32 type, int x, int y, Uint32 which = 0) {
        SDL_Event e{};
        e.type = type;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.button.clicks = 1;
        e.button.which = which;
        e.button.x = x;
        e.button.y = y;
        push(e);
    }
    static void mouseMove(int x, int y, bool held, Uint32 which = 0) {
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.state = held ? SDL_BUTTON_LMASK : 0;
        e.motion.which = which;
        e.motion.x = x;
        e.motion.y = y;
        push(e);
    }
    // x, y normalised 0..1 across the window from the top-left, as SDL reports fingers.
    static void finger(Uint32 type, SDL_FingerID id, float x, float y, SDL_TouchID device = 7) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.touchId = device;
        e.tfinger.fingerId = id;
        e.tfinger.x = x;
        e.tfinger.y = y;
        e.tfinger.pressure = 1;
        push(e);
    }
    static void key(Uint32 type, SDL_Keycode k) {
        SDL_Event e{};
        e.type = type;
        e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.key.keysym.sym = k;
        e.key.keysym.scancode = SDL_GetScancodeFromKey(k);
        push(e);
    }
    static void click(Vec2 screen) {  // screen pixels from the bottom-left
        int x = static_cast<int>(screen.x), y = Screen::height - static_cast<int>(screen.y);
        mouseButton(SDL_MOUSEBUTTONDOWN, x, y);
        mouseButton(SDL_MOUSEBUTTONUP, x, y);
    }

    static const Touch* touch(int fingerId) {
        for (const Touch& t : Input::touches())
            if (t.fingerId == fingerId) return &t;
        return nullptr;
    }
    static void expectTouch(int fingerId, TouchPhase phase, Vec2 pos, const char* when) {
        const Touch* t = touch(fingerId);
        ASSERT_NE(t, nullptr) << "no finger " << fingerId << " " << when;
        EXPECT_EQ(t->phase, phase) << "finger " << fingerId << " " << when;
        EXPECT_NEAR(t->position.x, pos.x, 0.01) << "finger " << fingerId << " " << when;
        EXPECT_NEAR(t->position.y, pos.y, 0.01) << "finger " << fingerId << " " << when;
    }

    DesktopApp app;
};

// ---- input

TEST_F(WindowTest, MouseIsFingerZeroThroughPressDragRelease) {
    ASSERT_NO_FATAL_FAILURE(openButtonScene());
    mouseMove(10, 10, false);  // hovering is no touch
    frame();
    EXPECT_EQ(Input::touchCount(), 0);

    mouseButton(SDL_MOUSEBUTTONDOWN, 100, 300);
    frame();
    ASSERT_EQ(Input::touchCount(), 1);
    expectTouch(0, TouchPhase::Began, {100, 100}, "after the press");
    EXPECT_TRUE(Input::GetMouseButtonDown(0));

    mouseMove(130, 280, true);
    mouseMove(160, 260, true);  // two motions in one frame: one Moved record, summed
    frame();
    expectTouch(0, TouchPhase::Moved, {160, 140}, "while dragging");
    EXPECT_NEAR(touch(0)->deltaPosition.x, 60, 0.01);
    EXPECT_NEAR(touch(0)->deltaPosition.y, 40, 0.01);

    frame();
    expectTouch(0, TouchPhase::Stationary, {160, 140}, "held still");

    mouseButton(SDL_MOUSEBUTTONUP, 170, 250);
    frame();
    expectTouch(0, TouchPhase::Ended, {170, 150}, "after the release");
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    frame();
    EXPECT_EQ(Input::touchCount(), 0);

    // Mouse events SDL makes up from touches, and other buttons, are not fingers.
    mouseButton(SDL_MOUSEBUTTONDOWN, 50, 50, SDL_TOUCH_MOUSEID);
    SDL_Event right{};
    right.type = SDL_MOUSEBUTTONDOWN;
    right.button.button = SDL_BUTTON_RIGHT;
    right.button.x = right.button.y = 60;
    push(right);
    frame();
    EXPECT_EQ(Input::touchCount(), 0);
}

TEST_F(WindowTest, FingersGetStableIdsAndPhases) {
    ASSERT_NO_FATAL_FAILURE(openButtonScene());
    // SDL finger ids are arbitrary numbers; touch records number fingers from 0 in order of going down.
    finger(SDL_FINGERDOWN, 9001, 0.25f, 0.5f);
    frame();
    expectTouch(0, TouchPhase::Began, {160, 200}, "first finger down");

    finger(SDL_FINGERDOWN, 42, 0.75f, 0.25f);
    frame();
    ASSERT_EQ(Input::touchCount(), 2);
    expectTouch(0, TouchPhase::Stationary, {160, 200}, "second finger down");
    expectTouch(1, TouchPhase::Began, {480, 300}, "second finger down");

    finger(SDL_FINGERMOTION, 42, 0.5f, 0.5f);
    frame();
    expectTouch(0, TouchPhase::Stationary, {160, 200}, "second finger moves");
    expectTouch(1, TouchPhase::Moved, {320, 200}, "second finger moves");

    finger(SDL_FINGERUP, 9001, 0.25f, 0.5f);
    frame();
    expectTouch(0, TouchPhase::Ended, {160, 200}, "first finger lifts");
    expectTouch(1, TouchPhase::Stationary, {320, 200}, "first finger lifts");
    frame();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 1) << "the second finger keeps its id";

    // A new finger takes the lowest free id; the mouse, one more finger, takes the next.
    finger(SDL_FINGERDOWN, 5, 0.1f, 0.9f);
    mouseButton(SDL_MOUSEBUTTONDOWN, 600, 20);
    frame();
    ASSERT_EQ(Input::touchCount(), 3);
    expectTouch(0, TouchPhase::Began, {64, 40}, "third finger down");
    expectTouch(1, TouchPhase::Stationary, {320, 200}, "third finger down");
    expectTouch(2, TouchPhase::Began, {600, 380}, "mouse down with two fingers");

    // Losing the window's focus cancels every finger.
    SDL_Event lost{};
    lost.type = SDL_WINDOWEVENT;
    lost.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    push(lost);
    frame();
    for (int id : {0, 1, 2}) {
        ASSERT_NE(touch(id), nullptr);
        EXPECT_EQ(touch(id)->phase, TouchPhase::Canceled) << "finger " << id;
    }
}

TEST_F(WindowTest, MouseClickReachesTheButtonBinding) {
    ASSERT_NO_FATAL_FAILURE(openButtonScene());
    GameObject* go = World::current().Find("Canvas/Go");
    ASSERT_NE(go, nullptr);
    Vec2 centre;
    ASSERT_TRUE(UI::ScreenPointOf(*go, centre));
    EXPECT_NEAR(centre.x, 320, 0.01);
    EXPECT_NEAR(centre.y, 80, 0.01);
    auto* probe = World::current().Find("Probe")->GetComponent<WindowProbe>();
    ASSERT_NE(probe, nullptr);

    click({centre.x + 90, centre.y + 30});  // inside, near a corner; press and release in one frame
    frame();
    frame();
    EXPECT_EQ(probe->hits, 1);

    click({centre.x + 110, centre.y});  // just outside
    frame();
    frame();
    EXPECT_EQ(probe->hits, 1);

    // Pressed on the button, dragged off and released there: no click.
    mouseButton(SDL_MOUSEBUTTONDOWN, 320, 320);
    frame();
    mouseMove(320, 150, true);
    frame();
    mouseButton(SDL_MOUSEBUTTONUP, 320, 150);
    frame();
    frame();
    EXPECT_EQ(probe->hits, 1);
}

TEST_F(WindowTest, KeysAreBackTiltAndScreenshot) {
    ASSERT_NO_FATAL_FAILURE(openButtonScene());
    std::vector<std::string> lines;
    Log::setSink([&](LogLevel, std::string_view l) { lines.emplace_back(l); });

    key(SDL_KEYDOWN, SDLK_ESCAPE);
    key(SDL_KEYUP, SDLK_ESCAPE);
    frame();
    EXPECT_NE(std::find(lines.begin(), lines.end(), "back pressed"), lines.end());

    struct Case {
        SDL_Keycode key;
        float x, y;
    } cases[] = {{SDLK_LEFT, -0.5f, 0}, {SDLK_RIGHT, 0.5f, 0}, {SDLK_UP, 0, 0.5f}, {SDLK_DOWN, 0, -0.5f}};
    for (const Case& c : cases) {
        key(SDL_KEYDOWN, c.key);
        frame();
        EXPECT_FLOAT_EQ(Input::acceleration.x, c.x) << SDL_GetKeyName(c.key);
        EXPECT_FLOAT_EQ(Input::acceleration.y, c.y) << SDL_GetKeyName(c.key);
        EXPECT_FLOAT_EQ(Input::acceleration.z, -1) << "lying flat, face up";
        key(SDL_KEYUP, c.key);
        frame();
        EXPECT_FLOAT_EQ(Input::acceleration.x, 0) << "released " << SDL_GetKeyName(c.key);
        EXPECT_FLOAT_EQ(Input::acceleration.y, 0) << "released " << SDL_GetKeyName(c.key);
    }

    // F12 saves the frame it is pressed in, as the window shows it.
    fs::path shot = OutDir() / "shots" / "shot-1.png";
    fs::remove(shot);
    key(SDL_KEYDOWN, SDLK_F12);
    frame();
    ASSERT_TRUE(fs::exists(shot)) << shot;
    std::vector<uint32_t> saved = LoadGoldenPng(shot, 640, 400);
    ASSERT_EQ(saved.size(), 640u * 400u) << shot << " is not a readable 640x400 picture";
    std::vector<uint32_t> shown = app.ReadPixels();  // the software window keeps its picture
    ASSERT_EQ(shown.size(), 640u * 400u);
    int differ = 0;
    for (size_t i = 0; i < shown.size(); ++i) differ += saved[i] != shown[i];
    EXPECT_EQ(differ, 0) << "pixels of the screenshot unlike the window";
}

// ---- sound

TEST_F(WindowTest, SoundDeviceMixesSmallBlocksAndANoteStartsInTheNextOne) {
    std::vector<float> samples(2 * 48000, 0.1f);  // a second of quiet hum
    static AudioClip note = AudioClip::FromSamples("window_note", samples);
    WindowProbe::note = &note;
    ASSERT_NO_FATAL_FAILURE(openButtonScene());
    const SDL_AudioSpec& spec = app.audioSpec();
    ASSERT_NE(app.audioDevice(), 0u) << "no sound device opened (SDL_AUDIODRIVER=dummy gives one)";
    EXPECT_EQ(spec.freq, AudioRate()) << "the mixer runs at the device's own rate";
    EXPECT_EQ(spec.channels, 2);
    EXPECT_EQ(spec.format, AUDIO_F32SYS);
    EXPECT_LE(spec.samples, 512);
    const double block = double(spec.samples) / spec.freq;

    Mixer& mixer = Audio::mixer();
    // Nothing plays: the device is paused and its clock stands still.
    double t0 = mixer.Time();
    std::this_thread::sleep_for(std::chrono::milliseconds(40));
    ASSERT_EQ(mixer.Time(), t0) << "the sound device mixes silence";

    GameObject* go = World::current().Find("Canvas/Go");
    Vec2 centre;
    ASSERT_TRUE(UI::ScreenPointOf(*go, centre));
    auto* probe = World::current().Find("Probe")->GetComponent<WindowProbe>();
    ASSERT_NE(probe, nullptr);
    click(centre);
    frame();  // the press
    double before = mixer.Time();
    frame();  // the release: the click plays the note
    double after = mixer.Time();
    ASSERT_EQ(probe->hits, 1);
    ASSERT_GT(probe->voice, 0);
    for (int i = 0; i < 200 && mixer.Time() < after + 3 * block; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    // Lock out the callback so clock and position are read from the same block boundary.
    SDL_LockAudioDevice(app.audioDevice());
    double now = mixer.Time(), pos = mixer.Position(probe->voice);
    SDL_UnlockAudioDevice(app.audioDevice());
    ASSERT_GT(pos, 0) << "the note never started";
    double started = now - pos;  // mixer time of the note's first sample
    EXPECT_GE(started, before - 1e-9) << "started before the frame that saw the click";
    EXPECT_LE(started, after + 1e-9) << "the note waited for a later block than the first after its frame";
}

// Nothing of the sound loads before the first frame is shown: a clip named then waits in the
// loading thread's queue, and a note played then waits, silent, for that thread to make it, and
// sounds from its start once it is there.
TEST_F(WindowTest, SoundLoadsAfterTheFirstFrameAndAnEarlyNoteWaitsForIt) {
    SynthRecipe recipe;
    std::string err;
    ASSERT_TRUE(ParseRecipe(ParseJson(R"({"tone": "sine", "from": "A4", "length": 1})"), recipe, err)) << err;
    static AudioClip early = AudioClip::FromRecipe("window_early", recipe);
    early.Release();
    AppOptions opt;
    opt.scene = "Demo";
    opt.dataDir = (OutDir() / "data").string();
    opt.freshData = true;
    ASSERT_TRUE(app.Open(opt));
    Audio::Prepare(early);
    const int voice = Audio::Play(&early);
    Mixer& mixer = Audio::mixer();
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_FALSE(early.Rendered()) << "made before the first frame";
    EXPECT_TRUE(mixer.IsWaiting(voice));
    EXPECT_EQ(app.audioDevice(), 0u) << "the sound device opened before the first frame";

    frame();
    EXPECT_NE(app.audioDevice(), 0u);
    double started = mixer.Time();  // before the frame that starts the voice
    for (int i = 0; i < 300 && mixer.IsWaiting(voice); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        started = mixer.Time();
        frame();
    }
    ASSERT_FALSE(mixer.IsWaiting(voice)) << "the loading thread never made the clip";
    EXPECT_TRUE(early.Rendered());
    for (int i = 0; i < 200 && mixer.Position(voice) == 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    SDL_LockAudioDevice(app.audioDevice());
    const double pos = mixer.Position(voice), now = mixer.Time();
    SDL_UnlockAudioDevice(app.audioDevice());
    EXPECT_GT(pos, 0) << "the note never sounded";
    EXPECT_LE(pos, now - started + 1e-9) << "it played while it waited";
}

TEST_F(WindowTest, ClosingTheWindowLeavesNothingLoading) {
    SynthRecipe recipe;
    std::string err;
    ASSERT_TRUE(ParseRecipe(ParseJson(R"({"tone": "sine", "from": "A4", "length": 20})"), recipe, err)) << err;
    static std::vector<AudioClip> clips;  // a loading thread left running would still use them
    for (int i = static_cast<int>(clips.size()); i < 12; ++i)
        clips.push_back(AudioClip::FromRecipe("window_closing_" + std::to_string(i), recipe));
    ASSERT_NO_FATAL_FAILURE(open("Demo"));  // its first frame starts the loading thread
    for (const AudioClip& c : clips) {
        c.Release();
        Audio::Prepare(c);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    app.Close();
    std::vector<bool> made;
    for (const AudioClip& c : clips) made.push_back(c.Rendered());
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    for (size_t i = 0; i < clips.size(); ++i)
        EXPECT_EQ(clips[i].Rendered(), made[i]) << clips[i].name << " was still being made after the window closed";
    EXPECT_LT(std::count(made.begin(), made.end(), true), static_cast<long>(clips.size())) << "nothing was left to drop";
}

// ---- pixels

// Renders the frame's draw list off screen and compares it with what the window holds. A window
// has no alpha (it reads back as 0xFF); the colour bytes must be equal, every one of them.
// (That the off-screen picture is opaque too is the golden-image test's business.)
void ExpectWindowMatchesOffscreen(DesktopApp& app, const std::string& name) {
    const DrawList& dl = app.drawList();
    std::vector<uint32_t> window = app.ReadPixels();
    ASSERT_EQ(window.size(), static_cast<size_t>(dl.width) * dl.height) << name;
    OffscreenCanvas canvas(dl.width, dl.height);
    ASSERT_TRUE(canvas.ok());
    canvas.Draw(dl);
    const uint32_t* off = canvas.pixels();
    int differ = 0, translucent = 0;
    size_t first = 0;
    for (size_t i = 0; i < window.size(); ++i) {
        translucent += (window[i] >> 24) != 0xFF;
        if ((window[i] & 0xFFFFFF) != (off[i] & 0xFFFFFF) && differ++ == 0) first = i;
    }
    fs::path dir = OutDir();
    SavePngArgb((dir / (name + "-window.png")).string(), dl.width, dl.height, window.data(), dl.width * 4);
    canvas.SavePng((dir / (name + "-offscreen.png")).string());
    EXPECT_EQ(translucent, 0) << name << ": the window read back pixels that are not opaque";
    EXPECT_EQ(differ, 0) << name << ": " << differ << " pixels differ, the first at (" << first % dl.width << ", "
                         << first / dl.width << "): window " << std::hex << window[first] << " off screen " << off[first]
                         << "; pictures in " << dir;
}

TEST_F(WindowTest, WindowPixelsEqualTheOffscreenRenderOfTheSameFrame) {
    ASSERT_NO_FATAL_FAILURE(open("Demo"));
    for (int i = 0; i < 20; ++i) frame();
    EXPECT_GT(app.drawList().items.size(), 3u) << "the demo scene draws next to nothing";
    app.Step(kFrame);
    app.Draw();
    ExpectWindowMatchesOffscreen(app, "demo-start");
    app.Present();
    ExpectWindowMatchesOffscreen(app, "demo-start-presented");

    // Play with it: clicks on the drum and the button, a finger swiping the tile strip and
    // another touching the star, so particles, sounds and a scrolled mask are in the picture.
    Camera* cam = Camera::main();
    ASSERT_NE(cam, nullptr);
    // The demo's content changes as it grows: an object that is gone is tapped where it was
    // meant to be (the screen centre), since the point here is the picture, not the layout.
    auto screenOf = [&](const char* path) {
        GameObject* go = World::current().Find(path);
        if (!go) return Vec2{Screen::width / 2.f, Screen::height / 2.f};
        Vec2 p;
        if (UI::ScreenPointOf(*go, p)) return p;
        Vec3 s = cam->WorldToScreenPoint(go->position());
        return Vec2{s.x, s.y};
    };
    click(screenOf("Drum"));
    frame();
    frame();
    click(screenOf("Canvas/PlayButton"));
    frame();
    frame();
    Vec2 strip = screenOf("Canvas/Strip");
    auto norm = [](Vec2 p) { return Vec2{p.x / Screen::width, 1 - p.y / Screen::height}; };
    Vec2 a = norm(strip + Vec2{120, 0}), b = norm(screenOf("Star"));
    finger(SDL_FINGERDOWN, 1, a.x, a.y);
    finger(SDL_FINGERDOWN, 2, b.x, b.y);
    frame();
    for (int i = 1; i <= 8; ++i) {
        Vec2 p = norm(strip + Vec2{120.f - 25.f * i, 0});
        finger(SDL_FINGERMOTION, 1, p.x, p.y);
        frame();
    }
    Vec2 last = norm(strip + Vec2{-80, 0});
    finger(SDL_FINGERUP, 1, last.x, last.y);
    finger(SDL_FINGERUP, 2, b.x, b.y);
    for (int i = 0; i < 6; ++i) frame();
    app.Step(kFrame);
    app.Draw();
    ExpectWindowMatchesOffscreen(app, "demo-played");
    app.Present();
}

// The menus' SVG pictures and the rigged mascot (parts turned and scaled every frame) come out
// of the window exactly as the headless runs draw them.
TEST_F(WindowTest, CategoryScreenPicturesEqualTheOffscreenRender) {
    ASSERT_NO_FATAL_FAILURE(open("SelectionScreenWithCards"));
    for (int i = 0; i < 90; ++i) frame();
    app.Step(kFrame);
    app.Draw();
    ExpectWindowMatchesOffscreen(app, "category-screen");
    app.Present();
}

}  // namespace
}  // namespace tt

namespace tt {
namespace {

// ---- links

// xdg-open on a PATH of the test's own: missing altogether, or present but finding no browser.
TEST_F(WindowTest, ALinkTheDesktopCannotOpenShowsItsAddress) {
    ASSERT_NO_FATAL_FAILURE(open("SelectionScreenWithCards", 640, 400));
    const char* oldPath = std::getenv("PATH");
    std::string saved = oldPath ? oldPath : "";
    fs::path bin = OutDir() / "no-browser";
    fs::create_directories(bin);
    auto linkCardShown = [] {
        GameObject* card = World::current().Find("LinkCard");
        return card && card->activeInHierarchy();
    };

    setenv("PATH", bin.c_str(), 1);  // no xdg-open at all: the card at once
    fs::remove(bin / "xdg-open");
    EXPECT_FALSE(Platform::OpenURL("https://example.org/one"));
    EXPECT_TRUE(linkCardShown());
    World::current().Find("LinkCard")->SetActive(false);

    {  // an opener that finds no browser (xdg-open's exit 3): the card once it has ended
        std::FILE* f = std::fopen((bin / "xdg-open").c_str(), "w");
        ASSERT_TRUE(f);
        std::fputs("#!/bin/sh\nexit 3\n", f);
        std::fclose(f);
        fs::permissions(bin / "xdg-open", fs::perms::owner_all);
    }
    EXPECT_TRUE(Platform::OpenURL("https://example.org/two"));
    for (int i = 0; i < 120 && !linkCardShown(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        frame();
    }
    setenv("PATH", saved.c_str(), 1);
    ASSERT_TRUE(linkCardShown());
    auto* text = World::current().Find("LinkCard/Card/Address")->GetComponent<Text>();
    EXPECT_EQ(text->text, "https://example.org/two");
}

// The window names an empty compose table for itself (it takes keys, never text) unless the user
// names one; what it starts, such as the browser for a link, gets the environment as it was.
TEST_F(WindowTest, WhatTheWindowStartsGetsTheComposeTableAsItWas) {
    ASSERT_NO_FATAL_FAILURE(open("SelectionScreenWithCards", 640, 400));
    const char* own = std::getenv("XCOMPOSEFILE");
    ASSERT_TRUE(own);
    if (kComposeAtStart == "unset") EXPECT_STREQ(own, "/dev/null");
    else EXPECT_EQ(own, kComposeAtStart) << "the user's own stays";
    const char* oldPath = std::getenv("PATH");
    std::string saved = oldPath ? oldPath : "";
    fs::path bin = OutDir() / "env-browser", seen = OutDir() / "env-browser.txt";
    fs::create_directories(bin);
    fs::remove(seen);
    {
        std::FILE* f = std::fopen((bin / "xdg-open").c_str(), "w");
        ASSERT_TRUE(f);
        std::fprintf(f, "#!/bin/sh\necho \"${XCOMPOSEFILE-unset}\" > '%s'\n", seen.c_str());
        std::fclose(f);
        fs::permissions(bin / "xdg-open", fs::perms::owner_all);
    }
    setenv("PATH", (bin.string() + ":" + saved).c_str(), 1);
    EXPECT_TRUE(Platform::OpenURL("https://example.org/"));
    setenv("PATH", saved.c_str(), 1);
    std::string line;
    for (int i = 0; i < 200 && line.empty(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        frame();
        std::ifstream in(seen);
        std::getline(in, line);
    }
    EXPECT_EQ(line, kComposeAtStart);
}

}  // namespace
}  // namespace tt
