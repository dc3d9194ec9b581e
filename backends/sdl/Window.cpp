// The desktop window backend: SDL2 window and renderer, mouse and multi-touch, the sound device
// and the desktop forms of the platform services.
#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "app/Application.h"
#include "backends/sdl/Png.h"
#include "backends/sdl/SdlRenderer.h"
#include "engine/audio/AudioBackend.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/input/Input.h"
#include "engine/platform/Platform.h"
#include "engine/render/SceneDraw.h"

namespace tt {
namespace {

using Clock = std::chrono::steady_clock;

// The sound device pulls the mix in blocks of 512 frames at 48 kHz (about 11 ms).
class SdlAudio : public AudioBackend {
public:
    void Start(Mixer& mixer) override {
        SDL_AudioSpec want{}, have{};
        want.freq = 48000;
        want.format = AUDIO_F32SYS;
        want.channels = 2;
        want.samples = 512;
        want.callback = [](void* user, Uint8* stream, int len) {
            static_cast<Mixer*>(user)->Mix(reinterpret_cast<float*>(stream), len / static_cast<int>(2 * sizeof(float)));
        };
        want.userdata = &mixer;
        dev_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
        if (!dev_) {
            Log::warn("no sound device (", SDL_GetError(), "); the application runs silent");
            return;
        }
        SDL_PauseAudioDevice(dev_, 0);
    }
    void Stop() override {
        if (dev_) SDL_CloseAudioDevice(dev_);
        dev_ = 0;
    }
    ~SdlAudio() override { Stop(); }

private:
    SDL_AudioDeviceID dev_ = 0;
};

// Links open in the system browser; a review shows a small thank-you card; vibration is logged.
class DesktopPlatform : public PlatformBackend {
public:
    void OpenURL(const std::string& url) override {
        if (SDL_OpenURL(url.c_str()) != 0) Log::warn("could not open ", url, ": ", SDL_GetError());
    }
    void RequestReview() override { Log::info("review requested"); }
    void LaunchReview() override { cardUntil = Clock::now() + std::chrono::milliseconds(2500); }
    void Vibrate() override { Log::info("vibrate"); }
    Clock::time_point cardUntil{};
};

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

bool saveWindowShot(SDL_Renderer* r, int w, int h, const std::string& path) {
    std::vector<uint32_t> px(static_cast<size_t>(w) * h);
    if (SDL_RenderReadPixels(r, nullptr, SDL_PIXELFORMAT_ARGB8888, px.data(), w * 4) != 0) return false;
    std::string err;
    bool ok = SavePngArgb(path, w, h, px.data(), w * 4, &err);
    if (!ok) Log::error("screenshot: ", err);
    return ok;
}

Vec2 fromWindow(int x, int y) { return {static_cast<float>(x), static_cast<float>(Screen::height - y)}; }

}  // namespace

int RunWindowed(const AppOptions& opt) {
    auto t0 = Clock::now();
    const char* display = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    if ((!display || !*display) && (!wayland || !*wayland)) {
        std::fprintf(stderr,
                     "tapatune: no display is available. Run headless instead, e.g.\n"
                     "  tapatune --headless --script content/tour.scn --events-out - --shots out/shots\n");
        return 1;
    }
    // Touches are fingers and the mouse is finger 0; neither should pretend to be the other.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_AUDIO | SDL_INIT_EVENTS) != 0) {
        std::fprintf(stderr, "tapatune: cannot start the window: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Window* win = SDL_CreateWindow("Tapatune", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, opt.width, opt.height,
                                       SDL_WINDOW_RESIZABLE);
    if (!win) {
        std::fprintf(stderr, "tapatune: cannot open a window: %s\n", SDL_GetError());
        SDL_Quit();
        return 1;
    }
    // TT_SOFTWARE_RENDER=1 draws with the software renderer (the same pixels as headless shots).
    bool software = std::getenv("TT_SOFTWARE_RENDER") && std::string(std::getenv("TT_SOFTWARE_RENDER")) == "1";
    SDL_Renderer* ren = software ? nullptr : SDL_CreateRenderer(win, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (!ren) ren = SDL_CreateRenderer(win, -1, SDL_RENDERER_SOFTWARE);
    if (!ren) {
        std::fprintf(stderr, "tapatune: no renderer: %s\n", SDL_GetError());
        SDL_DestroyWindow(win);
        SDL_Quit();
        return 1;
    }
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(ren, &info);
    bool vsync = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
    Log::info("renderer: ", info.name, vsync ? " (vsync)" : "");

    DesktopPlatform platform;
    Platform::SetBackend(&platform);
    SdlAudio audio;
    Audio::SetBackend(&audio);
    {
        SdlRenderer drawer(ren);
        Process process(opt);
        if (!process.Start(opt.scene)) {
            Audio::SetBackend(nullptr);
            Platform::SetBackend(nullptr);
            SDL_DestroyRenderer(ren);
            SDL_DestroyWindow(win);
            SDL_Quit();
            return 1;
        }
        std::string shotsDir = opt.shotsDir.empty() ? process.options().dataDir + "/screenshots" : opt.shotsDir;
        int shotCount = 0;
        bool running = true, fullscreen = false, firstFrame = true;
        auto last = Clock::now();
        DrawList dl;
        while (running) {
            bool shoot = false;
            SDL_Event e;
            while (SDL_PollEvent(&e)) {
                switch (e.type) {
                    case SDL_QUIT: running = false; break;
                    case SDL_WINDOWEVENT:
                        if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                            Screen::width = e.window.data1;
                            Screen::height = e.window.data2;
                            Platform::SetScreenSize(Screen::width, Screen::height);
                        } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                            Input::CancelAll();
                        }
                        break;
                    case SDL_MOUSEBUTTONDOWN:
                        if (e.button.button == SDL_BUTTON_LEFT && e.button.which != SDL_TOUCH_MOUSEID)
                            Input::FingerDown(-1, fromWindow(e.button.x, e.button.y));
                        break;
                    case SDL_MOUSEMOTION:
                        if ((e.motion.state & SDL_BUTTON_LMASK) && e.motion.which != SDL_TOUCH_MOUSEID)
                            Input::FingerMove(-1, fromWindow(e.motion.x, e.motion.y));
                        break;
                    case SDL_MOUSEBUTTONUP:
                        if (e.button.button == SDL_BUTTON_LEFT && e.button.which != SDL_TOUCH_MOUSEID)
                            Input::FingerUp(-1, fromWindow(e.button.x, e.button.y));
                        break;
                    case SDL_FINGERDOWN:
                    case SDL_FINGERMOTION:
                    case SDL_FINGERUP: {
                        Vec2 p{e.tfinger.x * Screen::width, (1 - e.tfinger.y) * Screen::height};
                        int64_t dev = static_cast<int64_t>(e.tfinger.fingerId) * 31 + e.tfinger.touchId;
                        if (e.type == SDL_FINGERDOWN) Input::FingerDown(dev, p);
                        else if (e.type == SDL_FINGERMOTION) Input::FingerMove(dev, p);
                        else Input::FingerUp(dev, p);
                        break;
                    }
                    case SDL_KEYDOWN:
                        switch (e.key.keysym.sym) {
                            case SDLK_ESCAPE: Log::info("back pressed"); break;  // the platform back action
                            case SDLK_F11:
                                fullscreen = !fullscreen;
                                SDL_SetWindowFullscreen(win, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
                                break;
                            case SDLK_F12: shoot = true; break;
                            case SDLK_LEFT: Input::acceleration.x = -0.5f; break;
                            case SDLK_RIGHT: Input::acceleration.x = 0.5f; break;
                            case SDLK_UP: Input::acceleration.y = 0.5f; break;
                            case SDLK_DOWN: Input::acceleration.y = -0.5f; break;
                            default: break;
                        }
                        break;
                    case SDL_KEYUP:
                        // the arrow keys stand in for tilting the device; letting go levels it
                        if (e.key.keysym.sym == SDLK_LEFT || e.key.keysym.sym == SDLK_RIGHT) Input::acceleration.x = 0;
                        if (e.key.keysym.sym == SDLK_UP || e.key.keysym.sym == SDLK_DOWN) Input::acceleration.y = 0;
                        break;
                    default: break;
                }
            }
            auto now = Clock::now();
            float dt = std::chrono::duration<float>(now - last).count();
            last = now;
            process.Step(std::min(dt, 0.1f));
            BuildDrawList(dl);
            if (Clock::now() < platform.cardUntil) appendThankYouCard(dl);
            drawer.Draw(dl);
            if (shoot) {
                std::string path = shotsDir + "/shot-" + std::to_string(++shotCount) + ".png";
                if (saveWindowShot(ren, dl.width, dl.height, path)) Log::warn("screenshot saved to ", path);
            }
            SDL_RenderPresent(ren);
            if (firstFrame) {
                firstFrame = false;
                auto ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
                Log::info("first frame drawn ", ms, " ms after start");
                if (std::getenv("TT_REPORT_STARTUP")) std::printf("first-frame-ms %.1f\n", ms);
                if (std::getenv("TT_EXIT_AFTER_FIRST_FRAME")) running = false;
            }
            if (!vsync) {
                // Without vsync, sleep out the rest of a 60 Hz frame instead of spinning.
                auto spent = Clock::now() - now;
                auto frame = std::chrono::microseconds(16667);
                if (spent < frame) SDL_Delay(static_cast<Uint32>(std::chrono::duration_cast<std::chrono::milliseconds>(frame - spent).count()));
            }
        }
    }
    Audio::SetBackend(nullptr);
    Platform::SetBackend(nullptr);
    SDL_DestroyRenderer(ren);
    SDL_DestroyWindow(win);
    SDL_Quit();
    return 0;
}

}  // namespace tt
