#pragma once
// Runs a scenario script against the real application at a fixed 60 Hz (see README: scenarios).
#include <functional>
#include <string>
#include <vector>

#include "app/Application.h"
#include "engine/core/Math.h"
#include "engine/core/Value.h"

namespace tt {

class ScenarioRunner {
public:
    explicit ScenarioRunner(Process& process);

    // Saves the current frame as PNG; set by the backend that can draw.
    std::function<bool(const std::string& path)> screenshot;
    // Lines printed as the script runs (failures, notes); default stdout.
    std::function<void(const std::string&)> out;

    // Runs the script text; returns the number of failures. `name` is used in messages.
    int Run(const std::string& text, const std::string& name);
    int RunFile(const std::string& path);  // -1 when the file cannot be read
    // One line, as line `number` of the script `name`; true when it added no failure.
    bool RunLine(const std::string& line, int number);
    int passed() const { return passed_; }
    int failed() const { return failed_; }

    static constexpr float kFrame = 1.0f / 60.0f;
    // Bounds of script numbers: one wait or drag, a finger number, a tilt component.
    static constexpr double kMaxSeconds = 3600;
    static constexpr int kMaxFinger = 9;
    static constexpr double kMaxTilt = 100;

    // Parsing helpers, public for tests.
    // `error` (when given) is set for an unclosed quote or list.
    static std::vector<std::string> Tokenize(const std::string& line, std::string* error = nullptr);
    static Value ParseValue(const std::string& token);

private:
    struct Line {
        int number;
        std::vector<std::string> tok;
    };
    void exec(const Line& l);
    void expect(const Line& l, size_t at, bool negate);
    void fail(const Line& l, const std::string& what);
    void pass() { ++passed_; }
    void check(const Line& l, bool ok, bool negate, const std::string& expected, const std::string& found);
    bool needRunning(const Line& l);
    void frames(int n);
    GameObject* target(const Line& l, const std::string& t, bool needActive);
    GameObject* lookup(const std::string& t, std::string& err);
    bool screenPoint(const Line& l, const std::string& t, Vec2& out);
    // Each reports a usage error on the line and returns false when the token does not fit.
    bool finger(const Line& l, size_t index, int& out);
    bool number(const Line& l, const std::string& tok, double lo, double hi, double& out);
    bool integer(const Line& l, const std::string& tok, long long lo, long long hi, long long& out);
    bool value(const Line& l, const std::string& tok, Value& out);

    Process& p_;
    int passed_ = 0, failed_ = 0;
    std::string name_;
};

}  // namespace tt
