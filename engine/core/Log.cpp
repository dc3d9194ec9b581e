#include "engine/core/Log.h"

#include <cstdio>

namespace tt {
namespace {
Log::Sink g_sink;
bool g_verbose = false;
}

void Log::write(LogLevel level, std::string_view line) {
    if (level == LogLevel::Info && !g_verbose && !g_sink) return;
    if (g_sink) { g_sink(level, line); return; }
    const char* tag = level == LogLevel::Error ? "error: " : level == LogLevel::Warning ? "warning: " : "";
    std::fprintf(stderr, "%s%.*s\n", tag, static_cast<int>(line.size()), line.data());
}

Log::Sink Log::setSink(Sink sink) {
    Sink old = std::move(g_sink);
    g_sink = std::move(sink);
    return old;
}

void Log::setVerbose(bool v) { g_verbose = v; }
bool Log::verbose() { return g_verbose; }

}  // namespace tt
