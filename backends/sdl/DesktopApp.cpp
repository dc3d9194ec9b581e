#include "backends/sdl/DesktopApp.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include <unistd.h>
#ifdef __linux__
#include <spawn.h>
#include <sys/wait.h>
extern char** environ;
#endif

#include "backends/sdl/FirstFramePrep.h"
#include "backends/sdl/Png.h"
#include "backends/sdl/SdlRenderer.h"
#include "engine/audio/AudioBackend.h"
#include "engine/audio/ClipRegistry.h"
#include "engine/audio/Mixer.h"
#include "engine/audio/Synth.h"
#include "engine/core/Log.h"
#include "engine/core/Memory.h"
#include "engine/core/Screen.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/platform/Platform.h"
#include "engine/render/SceneDraw.h"
#include "engine/render/Svg.h"

namespace tt {

using Clock = std::chrono::steady_clock;

// The sound device pulls the mix in blocks of 512 frames, at the rate the system mixes at, so
// the sound server never resamples our stream (the mixer and the synthesizers render at that
// rate). While nothing sounds for a second the device is paused, so silence costs nothing; a
// sound starting wakes it at once.
class SdlAudio : public AudioBackend {
public:
    void Start(Mixer& mixer) override {
        mixer_ = &mixer;
        SDL_AudioSpec preferred{};
        int rate = SDL_GetDefaultAudioInfo(nullptr, &preferred, 0) == 0 && preferred.freq > 0 ? preferred.freq : AudioRate();
        // While something already sounds our rate stays, and the system converts.
        if (!Audio::SetRate(rate)) rate = AudioRate();
        SDL_AudioSpec want{};
        want.freq = rate;
        want.format = AUDIO_F32SYS;
        want.channels = 2;
        want.samples = 512;
        want.callback = [](void* user, Uint8* stream, int len) {
            static_cast<Mixer*>(user)->Mix(reinterpret_cast<float*>(stream), len / static_cast<int>(2 * sizeof(float)));
        };
        want.userdata = &mixer;
        dev_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have_, 0);
        if (!dev_) {
            have_ = {};
            Log::warn("no sound device (", SDL_GetError(), "); the application runs silent");
            return;
        }
        Log::info("sound device: ", have_.freq, " Hz, ", have_.samples, " frames a block");
        paused_ = true;  // until something plays
        idleSince_ = Clock::now();
    }
    void Stop() override {
        if (dev_) SDL_CloseAudioDevice(dev_);
        dev_ = 0;
        have_ = {};
        mixer_ = nullptr;
    }
    ~SdlAudio() override { Stop(); }

    void OnPlay(const std::string&, int, float, bool) override { Wake(); }
    void Update() override {
        if (!dev_ || !mixer_) return;
        if (!mixer_->Idle()) {
            Wake();
            return;
        }
        if (paused_) return;
        const auto now = Clock::now();
        if (!idle_) {
            idle_ = true;
            idleSince_ = now;
        } else if (now - idleSince_ > std::chrono::seconds(1)) {
            SDL_PauseAudioDevice(dev_, 1);
            paused_ = true;
        }
    }

    SDL_AudioDeviceID device() const { return dev_; }
    const SDL_AudioSpec& spec() const { return have_; }

private:
    void Wake() {
        idle_ = false;
        if (!dev_ || !paused_) return;
        SDL_PauseAudioDevice(dev_, 0);
        paused_ = false;
    }
    Mixer* mixer_ = nullptr;
    SDL_AudioDeviceID dev_ = 0;
    SDL_AudioSpec have_{};
    bool paused_ = false, idle_ = false;
    Clock::time_point idleSince_{};
};

namespace {

// Whether this process named the empty compose table for itself (SkipComposeTable).
bool composeSkipped = false;

#ifdef __linux__
// The environment for a program this process starts: as it was before the window changed it.
std::vector<char*> ChildEnvironment() {
    std::vector<char*> env;
    for (char** e = environ; *e; ++e)
        if (!composeSkipped || std::string_view(*e).rfind("XCOMPOSEFILE=", 0) != 0) env.push_back(*e);
    env.push_back(nullptr);
    return env;
}
#endif

}  // namespace

