#pragma once
// Platform services (browser, in-app review, vibration, screen size, sleep time-out) behind a
// small interface: the desktop backend does the real thing, the recording form only logs.
// Every call is recorded whatever the backend, so tests and scenarios can check it.
#include <functional>
#include <string>
#include <vector>

namespace tt {

class PlatformBackend {
public:
    virtual ~PlatformBackend() = default;
    // False when the address could not be handed to a browser. A backend that learns of a
    // failure only later reports it through Platform::ReportLinkFailure.
    virtual bool OpenURL(const std::string& url) = 0;
    virtual void RequestReview() = 0;  // ask the platform for a review flow
    virtual void LaunchReview() = 0;   // launch the flow obtained by RequestReview
    virtual void Vibrate() = 0;
};

// Logs each call (Log::info) and does nothing else: the headless form.
class RecordingPlatform : public PlatformBackend {
public:
    bool browser = true;  // false: a machine without a browser, where every link fails

    bool OpenURL(const std::string& url) override;
    void RequestReview() override;
    void LaunchReview() override;
    void Vibrate() override;
};

class Platform {
public:
    // Not owned; nullptr restores the recording form.
    static void SetBackend(PlatformBackend* b);
    static RecordingPlatform& Recording();  // the form used while no backend is set
    // True when the link went to the browser ("link"). A link that could not be opened, now or
    // as the backend finds out later, is recorded as "link-failed", logged and handed to the
    // failure listener (the application shows the address to the grown-up).
    static bool OpenURL(const std::string& url);
    static void ReportLinkFailure(const std::string& url);
    static void SetLinkFailureListener(std::function<void(const std::string& url)> listener);
    static void RequestReview();
    static void LaunchReview();
    static void Vibrate();
    // Until set, the screen size is that of the engine's Screen.
    static int ScreenWidth();
    static int ScreenHeight();
    static void SetScreenSize(int w, int h);
    static constexpr int kNeverSleep = -1;
    static constexpr int kSystemSetting = -2;
    static int SleepTimeout();  // starts at kSystemSetting
    static void SetSleepTimeout(int v);

    // Saves the picture on the screen as a PNG in the data folder's screenshots/ and returns its
    // path ("" when it could not be saved). The backend that draws supplies the capturer. The
    // folder keeps the newest kMaxScreenshots pictures: older ones are removed, oldest first.
    static std::string SaveScreenshot(const std::string& fileName);
    static constexpr size_t kMaxScreenshots = 100;
    using Capturer = std::function<bool(const std::string& path)>;
    static void SetCapturer(Capturer c);
    static void SetDataDir(const std::string& dir);

    // what: "link", "link-failed", "review-request", "review-launch", "vibrate", "sleep-timeout", "screenshot"
    struct Call {
        std::string what;
        std::string arg;
    };
    static const std::vector<Call>& Calls();
    static void ClearCalls();
};

}  // namespace tt
