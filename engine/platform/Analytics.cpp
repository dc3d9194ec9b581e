/*
 * Records analytics events in a capped in-memory list and mirrors each as a JSON line to up to two
 * outputs, a file in the data folder and an optional copy. The logging calls fill an event and
 * pass it to Record, which stamps the frame, builds the line, writes it to both sinks and then
 * stores the event. One process-wide state, created on first use, holds the sinks, the list and
 * the switches. Logging works without Open; the events then stay in memory.
 */
#include "engine/platform/Analytics.h"

#include <cstdio>
#include <mutex>

#include "engine/core/Log.h"
#include "engine/core/Value.h"

namespace tt {
namespace {

// One output file; a write fault is reported once, after which the in-memory log carries on.
struct Sink {
    std::FILE* f = nullptr;
    // True only for a stream from fopen, so that close() never closes stdout.
    bool owned = false;
    bool faultLogged = false;
    std::string name;

    void open(const std::string& path, const char* mode) {
        close();
        name = path;
        // A newly opened target may report a fault again.
        faultLogged = false;
        if (path == "-") {
            f = stdout;
            return;
        }
        f = std::fopen(path.c_str(), mode);
        owned = f != nullptr;
        if (!f) fault();
    }
    void write(const std::string& line) {
        if (!f) return;
        // Flushed after each line, so that events already logged have left the stdio buffer if the
        // process dies.
        if (std::fputs(line.c_str(), f) < 0 || std::fputc('\n', f) == EOF || std::fflush(f) != 0) fault();
    }
    void fault() {
        if (!faultLogged) Log::error("analytics: cannot write events to \"", name, "\"; they are kept in memory only");
        faultLogged = true;
    }
    void close() {
        if (owned) std::fclose(f);
        f = nullptr;
        owned = false;
    }
};

struct State {
    std::mutex mu;
    std::vector<AnalyticsEvent> events;
    Sink file, copy;
    std::function<int64_t()> frame;
    bool crashReporting = false;
    bool failing = false;
    ~State() {
        file.close();
        copy.close();
    }
};

State& S() {
    static State s;
    return s;
}

// Takes the lock twice: first to check the failure switch and copy the frame source, then to write
// and store. The mutex is not recursive, so a source that calls back into Analytics would deadlock
// if it ran under the lock.
void Record(AnalyticsEvent e, const char* call) {
    int64_t frame = 0;
    std::function<int64_t()> source;
    {
        std::lock_guard lock(S().mu);
        if (S().failing) {
            Log::warn("analytics: ", call, " \"", e.name, "\" failed; ignored");
            return;
        }
        source = S().frame;
    }
    // Outside the lock: the source belongs to the caller.
    if (source) {
        // A source that throws leaves the frame at 0, and the event is still recorded.
        try {
            frame = source();
        } catch (...) {
        }
    }
    e.frame = frame;
    std::string line = Analytics::ToLine(e);
    State& s = S();
    std::lock_guard lock(s.mu);
    s.file.write(line);
    s.copy.write(line);
    // The event is moved from here, so the line has to be built earlier. At 11250 entries (10000 +
    // 1250) the oldest 1250 are dropped.
    s.events.push_back(std::move(e));
    // Trimmed in batches, so a long session costs no more than one move of the list per batch.
    if (s.events.size() >= Analytics::kMemoryEvents + Analytics::kMemoryEvents / 8)
        s.events.erase(s.events.begin(), s.events.end() - Analytics::kMemoryEvents);
}

}  // namespace

std::string Analytics::ToLine(const AnalyticsEvent& e) {
    // For example, event "start" with level = "2" at frame 7 gives
    // {"service":"main","name":"start","params":{"level":"2"},"frame":7}.
    std::string line = "{\"service\":" + JsonQuote(e.service) + ",\"name\":" + JsonQuote(e.name);
    if (e.service == "gamedata") {
        // The JSON text is written as a quoted string, not nested as an object, so malformed text
        // cannot break the line.
        line += ",\"json\":" + JsonQuote(e.json);
    } else {
        line += ",\"params\":{";
        for (size_t i = 0; i < e.params.size(); ++i)
            line += (i ? "," : "") + JsonQuote(e.params[i].first) + ":" + JsonQuote(e.params[i].second);
        line += "}";
    }
    return line + ",\"frame\":" + std::to_string(e.frame) + "}";
}

void Analytics::Open(const std::string& dataDir, const std::string& eventsOut) {
    State& s = S();
    std::lock_guard lock(s.mu);
    // Both are closed first, so an empty argument leaves that output off instead of keeping the
    // previous one.
    s.file.close();
    s.copy.close();
    // fopen does not create folders: if dataDir is missing, the fault is logged and events stay in
    // memory.
    if (!dataDir.empty()) s.file.open(dataDir + "/events.jsonl", "a");
    if (!eventsOut.empty()) s.copy.open(eventsOut, "w");
}

void Analytics::Close() {
    State& s = S();
    std::lock_guard lock(s.mu);
    s.file.close();
    s.copy.close();
}

void Analytics::LogEvent(const std::string& name) { LogEvent(name, {}); }

void Analytics::LogEvent(const std::string& name, const std::vector<std::pair<std::string, std::string>>& params) {
    AnalyticsEvent e;
    e.service = "main";
    e.name = name;
    e.params = params;
    Record(std::move(e), "event");
}

void Analytics::SetCrashReporting(bool enabled) {
    State& s = S();
    std::lock_guard lock(s.mu);
    if (s.failing) {
        // The previous setting stays in force.
        Log::warn("analytics: crash reporting switch failed; ignored");
        return;
    }
    s.crashReporting = enabled;
    Log::info("analytics: crash reporting ", enabled ? "on" : "off");
}

bool Analytics::CrashReporting() {
    State& s = S();
    std::lock_guard lock(s.mu);
    return s.crashReporting;
}

void Analytics::LogGameData(const std::string& name, const std::string& json) {
    AnalyticsEvent e;
    e.service = "gamedata";
    e.name = name;
    e.json = json;
    Record(std::move(e), "game data");
}

const std::vector<AnalyticsEvent>& Analytics::Events() { return S().events; }

void Analytics::ClearMemory() {
    State& s = S();
    std::lock_guard lock(s.mu);
    s.events.clear();
}

void Analytics::SetFrameSource(std::function<int64_t()> f) {
    State& s = S();
    std::lock_guard lock(s.mu);
    s.frame = std::move(f);
}

void Analytics::SetFailing(bool failing) {
    State& s = S();
    std::lock_guard lock(s.mu);
    s.failing = failing;
}

}  // namespace tt