// Links open in the system browser; a review shows a small thank-you card; vibration is logged.
class DesktopPlatform : public PlatformBackend {
public:
    // On Linux the address goes to xdg-open (as an argument, never through a shell), whose exit
    // tells whether a browser took it: a missing opener fails at once, one that finds no browser
    // is reported when it ends (PollOpeners). Elsewhere SDL's answer is all there is.
    bool OpenURL(const std::string& url) override {
#ifdef __linux__
        pid_t pid = 0;
        char* argv[] = {const_cast<char*>("xdg-open"), const_cast<char*>(url.c_str()), nullptr};
        std::vector<char*> env = ChildEnvironment();
        if (posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, env.data()) != 0) return false;
        openers_.emplace_back(pid, url);
        return true;
#else
        if (SDL_OpenURL(url.c_str()) == 0) return true;
        Log::warn("could not open ", url, ": ", SDL_GetError());
        return false;
#endif
    }
    void PollOpeners() {
#ifdef __linux__
        for (size_t i = 0; i < openers_.size();) {
            int status = 0;
            pid_t done = waitpid(openers_[i].first, &status, WNOHANG);
            if (done == 0) {
                ++i;
                continue;
            }
            std::string url = openers_[i].second;
            openers_.erase(openers_.begin() + static_cast<std::ptrdiff_t>(i));
            if (done < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) Platform::ReportLinkFailure(url);
        }
#endif
    }
    void RequestReview() override { Log::info("review requested"); }
    void LaunchReview() override { cardUntil = Clock::now() + std::chrono::milliseconds(2500); }
    void Vibrate() override { Log::info("vibrate"); }
    Clock::time_point cardUntil{};

private:
#ifdef __linux__
    std::vector<std::pair<pid_t, std::string>> openers_;  // xdg-open runs not yet ended
#endif
};

namespace {

void appendThankYouCard(DrawList& dl) {
    float W = static_cast<float>(dl.width), H = static_cast<float>(dl.height);
    DrawItem shade;
    shade.dst = {0, 0, W, H};
    shade.tint = {0, 0, 0, 0.35f};
    dl.items.push_back(shade);
    DrawItem card;
    card.dst = {W * 0.3f, H * 0.35f, W * 0.4f, H * 0.3f};
    card.tint = {1, 0.98f, 0.9f, 1};
    dl.items.push_back(card);
    DrawItem text;
    text.text = "Thank you!";
    text.fontSize = std::round(H * 0.07f);
    text.dst = card.dst;
    text.tint = {0.95f, 0.45f, 0.2f, 1};
    dl.items.push_back(text);
}

Vec2 fromWindow(int x, int y) { return {static_cast<float>(x), static_cast<float>(Screen::height - y)}; }

// The mouse is one more finger (device -1); mice that SDL makes up from touches are ignored,
// the fingers themselves arrive as finger events.
constexpr int64_t kMouseDevice = -1;

int64_t fingerDevice(const SDL_TouchFingerEvent& f) { return static_cast<int64_t>(f.fingerId) * 31 + f.touchId; }

bool envIs(const char* name, const char* value) {
    const char* v = std::getenv(name);
    return v && std::string(v) == value;
}

// The OpenGL driver behind an accelerated renderer, e.g. "llvmpipe (LLVM 15.0.6, 256 bits)";
// empty for a renderer that is not OpenGL.
std::string GlRendererName(SDL_Renderer* renderer) {
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(renderer, &info);
    if (std::string(info.name).rfind("opengl", 0) != 0) return {};
    using GetString = const unsigned char* (*)(unsigned);
    auto get = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    constexpr unsigned kGlRenderer = 0x1F01;
    const unsigned char* name = get ? get(kGlRenderer) : nullptr;
    return name ? reinterpret_cast<const char*>(name) : "";
}

// Whether this machine has a graphics device the process may use (a DRM render node, or
// NVIDIA's own device). Without one, OpenGL can only be a software rasterizer, and loading it
// just to find that out costs tens of MB and a dozen threads that stay.
bool GpuDeviceAvailable() {
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", ec))
        if (entry.path().filename().string().rfind("renderD", 0) == 0 && access(entry.path().c_str(), R_OK | W_OK) == 0)
            return true;
    return access("/dev/nvidia0", R_OK | W_OK) == 0;
}

// Whether `name` is an executable file in one of PATH's folders.
bool OnPath(const char* name) {
    const char* path = std::getenv("PATH");
    for (std::string_view rest = path ? path : ""; !rest.empty();) {
        size_t colon = rest.find(':');
        std::string dir(rest.substr(0, colon));
        rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
        if (!dir.empty() && access((dir + "/" + name).c_str(), X_OK) == 0) return true;
    }
    return false;
}

// SDL's video start looks for the D-Bus session bus; with no address known, libdbus tries the
// user bus's socket ($XDG_RUNTIME_DIR/bus), then forks dbus-launch to find or start one. Where
// neither is there, that fork (of this whole process, while the start-up worker maps libraries)
// only fails, 5–8 ms later: an address no transport takes fails at once instead, the same way.
// Set before any thread starts (setenv is not safe beside other threads' getenv) and kept, so
// what this process runs fails alike.
void SkipHopelessDbusLaunch() {
    const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    if (address && *address) return;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime && *runtime && access((std::string(runtime) + "/bus").c_str(), F_OK) == 0) return;
    if (!OnPath("dbus-launch")) setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 1);
}

