/*
 * Checks the analytics service from the call to log an event through to its three destinations:
 * the events.jsonl file, the in-memory list and an optional copy. Tests log through the static
 * Analytics interface, then read the file back, parse its lines and compare them with what memory
 * holds. The service's state is shared by the whole process, so the fixture resets it around each
 * test and gives each one a folder of its own. Messages the service logs are caught by replacing
 * the log sink for a while.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "engine/core/Log.h"
#include "engine/core/Value.h"
#include "engine/platform/Analytics.h"

namespace fs = std::filesystem;
using tt::Analytics;

namespace {

// A file that cannot be opened gives an empty list, so a missing file shows up as a wrong line
// count.
std::vector<std::string> Lines(const fs::path& p) {
    std::ifstream in(p);
    std::vector<std::string> out;
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

// Reports a bad line without stopping the test; the value is returned either way, and lookups in
// it then fail by themselves.
tt::Value Parse(const std::string& line) {
    tt::JsonError err;
    tt::Value v = tt::ParseJson(line, &err);
    EXPECT_TRUE(v.isObject()) << line << ": " << err.message;
    return v;
}

// A member that is absent or not a string gives a marker text, so the comparison fails with a
// readable message instead of following a null pointer.
std::string Str(const tt::Value& v, const char* key) {
    const tt::Value* m = v.find(key);
    return m && m->isString() ? m->asString() : "<missing>";
}

// Takes over the log sink for its own lifetime and puts the previous one back when it goes out of
// scope. The sink holds a pointer to this object, so it must not be copied or moved while
// installed.
struct LogCapture {
    std::vector<std::pair<tt::LogLevel, std::string>> lines;
    tt::Log::Sink old;
    LogCapture() {
        old = tt::Log::setSink([this](tt::LogLevel l, std::string_view s) { lines.emplace_back(l, s); });
    }
    ~LogCapture() { tt::Log::setSink(old); }
    size_t count(tt::LogLevel l) const {
        return static_cast<size_t>(std::count_if(lines.begin(), lines.end(), [l](auto& p) { return p.first == l; }));
    }
};

class AnalyticsTest : public ::testing::Test {
protected:
    fs::path dir;
    void SetUp() override {
        char tmpl[] = "/tmp/tt-analytics-XXXXXX";
        // mkdtemp replaces the X characters in the array itself, which is why the template is a
        // writable local array and why dir is read from it afterwards.
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
        Analytics::ClearMemory();
        Analytics::SetFailing(false);
        Analytics::SetFrameSource(nullptr);
    }
    void TearDown() override {
        // The file is closed before its folder is removed. Clearing the frame source below matters
        // too, as a test may have installed one that refers to its own local variables.
        Analytics::Close();
        Analytics::ClearMemory();
        Analytics::SetFailing(false);
        Analytics::SetFrameSource(nullptr);
        std::error_code ec;
        // The error-code overload does not throw on a file system error, so failed cleaning up
        // cannot fail the test.
        fs::remove_all(dir, ec);
    }
};

}  // namespace

TEST_F(AnalyticsTest, EventsAreWrittenAsParseableLinesAndKeptInMemory) {
    int64_t frame = 41;
    // The counter is raised before it is returned, so four events get frames 42 to 45. Those
    // numbers also show that the source is asked once per event.
    Analytics::SetFrameSource([&] { return ++frame; });
    Analytics::Open(dir.string());
    Analytics::LogEvent("GAMES_Train_Started");
    Analytics::LogEvent("ActivitySwitched", {{"CategoryName", "Lullabies"}, {"Activity \"Name\"", "line\nbreak\t\\"}});
    Analytics::LogGameData("GameData", "{\"Mode_1_Piano\":{\"Level_2_x\":\"Start\"}}");
    Analytics::LogEvent("bad\xff\xc0utf8", {{"k", "\xed\xa0\x80"}});  // stray bytes must not cost the line
    Analytics::Close();

    auto lines = Lines(dir / "events.jsonl");
    ASSERT_EQ(lines.size(), 4u);
    tt::Value bare = Parse(lines[0]);
    EXPECT_EQ(Str(bare, "service"), "main");
    EXPECT_EQ(Str(bare, "name"), "GAMES_Train_Started");
    ASSERT_NE(bare.find("params"), nullptr);
    // An event without parameters still has a params member, only an empty one.
    EXPECT_EQ(bare.find("params")->size(), 0u);
    EXPECT_EQ(bare.find("frame")->asInt(), 42);

    tt::Value withParams = Parse(lines[1]);
    const tt::Value* params = withParams.find("params");
    ASSERT_NE(params, nullptr);
    EXPECT_EQ(Str(*params, "CategoryName"), "Lullabies");
    EXPECT_EQ(Str(*params, "Activity \"Name\""), "line\nbreak\t\\");
    EXPECT_EQ(params->asObject()[0].first, "CategoryName");  // parameter order is kept

    tt::Value game = Parse(lines[2]);
    EXPECT_EQ(Str(game, "service"), "gamedata");
    EXPECT_EQ(Str(game, "name"), "GameData");
    EXPECT_EQ(Str(game, "json"), "{\"Mode_1_Piano\":{\"Level_2_x\":\"Start\"}}");
    EXPECT_EQ(game.find("frame")->asInt(), 44);

    // Only requires that the line with the stray bytes parses as an object; the replacement text
    // is left open.
    Parse(lines[3]);

    const auto& mem = Analytics::Events();
    ASSERT_EQ(mem.size(), 4u);
    EXPECT_EQ(mem[1].params.size(), 2u);
    EXPECT_EQ(mem[2].json, "{\"Mode_1_Piano\":{\"Level_2_x\":\"Start\"}}");
    EXPECT_EQ(mem[3].name, "bad\xff\xc0utf8");  // memory keeps the text as given
    EXPECT_EQ(mem[3].frame, 45);
}

TEST_F(AnalyticsTest, FileAppendsAcrossSessionsAndClearMemoryOnlyForgetsMemory) {
    Analytics::Open(dir.string());
    Analytics::LogEvent("first");
    Analytics::Close();
    Analytics::Open(dir.string());
    Analytics::LogEvent("second");
    // Clearing between the second and third event separates the two stores: memory then holds one
    // event and the file three.
    Analytics::ClearMemory();
    EXPECT_TRUE(Analytics::Events().empty());
    Analytics::LogEvent("third");
    ASSERT_EQ(Analytics::Events().size(), 1u);
    EXPECT_EQ(Analytics::Events()[0].name, "third");
    auto lines = Lines(dir / "events.jsonl");  // written at once, not on close
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(Str(Parse(lines[2]), "name"), "third");
}

TEST_F(AnalyticsTest, EventsOutGetsACopyOfEachLine) {
    fs::path out = dir / "copy.jsonl";
    // The stale line proves that the copy is started afresh on Open, unlike events.jsonl, which is
    // appended to.
    std::ofstream(out) << "stale line from an earlier run\n";
    Analytics::Open(dir.string(), out.string());
    Analytics::LogEvent("a", {{"k", "v"}});
    Analytics::LogGameData("GameData", "\"x\"");
    EXPECT_EQ(Lines(out), Lines(dir / "events.jsonl"));
    EXPECT_EQ(Lines(out).size(), 2u);

    testing::internal::CaptureStdout();
    // A dash stands for standard output. Capturing begins before Open, so anything extra printed
    // while opening would break the exact comparison below.
    Analytics::Open(dir.string(), "-");
    Analytics::LogEvent("to stdout");
    Analytics::Close();
    std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_EQ(printed, Analytics::ToLine(Analytics::Events().back()) + "\n");
}

TEST_F(AnalyticsTest, UnwritableFileIsLoggedOnceAndMemoryCarriesOn) {
    LogCapture log;
    // Linux does not let folders be created under /proc, whatever the user's rights. The capture
    // is already in place, so it does not matter whether Open or the first event reports the
    // failure.
    Analytics::Open("/proc/tt-no-such-folder");
    Analytics::LogEvent("a");
    Analytics::LogEvent("b");
    EXPECT_EQ(log.count(tt::LogLevel::Error), 1u);
    EXPECT_EQ(Analytics::Events().size(), 2u);
}

TEST_F(AnalyticsTest, FailingServiceRecordsNothing) {
    Analytics::Open(dir.string());
    // Set to true while the service still works, so that the refused attempt to set it to false
    // can be told from a successful one.
    Analytics::SetCrashReporting(true);
    LogCapture log;
    Analytics::SetFailing(true);
    Analytics::LogEvent("a");
    Analytics::LogEvent("b", {{"k", "v"}});
    Analytics::LogGameData("GameData", "{}");
    Analytics::SetCrashReporting(false);
    // Four refused calls give four warnings: three events and the change of crash reporting.
    EXPECT_EQ(log.count(tt::LogLevel::Warning), 4u);
    EXPECT_TRUE(Analytics::Events().empty());
    EXPECT_TRUE(Analytics::CrashReporting());
    Analytics::SetFailing(false);
    Analytics::LogEvent("c");
    // The file holds only "c", so the refused events were not kept back for later either.
    ASSERT_EQ(Lines(dir / "events.jsonl").size(), 1u);
    EXPECT_EQ(Analytics::Events().size(), 1u);
}

TEST_F(AnalyticsTest, MemoryKeepsTheLatestEventsWhileTheFileKeepsAll) {
    Analytics::Open(dir.string());
    const size_t n = Analytics::kMemoryEvents * 3;
    for (size_t i = 0; i < n; ++i) Analytics::LogEvent("e" + std::to_string(i));
    const auto& mem = Analytics::Events();
    // Memory may run over its limit by less than an eighth, so tests must not count on an exact
    // size.
    EXPECT_GE(mem.size(), Analytics::kMemoryEvents);
    EXPECT_LT(mem.size(), Analytics::kMemoryEvents + Analytics::kMemoryEvents / 8);
    EXPECT_EQ(mem.back().name, "e" + std::to_string(n - 1));
    // With n events logged and m kept, the oldest one left must be number n - m. If 300 were
    // logged and 105 kept, that would be e195.
    EXPECT_EQ(mem.front().name, "e" + std::to_string(n - mem.size()));  // the latest, in order
    EXPECT_EQ(Lines(dir / "events.jsonl").size(), n);
}
