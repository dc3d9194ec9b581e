#include "engine/core/Log.h"

#include <atomic>
#include <cstdio>
#include <mutex>

namespace tt {
namespace {
// Lines come from more than one thread (the window starts its process on a worker); a sink may
// log on to the one before it.
std::recursive_mutex g_mutex;
Log::Sink g_sink;
std::atomic<bool> g_verbose = false;
}

void Log::write(LogLevel level, std::string_view line) {
    std::lock_guard lock(g_mutex);
    if (level == LogLevel::Info && !g_verbose && !g_sink) return;
    if (g_sink) { g_sink(level, line); return; }
    const char* tag = level == LogLevel::Error ? "error: " : level == LogLevel::Warning ? "warning: " : "";
    std::fprintf(stderr, "%s%.*s\n", tag, static_cast<int>(line.size()), line.data());
}

Log::Sink Log::setSink(Sink sink) {
    std::lock_guard lock(g_mutex);
    Sink old = std::move(g_sink);
    g_sink = std::move(sink);
    return old;
}

void Log::setVerbose(bool v) { g_verbose = v; }
bool Log::verbose() { return g_verbose; }

}  // namespace tt
