/*
 * Checks the Platform facade through the list of calls it records, first with no backend, then
 * with a fake one, and finally with real files for screenshots. A call goes into the record and,
 * if a backend is set, on to that backend, so the tests compare both lists. Backend, listener,
 * capturer, sleep timeout and record are static state shared by the whole process. That is why
 * tests clear the record before acting and unhook their local objects before returning.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "engine/platform/Platform.h"

using tt::Platform;

namespace {

// Logs what reaches the backend. The URL "nowhere" is the one link it refuses, and a throwing
// Vibrate leaves no entry because the throw comes before the push.
struct FakeBackend : tt::PlatformBackend {
    std::vector<std::string> seen;
    bool throwOnVibrate = false;
    bool OpenURL(const std::string& url) override {
        seen.push_back("url " + url);
        return url != "nowhere";
    }
    void RequestReview() override { seen.push_back("request"); }
    void LaunchReview() override { seen.push_back("launch"); }
    void Vibrate() override {
        if (throwOnVibrate) throw std::runtime_error("no motor");
        seen.push_back("vibrate");
    }
};

// Flattens the record into strings that compare easily: what "link" with arg "a" becomes "link a",
// while an empty arg gives the bare word with no trailing space.
std::vector<std::string> Recorded() {
    std::vector<std::string> out;
    for (auto& c : Platform::Calls()) out.push_back(c.arg.empty() ? c.what : c.what + " " + c.arg);
    return out;
}

}  // namespace

TEST(Platform, EveryCallIsRecordedWhateverTheBackend) {
    Platform::ClearCalls();
    Platform::SetBackend(nullptr);
    Platform::OpenURL("https://example.org/privacy");
    Platform::RequestReview();
    Platform::LaunchReview();
    Platform::Vibrate();
    Platform::SetSleepTimeout(Platform::kNeverSleep);
    EXPECT_EQ(Recorded(), (std::vector<std::string>{"link https://example.org/privacy", "review-request",
                                                     "review-launch", "vibrate", "sleep-timeout -1"}));
    EXPECT_EQ(Platform::SleepTimeout(), -1);

    FakeBackend fake;
    Platform::SetBackend(&fake);
    Platform::ClearCalls();
    Platform::OpenURL("a");
    Platform::RequestReview();
    Platform::LaunchReview();
    fake.throwOnVibrate = true;
    // The record still gains "vibrate" while fake.seen stays at three entries, so recording does
    // not depend on the backend succeeding.
    Platform::Vibrate();  // a backend fault stays inside
    EXPECT_EQ(fake.seen, (std::vector<std::string>{"url a", "request", "launch"}));
    EXPECT_EQ(Recorded(), (std::vector<std::string>{"link a", "review-request", "review-launch", "vibrate"}));

    // Platform holds a plain pointer to this local, so it must be unhooked before the test
    // returns. The next Vibrate proves it: seen stays at 3.
    Platform::SetBackend(nullptr);
    Platform::Vibrate();
    EXPECT_EQ(fake.seen.size(), 3u);
    Platform::ClearCalls();
    EXPECT_TRUE(Platform::Calls().empty());
    // Puts the sleep timeout back for later tests; the clear after it drops the record of this
    // very call.
    Platform::SetSleepTimeout(Platform::kSystemSetting);
    Platform::ClearCalls();
}

TEST(Platform, ScreenSize) {
    Platform::SetScreenSize(2436, 1125);
    EXPECT_EQ(Platform::ScreenWidth(), 2436);
    EXPECT_EQ(Platform::ScreenHeight(), 1125);
}

TEST(Platform, ALinkThatCannotOpenIsRecordedAndHandedToTheListener) {
    std::vector<std::string> told;
    Platform::SetLinkFailureListener([&](const std::string& url) { told.push_back(url); });
    Platform::ClearCalls();
    Platform::SetBackend(nullptr);
    // With no backend set, this flag decides whether OpenURL succeeds.
    Platform::Recording().browser = false;
    EXPECT_FALSE(Platform::OpenURL("https://example.org/a"));
    Platform::Recording().browser = true;
    EXPECT_TRUE(Platform::OpenURL("https://example.org/b"));

    FakeBackend fake;
    Platform::SetBackend(&fake);
    // With a backend set, its return value decides instead, and a false is recorded as
    // "link-failed" rather than "link".
    EXPECT_FALSE(Platform::OpenURL("nowhere"));
    Platform::ReportLinkFailure("https://example.org/late");  // a backend finding out afterwards
    EXPECT_EQ(told, (std::vector<std::string>{"https://example.org/a", "nowhere", "https://example.org/late"}));
    EXPECT_EQ(Recorded(), (std::vector<std::string>{"link-failed https://example.org/a", "link https://example.org/b",
                                                     "link-failed nowhere", "link-failed https://example.org/late"}));
    Platform::SetBackend(nullptr);
    // The listener captured the local vector by reference, so it must not outlive this test.
    Platform::SetLinkFailureListener(nullptr);
    Platform::ClearCalls();
}

TEST(Platform, ScreenshotsFolderKeepsTheNewestPictures) {
    namespace fs = std::filesystem;
    fs::path dir = fs::temp_directory_path() / "tt-shots-cap";
    fs::remove_all(dir);
    fs::create_directories(dir / "screenshots");
    std::ofstream(dir / "screenshots" / "notes.txt") << "not a picture";
    Platform::SetDataDir(dir.string());
    int written = 0;
    // Stands in for the real screen grab: it creates the file at the path SaveScreenshot chose and
    // reports success.
    Platform::SetCapturer([&](const std::string& path) {
        std::ofstream(path) << "png";
        // Each picture a second newer than the one before, whatever the clock's resolution.
        fs::last_write_time(path, fs::file_time_type::clock::now() + std::chrono::seconds(++written));
        return true;
    });
    // Seven above the cap, so photo-0 to photo-6 must go and photo-7 to photo-(n-1) remain,
    // exactly kMaxScreenshots files.
    const size_t n = Platform::kMaxScreenshots + 7;
    for (size_t i = 0; i < n; ++i) ASSERT_NE(Platform::SaveScreenshot("photo-" + std::to_string(i) + ".png"), "");
    size_t pictures = 0;
    for (auto& e : fs::directory_iterator(dir / "screenshots")) pictures += e.path().extension() == ".png";
    EXPECT_EQ(pictures, Platform::kMaxScreenshots);
    EXPECT_FALSE(fs::exists(dir / "screenshots" / "photo-6.png"));  // the oldest went first
    EXPECT_TRUE(fs::exists(dir / "screenshots" / "photo-7.png"));
    EXPECT_TRUE(fs::exists(dir / "screenshots" / ("photo-" + std::to_string(n - 1) + ".png")));
    EXPECT_TRUE(fs::exists(dir / "screenshots" / "notes.txt"));  // only pictures are counted
    // The capturer refers to the local counter, so it is removed before that goes out of scope.
    Platform::SetCapturer(nullptr);
    Platform::ClearCalls();
    fs::remove_all(dir);
}
