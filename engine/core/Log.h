#pragma once
// Plain-line logging to stderr (the platform log). Tests can capture lines.
#include <functional>
#include <sstream>
#include <string>
#include <string_view>

namespace tt {

enum class LogLevel { Info, Warning, Error };

class Log {
public:
    using Sink = std::function<void(LogLevel, std::string_view)>;

    static void write(LogLevel level, std::string_view line);
    // Replaces the sink (nullptr restores stderr). Returns the previous one.
    static Sink setSink(Sink sink);
    // Info lines are dropped unless verbose (warnings and errors always pass).
    static void setVerbose(bool v);
    static bool verbose();

    template <class... A> static void info(const A&... a) { write(LogLevel::Info, join(a...)); }
    template <class... A> static void warn(const A&... a) { write(LogLevel::Warning, join(a...)); }
    template <class... A> static void error(const A&... a) { write(LogLevel::Error, join(a...)); }

    template <class... A> static std::string join(const A&... a) {
        std::ostringstream os;
        (os << ... << a);
        return os.str();
    }
};

}  // namespace tt
