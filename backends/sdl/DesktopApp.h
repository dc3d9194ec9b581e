#pragma once
// The desktop application, one piece at a time: the window with its renderer and sound device,
// the process, what each SDL event does and what a frame does. RunWindowed drives it from the
// real clock; the window tests drive it with pushed events and fixed frame times.
#include <SDL.h>

#include <cstdint>
#include <future>
#include <memory>
#include <string>
#include <vector>

#include "app/Application.h"
#include "engine/core/Memory.h"
#include "engine/render/DrawList.h"

namespace tt {

class FirstFramePrep;
class SdlRenderer;
class SdlAudio;
class DesktopPlatform;

class DesktopApp {
public:
    DesktopApp();
    ~DesktopApp();
    DesktopApp(const DesktopApp&) = delete;
    DesktopApp& operator=(const DesktopApp&) = delete;

    // Opens the window, its renderer (the software one with TT_SOFTWARE_RENDER=1 or when
    // OpenGL is a software rasterizer) and the desktop platform services, and starts the
    // process in opt.scene (or the first scene of the build list) on a worker meanwhile. False,
    // with the reason on stderr, when any of it fails; what was opened is closed again.
    bool Open(const AppOptions& opt);
    // Opens the sound device and starts the audio loading thread (soundfonts, clips). Left
    // until the first frame is shown; Frame calls it after its Present. Without a device the
    // application runs silent.
    void StartSound();
    void Close();
    bool isOpen() const { return window_ != nullptr; }

    // One SDL event: quit, window size and focus, the mouse as finger 0, touch fingers, keys
    // (Escape: back, F11: full screen, F12: screenshot, arrows: tilt).
    void HandleEvent(const SDL_Event& e);
    // Everything waiting in SDL's queue, through HandleEvent.
    void PumpEvents();

    // One frame: Step, Draw, a screenshot if F12 asked for one, Present.
    void Frame(float dt);
    // How long the parts of the last Frame took, in ms (measurements).
    struct FrameTimes {
        double step = 0, draw = 0, present = 0;
    };
    const FrameTimes& lastFrameTimes() const { return times_; }
    // Whether the last Present showed anything new (false: the picture stood still).
    bool showedChange() const { return showedChange_; }
    // The parts of a frame, for callers that want the picture before it is shown.
    void Step(float dt);
    void Draw();      // builds this frame's draw list and draws what changed (not yet shown)
    void Present();   // shows what Draw changed; nothing when nothing did

    // The drawn frame as ARGB8888 (0xAARRGGBB), drawList().width x height, no padding. Read it
    // between Draw and Present (the software renderer also keeps it after Present). Empty on failure.
    std::vector<uint32_t> ReadPixels() const;
    bool SaveScreenshot(const std::string& path) const;

    bool running() const { return running_; }
    bool vsync() const { return vsync_; }
    bool softwareRendering() const { return software_; }
    bool fullscreen() const { return fullscreen_; }
    const DrawList& drawList() const { return drawList_; }
    Process& process() { return *process_; }
    SDL_Window* window() const { return window_; }
    SDL_Renderer* renderer() const { return renderer_; }
    // The sound device's format as opened; freq 0 when the application runs silent.
    const SDL_AudioSpec& audioSpec() const;
    // The sound device (0 when silent), e.g. to lock out the mixing callback.
    SDL_AudioDeviceID audioDevice() const;

private:
    void fail(const char* what);
    void handleKey(const SDL_Event& e);
    void takeScreenshot();

    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::unique_ptr<SdlRenderer> drawer_;
    std::unique_ptr<FirstFramePrep> firstFramePrep_;  // the drawer's rasters of a scene loading
    std::unique_ptr<DesktopPlatform> platform_;
    std::unique_ptr<SdlAudio> audio_;
    std::unique_ptr<Process> process_;
    std::future<std::unique_ptr<Process>> starting_;  // the process starting beside the window (Open)
    bool sdlStarted_ = false;
    bool running_ = false, software_ = false, vsync_ = false, fullscreen_ = false;
    bool shootRequested_ = false;
    std::string shotsDir_;
    int shotCount_ = 0;
    DrawList drawList_;
    std::vector<SDL_Rect> changed_;  // what the last Draw changed, for Present
    bool showedChange_ = false;
    std::string shownScene_;         // the scene the last Draw showed
    bool enteredScene_ = false;      // and it was new there: Present then drops the last one's textures
    FreedMemoryRelease release_;     // after the frames in between
    std::chrono::steady_clock::time_point nextMemoryReport_{};  // --verbose: what holds the memory, every few seconds
    void reportMemory() const;
    FrameTimes times_;
};

}  // namespace tt