// SDL's video start opens an X input method, which reads the locale's compose table (for the
// UTF-8 locales half a megabyte of text, a character at a time: 10 ms of the window's opening).
// This application takes no text, only keys, so compose sequences have nothing to do: unless
// the user names a compose file, the window names an empty one. Set before any thread starts,
// as above; the programs the window starts get the environment as it was (ChildEnvironment).
void SkipComposeTable() {
    if (std::getenv("XCOMPOSEFILE")) return;
    setenv("XCOMPOSEFILE", "/dev/null", 1);
    composeSkipped = true;
}

// Mesa's and others' software rasterizers: slower and hungrier than SDL's own software renderer.
bool IsSoftwareGl(const std::string& name) {
    for (const char* soft : {"llvmpipe", "softpipe", "swrast", "Software Rasterizer", "SWR"})
        if (name.find(soft) != std::string::npos) return true;
    return false;
}

}  // namespace

DesktopApp::DesktopApp() = default;
DesktopApp::~DesktopApp() { Close(); }

void DesktopApp::fail(const char* what) {
    std::fprintf(stderr, "tapatune: %s: %s\n", what, SDL_GetError());
    Close();
}

bool DesktopApp::Open(const AppOptions& opt) {
    Close();
    const char* display = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    if ((!display || !*display) && (!wayland || !*wayland)) {
        std::fprintf(stderr,
                     "tapatune: no display is available. Run headless instead, e.g.\n"
                     "  tapatune --headless --script content/tour.scn --events-out - --shots out/shots\n");
        return false;
    }
    Log::setVerbose(opt.verbose);
    SkipHopelessDbusLaunch();
    SkipComposeTable();
    platform_ = std::make_unique<DesktopPlatform>();
    Platform::SetBackend(platform_.get());
    Audio::Defer();  // soundfonts and clips load after the first frame is shown (StartSound)
    // The process starts on a worker while the window opens here: its content loads, the
    // settings store opens, its first scene is built and woken, and the rasters of the scene's
    // first frame start on the drawer's workers in the order the frame draws them: the frame
    // follows them, copying in what they have made, waiting for what they are making and making
    // itself what none has begun (RasterPrep::Take), so it uploads while they rasterize. Until
    // the process is taken below this thread touches nothing of it (no world, no content, no
    // registry; of the drawer only what Prepare leaves alone, Attach), and the worker touches
    // nothing of SDL's video; Close waits for it.
    drawer_ = std::make_unique<SdlRenderer>();
    starting_ = std::async(std::launch::async, [opt, drawer = drawer_.get()] {
        auto process = std::make_unique<Process>(opt);
        if (!process->Start(opt.scene)) {
            process.reset();
            return process;
        }
        DrawList first;
        BuildDrawList(first);
        drawer->Prepare(first, true);
        return process;
    });
    // Touches are fingers and the mouse is finger 0; neither should pretend to be the other.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    // The sound system starts after the first frame is shown (StartSound).
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        fail("cannot start the window");
        return false;
    }
    sdlStarted_ = true;
    window_ = SDL_CreateWindow("Tapatune", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, opt.width, opt.height,
                               SDL_WINDOW_RESIZABLE);
    if (!window_) {
        fail("cannot open a window");
        return false;
    }
    // TT_SOFTWARE_RENDER=1 draws with the software renderer (the same pixels as headless
    // shots); so does a machine whose OpenGL is itself a software rasterizer (no GPU).
    software_ = envIs("TT_SOFTWARE_RENDER", "1");
    if (!software_ && !GpuDeviceAvailable()) {
        Log::info("no graphics device: drawing with the software renderer");
        software_ = true;
    }
    if (!software_) {
        renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
        std::string gl = renderer_ ? GlRendererName(renderer_) : "";
        if (IsSoftwareGl(gl)) {
            Log::info("OpenGL is a software rasterizer (", gl, "): drawing with the software renderer");
            SDL_DestroyRenderer(renderer_);
            renderer_ = nullptr;
            software_ = true;
        }
    }
    // The software picture goes straight to the window as a plain image; by default SDL would
    // upload it through an OpenGL texture each frame, which without a GPU means a software GL
    // stack costing several ms and about 100 MB.
    if (!renderer_) {
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    }
    if (!renderer_) {
        fail("no renderer");
        return false;
    }
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(renderer_, &info);
    vsync_ = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
    software_ = (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    Log::info("renderer: ", info.name, software_ ? " (software)" : " (accelerated)", vsync_ ? " (vsync)" : "");

    drawer_->Attach(renderer_);
    // The software renderer draws into the window's own surface, which keeps its pixels; an
    // accelerated back buffer does not.
    drawer_->setKeepsPixels(software_);
    // The window's first events (its mapping, exposure, the keyboard's state: about 1 ms of
    // Xlib's) are taken in while the process may still be starting; they wait in SDL's queue
    // for the first frame.
    SDL_PumpEvents();
    process_ = starting_.get();
    if (!process_) {  // its first scene could not be built (logged)
        Close();
        return false;
    }
    firstFramePrep_ = std::make_unique<FirstFramePrep>(*drawer_);
    process_->world().AddSubsystem(firstFramePrep_.get());
    shotsDir_ = opt.shotsDir.empty() ? process_->options().dataDir + "/screenshots" : opt.shotsDir;
    shotCount_ = 0;
    running_ = true;
    return true;
}

