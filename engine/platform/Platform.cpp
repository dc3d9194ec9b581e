/*
 * Routes platform requests to the installed backend, or to the built-in recording one while none
 * is set, and keeps a list of the calls made. Review and vibration requests share one forwarding
 * path that logs exceptions and carries on; links have their own path, because their failure must
 * also reach a listener. Screen size and sleep time-out are plain stored values that involve no
 * backend. Screenshots are drawn by a supplied capturer, after which the folder is trimmed.
 */
#include "engine/platform/Platform.h"

#include <algorithm>
#include <exception>
#include <filesystem>

#include "engine/core/Log.h"
#include "engine/core/Screen.h"

namespace tt {
namespace {

struct State {
    RecordingPlatform recording;
    // Not owned: the caller must keep it alive until another backend or nullptr is set.
    PlatformBackend* backend = nullptr;
    std::vector<Platform::Call> calls;
    int width = -1, height = -1;  // -1: follow Screen
    int sleepTimeout = Platform::kSystemSetting;
    Platform::Capturer capturer;
    std::function<void(const std::string&)> linkFailed;
    std::string dataDir = ".";
};

State& S() {
    static State s;
    return s;
}

// Keeps the newest kMaxScreenshots pictures of the folder (by time written, then by name).
void PruneScreenshots(const std::string& dir) {
    namespace fs = std::filesystem;
    // The error_code overloads keep file system errors from throwing; a folder that cannot be
    // listed yields no entries, and nothing is removed.
    std::error_code ec;
    std::vector<std::pair<fs::file_time_type, fs::path>> shots;
    for (auto it = fs::directory_iterator(dir, ec); !ec && it != fs::directory_iterator(); it.increment(ec))
        if (it->path().extension() == ".png" && it->is_regular_file(ec)) shots.emplace_back(it->last_write_time(ec), it->path());
    // Also protects the unsigned subtraction below from wrapping around.
    if (shots.size() <= Platform::kMaxScreenshots) return;
    // Pairs compare by time first and by path on a tie, which puts the oldest at the front.
    std::sort(shots.begin(), shots.end());
    // With 103 pictures extra is 3, and indices 0 to 2 are removed.
    size_t extra = shots.size() - Platform::kMaxScreenshots;
    for (size_t i = 0; i < extra; ++i) fs::remove(shots[i].second, ec);
    Log::info("platform: ", extra, " older screenshot", extra == 1 ? "" : "s", " removed (the newest ",
              Platform::kMaxScreenshots, " are kept)");
}

// Chosen anew at each call, so a backend change takes effect with the next request.
PlatformBackend& Backend() { return S().backend ? *S().backend : S().recording; }

// A platform call is fire-and-forget for its caller: a backend fault is logged, the flow goes on.
template <class F> void Forward(const char* what, const std::string& arg, F call) {
    // Recorded before the call, so a request whose backend throws is still listed.
    S().calls.push_back({what, arg});
    try {
        call(Backend());
    } catch (const std::exception& e) {
        Log::error("platform: ", what, " failed: ", e.what());
    } catch (...) {
        Log::error("platform: ", what, " failed");
    }
}

}  // namespace

bool RecordingPlatform::OpenURL(const std::string& url) {
    Log::info("platform: open link ", url, browser ? "" : " (no browser)");
    return browser;
}
void RecordingPlatform::RequestReview() { Log::info("platform: review flow requested"); }
void RecordingPlatform::LaunchReview() { Log::info("platform: review flow launched"); }
void RecordingPlatform::Vibrate() { Log::info("platform: vibrate"); }

void Platform::SetBackend(PlatformBackend* b) { S().backend = b; }
RecordingPlatform& Platform::Recording() { return S().recording; }

bool Platform::OpenURL(const std::string& url) {
    bool opened = false;
    try {
        // A returned false and an exception end the same way: opened stays false and the failure
        // report follows.
        opened = Backend().OpenURL(url);
    } catch (const std::exception& e) {
        Log::error("platform: link failed: ", e.what());
    } catch (...) {
        Log::error("platform: link failed");
    }
    if (!opened) {
        ReportLinkFailure(url);
        return false;
    }
    // Added only after success, so one attempt yields either "link" or "link-failed" from here,
    // not both.
    S().calls.push_back({"link", url});
    return true;
}

void Platform::ReportLinkFailure(const std::string& url) {
    // Backends may also call this later, so a link already recorded as "link" can be followed by a
    // "link-failed" entry.
    S().calls.push_back({"link-failed", url});
    Log::warn("platform: could not open ", url);
    // Calling an empty std::function would throw, so an unset listener is skipped.
    if (!S().linkFailed) return;
    try {
        S().linkFailed(url);
    } catch (const std::exception& e) {
        Log::error("platform: link failure listener: ", e.what());
    }
}

void Platform::SetLinkFailureListener(std::function<void(const std::string&)> l) { S().linkFailed = std::move(l); }
void Platform::RequestReview() {
    Forward("review-request", "", [](PlatformBackend& b) { b.RequestReview(); });
}
void Platform::LaunchReview() {
    Forward("review-launch", "", [](PlatformBackend& b) { b.LaunchReview(); });
}
void Platform::Vibrate() {
    Forward("vibrate", "", [](PlatformBackend& b) { b.Vibrate(); });
}

// Width and height fall back separately: after SetScreenSize(800, -1) the width is 800 and the
// height still follows Screen. Zero counts as a set size.
int Platform::ScreenWidth() { return S().width >= 0 ? S().width : Screen::width; }
int Platform::ScreenHeight() { return S().height >= 0 ? S().height : Screen::height; }
void Platform::SetScreenSize(int w, int h) {
    S().width = w;
    S().height = h;
}

int Platform::SleepTimeout() { return S().sleepTimeout; }
void Platform::SetSleepTimeout(int v) {
    // The value is only stored and recorded; whoever applies it has to read SleepTimeout().
    S().sleepTimeout = v;
    S().calls.push_back({"sleep-timeout", std::to_string(v)});
    Log::info("platform: sleep time-out ", v);
}

const std::vector<Platform::Call>& Platform::Calls() { return S().calls; }
void Platform::ClearCalls() { S().calls.clear(); }

void Platform::SetCapturer(Capturer c) { S().capturer = std::move(c); }
void Platform::SetDataDir(const std::string& dir) { S().dataDir = dir; }

std::string Platform::SaveScreenshot(const std::string& fileName) {
    // Only a plain file name: the picture always lands in the screenshots folder.
    if (fileName.empty() || fileName.find('/') != std::string::npos || fileName.find("..") != std::string::npos) {
        Log::error("platform: screenshot name \"", fileName, "\" is not a plain file name");
        return "";
    }
    std::string path = S().dataDir + "/screenshots/" + fileName;
    S().calls.push_back({"screenshot", path});
    bool ok = false;
    try {
        // Without a capturer the && stops early and the result is an ordinary failure.
        ok = S().capturer && S().capturer(path);
    } catch (const std::exception& e) {
        Log::error("platform: screenshot failed: ", e.what());
    }
    if (!ok) Log::warn("platform: no screenshot saved (", path, ")");
    // Trimmed only after a successful save, so a failed capture never costs an older picture.
    if (ok) PruneScreenshots(S().dataDir + "/screenshots");
    return ok ? path : "";
}

}  // namespace tt
