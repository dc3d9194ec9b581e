// The desktop window backend: the real-clock loop over DesktopApp (window, renderer, mouse and
// multi-touch, the sound device and the desktop platform services).
//
// Measuring hooks, all from the environment:
//   TT_REPORT_STARTUP=1          prints "first-frame-ms X" once the first frame is shown (timed
//                                from the process's static initialisation, or from
//                                TT_EXEC_NS, the wall clock in ns just before exec, when given)
//   TT_EXIT_AFTER_FIRST_FRAME=1  quits right after that frame
//   TT_FRAMES=N                  quits after N frames and prints the work per frame (step, draw,
//                                present; not the wait for the next frame) and the resident memory
//   TT_RANDOM_TOUCHES=SEED       taps a random point of the window every 0.4 s (memory under use)
#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "app/Application.h"
#include "backends/sdl/DesktopApp.h"
#include "engine/core/Log.h"

namespace tt {
namespace {

using Clock = std::chrono::steady_clock;

// Start-up is timed from static initialisation, before main and the command line: only the
// dynamic loader's share of the start is missed.
const Clock::time_point kProcessStart = Clock::now();

long residentKb() {
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
    return -1;
}

void reportFrames(std::vector<double>& ms, const DesktopApp::FrameTimes& sum) {
    if (ms.empty()) return;
    double total = 0;
    for (double m : ms) total += m;
    std::sort(ms.begin(), ms.end());
    auto at = [&](double q) { return ms[std::min(ms.size() - 1, static_cast<size_t>(q * ms.size()))]; };
    double n = static_cast<double>(ms.size());
    std::printf("frames %zu frame-ms-mean %.3f frame-ms-median %.3f frame-ms-p95 %.3f frame-ms-max %.3f "
                "(step %.3f draw %.3f present %.3f) rss-kb %ld\n",
                ms.size(), total / n, at(0.5), at(0.95), ms.back(), sum.step / n, sum.draw / n, sum.present / n, residentKb());
    std::fflush(stdout);
}

// A finger at (x, y), 0..1 across the window from the top-left, going down or up.
void fingerAt(DesktopApp& app, Uint32 type, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = 99;
    e.tfinger.fingerId = 1;
    e.tfinger.x = x;
    e.tfinger.y = y;
    e.tfinger.pressure = 1;
    app.HandleEvent(e);
}

bool IsPress(const SDL_Event& e) {
    return e.type == SDL_FINGERDOWN || (e.type == SDL_MOUSEBUTTONDOWN && e.button.which != SDL_TOUCH_MOUSEID);
}

// Waits for events until `due`; a finger or button going down ends the wait at once, and so
// does any event at all when `anyEvent` (a still screen's long wait). Returns whether an event came.
bool waitForFrame(DesktopApp& app, Clock::time_point due, bool anyEvent) {
    bool came = false;
    while (app.running()) {
        auto left = std::chrono::ceil<std::chrono::milliseconds>(due - Clock::now()).count();
        if (left < 1) break;
        SDL_Event e;
        if (!SDL_WaitEventTimeout(&e, static_cast<int>(left))) continue;
        app.HandleEvent(e);
        came = true;
        if (anyEvent || IsPress(e)) break;
    }
    return came;
}

// A screen that stands still: after kStillFrames frames in a row that showed nothing new, the
// loop no longer wakes 60 times a second but waits for the next thing the world has timed
// (World::SecondsUntilDue: a sequence's wait, a delayed call, a tween), an event, or kStillWait,
// whichever comes first; a frame that shows something, or any event, brings back the 60 Hz
// pace. What is looked at every frame (Update hooks, conditions) is seen at least every
// kStillWait, with the time that passed: under the longest frame step (0.1 s), so game time
// keeps up with the clock.
constexpr int kStillFrames = 15;
constexpr auto kFrame = std::chrono::microseconds(16667);
constexpr auto kStillWait = std::chrono::milliseconds(80);

}  // namespace

int RunWindowed(const AppOptions& opt) {
    DesktopApp app;
    if (!app.Open(opt)) return 1;
    const char* framesEnv = std::getenv("TT_FRAMES");
    long framesWanted = framesEnv ? std::strtol(framesEnv, nullptr, 10) : 0;
    std::vector<double> frameMs;
    DesktopApp::FrameTimes partsMs;  // summed over the measured frames
    if (framesWanted > 0) frameMs.reserve(static_cast<size_t>(framesWanted));
    bool firstFrame = true;
    const char* monkey = std::getenv("TT_RANDOM_TOUCHES");
    std::mt19937 random(monkey ? static_cast<unsigned>(std::strtoul(monkey, nullptr, 10)) : 0u);
    auto nextTap = Clock::now();
    float tapX = 0, tapY = 0;
    bool fingerDown = false;
    auto last = Clock::now();
    int stillFrames = 0;  // frames in a row that showed nothing new
    while (app.running()) {
        if (fingerDown) {  // a frame after it went down
            fingerAt(app, SDL_FINGERUP, tapX, tapY);
            fingerDown = false;
        } else if (monkey && Clock::now() >= nextTap) {
            std::uniform_real_distribution<float> across(0.02f, 0.98f);
            tapX = across(random), tapY = across(random);
            fingerAt(app, SDL_FINGERDOWN, tapX, tapY);
            fingerDown = true;
            nextTap = Clock::now() + std::chrono::milliseconds(400);
        }
        app.PumpEvents();
        if (!app.running()) break;
        auto now = Clock::now();
        float dt = std::chrono::duration<float>(now - last).count();
        last = now;
        app.Frame(std::min(dt, 0.1f));
        auto done = Clock::now();
        if (firstFrame) {
            firstFrame = false;
            auto ms = std::chrono::duration<double, std::milli>(done - kProcessStart).count();
            if (const char* exec = std::getenv("TT_EXEC_NS")) {
                auto wall = std::chrono::system_clock::now().time_since_epoch();
                ms = (std::chrono::duration_cast<std::chrono::nanoseconds>(wall).count() - std::strtoll(exec, nullptr, 10)) / 1e6;
            }
            Log::info("first frame drawn ", ms, " ms after start");
            if (std::getenv("TT_REPORT_STARTUP")) {
                std::printf("first-frame-ms %.1f\n", ms);
                std::fflush(stdout);
            }
            if (std::getenv("TT_EXIT_AFTER_FIRST_FRAME")) break;
        } else if (framesWanted > 0) {
            // The first frame builds every texture; steady frames are the ones after it.
            frameMs.push_back(std::chrono::duration<double, std::milli>(done - now).count());
            partsMs.step += app.lastFrameTimes().step;
            partsMs.draw += app.lastFrameTimes().draw;
            partsMs.present += app.lastFrameTimes().present;
            if (static_cast<long>(frameMs.size()) >= framesWanted) {
                reportFrames(frameMs, partsMs);
                break;
            }
        }
        // Wait out the rest of a 60 Hz frame for events instead of spinning (not only without
        // vsync: a renderer may claim vsync and not wait; the software one never does, nor any
        // under Xvfb). A finger or button going down starts the next frame at once, so the
        // sound it starts reaches the mixer without waiting for the frame's turn.
        stillFrames = app.showedChange() ? 0 : stillFrames + 1;
        auto due = now + kFrame;
        bool still = stillFrames >= kStillFrames;
        if (still) {
            double s = std::min(app.process().world().SecondsUntilDue(), 1.0);
            auto timed = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(s));
            due = now + std::clamp<Clock::duration>(timed, kFrame, kStillWait);
            if (monkey) due = std::min(due, std::max(nextTap, now + kFrame));
        }
        if (waitForFrame(app, due, still) && still) stillFrames = 0;
    }
    app.Close();
    return 0;
}

}  // namespace tt
