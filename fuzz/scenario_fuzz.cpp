// Fuzz target: scenario script text through the runner's parser and its command checks. The
// process is never started, so no line advances time: each input stays fast.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include "app/Application.h"
#include "backends/headless/ScenarioRunner.h"
#include "engine/core/Log.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static tt::Process* process = [] {
        tt::Log::setSink([](tt::LogLevel, std::string_view) {});
        tt::AppOptions opt;
        opt.dataDir = (std::filesystem::temp_directory_path() / "tt-fuzz-scenario").string();
        opt.freshData = true;
        return new tt::Process(opt);  // lives as long as the fuzzer
    }();
    std::string text(reinterpret_cast<const char*>(data), size);
    tt::ScenarioRunner runner(*process);
    runner.out = [](const std::string&) {};
    int number = 0;
    size_t at = 0;
    while (at <= text.size()) {
        size_t end = text.find('\n', at);
        std::string line = text.substr(at, end == std::string::npos ? std::string::npos : end - at);
        at = end == std::string::npos ? text.size() + 1 : end + 1;
        for (auto& t : tt::ScenarioRunner::Tokenize(line)) tt::ScenarioRunner::ParseValue(t);
        // A start would build a world: the content loader has its own target.
        auto tok = tt::ScenarioRunner::Tokenize(line);
        if (!tok.empty() && (tok[0] == "start" || tok[0] == "restart")) continue;
        runner.RunLine(line, ++number);
    }
    return 0;
}