void DesktopApp::StartSound() {
    if (audio_ || !sdlStarted_) return;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) Log::warn("no sound system (", SDL_GetError(), "); the application runs silent");
    audio_ = std::make_unique<SdlAudio>();
    Audio::SetBackend(audio_.get());
    Audio::Warm();  // at the device's rate, so nothing is rendered twice
}

void DesktopApp::Close() {
    if (starting_.valid()) starting_.get();  // a process still starting ends here, first
    // Nothing is loaded for a closing window: what is queued is dropped and the clip being made
    // is waited for, so the loading thread (it reads voice files through SDL) is idle before
    // SDL shuts down.
    Audio::ForgetQueuedClips();
    Audio::WaitWarm();
    // The world goes before the drawer and the sound device it may still be using.
    process_.reset();
    firstFramePrep_.reset();
    drawer_.reset();
    if (audio_) {
        Audio::SetBackend(nullptr);
        audio_.reset();
    }
    shownScene_.clear();
    enteredScene_ = false;
    changed_.clear();
    if (platform_) {
        Platform::SetBackend(nullptr);
        platform_.reset();
    }
    if (renderer_) SDL_DestroyRenderer(renderer_);
    renderer_ = nullptr;
    if (window_) SDL_DestroyWindow(window_);
    window_ = nullptr;
    if (sdlStarted_) SDL_Quit();
    sdlStarted_ = false;
    running_ = fullscreen_ = shootRequested_ = false;
}

