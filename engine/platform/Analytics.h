#pragma once
// The two analytics services and the embedded sink that stands in for them: every event is kept
// in memory (tests, the scenario runner) and appended as one JSON line to <dataDir>/events.jsonl.
// Only what the caller passes is recorded; no device or personal data is added. Nothing throws.
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace tt {

struct AnalyticsEvent {
    std::string service;  // "main" (named events, optional string parameters) or "gamedata" (name + JSON text)
    std::string name;
    std::vector<std::pair<std::string, std::string>> params;  // main service
    std::string json;                                         // gamedata service
    int64_t frame = 0;  // engine frame when logged (see SetFrameSource)
};

class Analytics {
public:
    // Appends to <dataDir>/events.jsonl ("" keeps events in memory only); eventsOut ("" none,
    // "-" stdout, else a file, started afresh) gets a copy of each line.
    static void Open(const std::string& dataDir, const std::string& eventsOut = "");
    static void Close();

    // main service
    static void LogEvent(const std::string& name);
    static void LogEvent(const std::string& name, const std::vector<std::pair<std::string, std::string>>& params);
    static void SetCrashReporting(bool enabled);
    static bool CrashReporting();

    // second service
    static void LogGameData(const std::string& name, const std::string& json);

    // In-memory log for tests and the scenario runner; it survives Close and Open. It holds the
    // latest kMemoryEvents events (up to an eighth more between trims); the file keeps them all.
    static constexpr size_t kMemoryEvents = 10000;
    static const std::vector<AnalyticsEvent>& Events();
    static void ClearMemory();  // a "mark": forget events logged so far (the file keeps them)
    static void SetFrameSource(std::function<int64_t()> f);
    // Failure injection for tests: while set, each service call logs a warning and records nothing.
    static void SetFailing(bool failing);

    // The JSON line written for an event.
    static std::string ToLine(const AnalyticsEvent& e);
};

}  // namespace tt
