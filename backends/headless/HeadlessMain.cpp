// The headless backend: a fixed 60 Hz clock driven by a scenario script.
#include "app/Application.h"
#include "backends/headless/ScenarioRunner.h"
#include "engine/platform/Platform.h"

namespace tt {

int RunHeadless(const AppOptions& opt) {
    Platform::SetBackend(nullptr);  // the recording form: links, reviews and vibration are logged
    Process process(opt);
    ScenarioRunner runner(process);
    int failures = runner.RunFile(opt.script);
    process.End();
    return failures != 0 ? 1 : 0;
}

}  // namespace tt