void DesktopApp::HandleEvent(const SDL_Event& e) {
    switch (e.type) {
        case SDL_QUIT: running_ = false; break;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED && Screen::ValidSize(e.window.data1, e.window.data2)) {
                Screen::width = e.window.data1;
                Screen::height = e.window.data2;
                Platform::SetScreenSize(Screen::width, Screen::height);
                if (drawer_) drawer_->Invalidate();
            } else if (e.window.event == SDL_WINDOWEVENT_EXPOSED) {
                if (drawer_) drawer_->Invalidate();
            } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                Input::CancelAll();
            }
            break;
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.button == SDL_BUTTON_LEFT && e.button.which != SDL_TOUCH_MOUSEID)
                Input::FingerDown(kMouseDevice, fromWindow(e.button.x, e.button.y));
            break;
        case SDL_MOUSEMOTION:
            if ((e.motion.state & SDL_BUTTON_LMASK) && e.motion.which != SDL_TOUCH_MOUSEID)
                Input::FingerMove(kMouseDevice, fromWindow(e.motion.x, e.motion.y));
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.button == SDL_BUTTON_LEFT && e.button.which != SDL_TOUCH_MOUSEID)
                Input::FingerUp(kMouseDevice, fromWindow(e.button.x, e.button.y));
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            Vec2 p{e.tfinger.x * Screen::width, (1 - e.tfinger.y) * Screen::height};
            int64_t dev = fingerDevice(e.tfinger);
            if (e.type == SDL_FINGERDOWN) Input::FingerDown(dev, p);
            else if (e.type == SDL_FINGERMOTION) Input::FingerMove(dev, p);
            else Input::FingerUp(dev, p);
            break;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP: handleKey(e); break;
        default: break;
    }
}

void DesktopApp::handleKey(const SDL_Event& e) {
    SDL_Keycode key = e.key.keysym.sym;
    if (e.type == SDL_KEYUP) {
        // the arrow keys stand in for tilting the device; letting go levels it
        if (key == SDLK_LEFT || key == SDLK_RIGHT) Input::acceleration.x = 0;
        if (key == SDLK_UP || key == SDLK_DOWN) Input::acceleration.y = 0;
        return;
    }
    switch (key) {
        case SDLK_ESCAPE: Log::info("back pressed"); break;  // the platform back action
        case SDLK_F11:
            fullscreen_ = !fullscreen_;
            SDL_SetWindowFullscreen(window_, fullscreen_ ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
            break;
        case SDLK_F12: shootRequested_ = true; break;
        case SDLK_LEFT: Input::acceleration.x = -0.5f; break;
        case SDLK_RIGHT: Input::acceleration.x = 0.5f; break;
        case SDLK_UP: Input::acceleration.y = 0.5f; break;
        case SDLK_DOWN: Input::acceleration.y = -0.5f; break;
        default: break;
    }
}

void DesktopApp::PumpEvents() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) HandleEvent(e);
}

void DesktopApp::Frame(float dt) {
    auto ms = [](Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double, std::milli>(b - a).count(); };
    auto t0 = Clock::now();
    Step(dt);
    auto t1 = Clock::now();
    Draw();
    if (shootRequested_) takeScreenshot();
    auto t2 = Clock::now();
    Present();
    auto t3 = Clock::now();
    StartSound();
    times_ = {ms(t0, t1), ms(t1, t2), ms(t2, t3)};
}

void DesktopApp::Step(float dt) {
    if (platform_) platform_->PollOpeners();
    if (process_) process_->Step(dt);
}

void DesktopApp::Draw() {
    if (!drawer_ || !process_->running()) return;
    BuildDrawList(drawList_);
    if (Clock::now() < platform_->cardUntil) appendThankYouCard(drawList_);
    std::string scene = World::exists() ? World::current().activeScene().name : "";
    if (scene != shownScene_) drawer_->EnterScene(drawList_);
    changed_ = drawer_->DrawChanges(drawList_);
    SDL_RenderFlush(renderer_);  // SDL batches draws until present; run them here, as drawing
    if (scene != shownScene_) {
        Log::info("scene ", scene, " shown");
        enteredScene_ = true;
        shownScene_ = scene;
    }
}

void DesktopApp::Present() {
    showedChange_ = renderer_ && !changed_.empty();
    if (showedChange_) {
        if (software_)
            SDL_UpdateWindowSurfaceRects(window_, changed_.data(), static_cast<int>(changed_.size()));
        else
            SDL_RenderPresent(renderer_);
        changed_.clear();
    }
    // A new scene's first frame drew everything it uses; the rest belonged to the last one (or,
    // for the very first frame, was made ahead for a place the picture did not keep). It goes
    // once the frame is shown.
    const auto now = Clock::now();
    if (enteredScene_ && drawer_) {
        drawer_->ReleaseUnused();
        SvgDocument::ReleaseIdle();
        release_.Now(now);
        enteredScene_ = false;
    }
    release_.Tick(now);
    if (Log::verbose() && now >= nextMemoryReport_) {
        reportMemory();
        nextMemoryReport_ = now + std::chrono::seconds(5);
    }
}

void DesktopApp::reportMemory() const {
    auto mib = [](size_t bytes) {
        char s[16];
        std::snprintf(s, sizeof s, "%.1f", static_cast<double>(bytes) / (1 << 20));
        return std::string(s);
    };
    std::string textures = "none";
    if (drawer_) {
        const SdlRenderer::Stats st = drawer_->stats();
        textures = mib(st.cachedBytes) + " MiB (" + std::to_string(st.cachedTextures) + "; " + mib(st.drawnBytes) +
                   " drawn by the last frame) and backdrop " + mib(st.backdropBytes);
    }
    Log::info("memory: ", HeapReport(), "; textures ", textures, "; clips ", mib(ClipRegistry::Default().Bytes()),
              " MiB; soundfont for clips ", Synth::Shared().Loaded() ? "held" : "not held", ", for songs ",
              Audio::mixer().SongBytes() ? "held" : "not held");
}

std::vector<uint32_t> DesktopApp::ReadPixels() const {
    int w = drawList_.width, h = drawList_.height;
    if (!renderer_ || w <= 0 || h <= 0) return {};
    std::vector<uint32_t> px(static_cast<size_t>(w) * h);
    SDL_Rect all{0, 0, w, h};
    if (SDL_RenderReadPixels(renderer_, &all, SDL_PIXELFORMAT_ARGB8888, px.data(), w * 4) != 0) {
        Log::error("reading the window's pixels: ", SDL_GetError());
        return {};
    }
    return px;
}

bool DesktopApp::SaveScreenshot(const std::string& path) const {
    std::vector<uint32_t> px = ReadPixels();
    if (px.empty()) return false;
    std::string err;
    bool ok = SavePngArgb(path, drawList_.width, drawList_.height, px.data(), drawList_.width * 4, &err);
    if (!ok) Log::error("screenshot: ", err);
    return ok;
}

void DesktopApp::takeScreenshot() {
    shootRequested_ = false;
    std::string path = shotsDir_ + "/shot-" + std::to_string(++shotCount_) + ".png";
    if (SaveScreenshot(path)) Log::warn("screenshot saved to ", path);
}

const SDL_AudioSpec& DesktopApp::audioSpec() const {
    static const SDL_AudioSpec none{};
    return audio_ ? audio_->spec() : none;
}

SDL_AudioDeviceID DesktopApp::audioDevice() const { return audio_ ? audio_->device() : 0; }

}  // namespace tt
