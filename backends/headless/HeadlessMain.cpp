// The headless backend: a fixed 60 Hz clock driven by a scenario script, sound recorded instead
// of played, and screenshots drawn off screen with the same renderer as the window.
#include <cstdlib>

#include "app/Application.h"
#include "backends/headless/ScenarioRunner.h"
#include "backends/sdl/Screenshot.h"
#include "engine/audio/AudioBackend.h"
#include "engine/audio/Synth.h"
#include "engine/platform/Platform.h"

namespace tt {

int RunHeadless(const AppOptions& opt) {
    Platform::SetBackend(nullptr);  // the recording form: links, reviews and vibration are logged
    RecordingAudioBackend audio;
    Audio::SetBackend(&audio);
    // Scripts check what plays and for how long; clip lengths are known without the samples.
    Synth::Shared().SetRenderingEnabled(std::getenv("TT_RENDER_AUDIO") != nullptr);
    int failures;
    {
        Process process(opt);
        ScenarioRunner runner(process);
        runner.screenshot = SaveFrameAsPng;
        failures = runner.RunFile(opt.script);
        process.End();
    }
    Audio::SetBackend(nullptr);
    return failures != 0 ? 1 : 0;
}

}  // namespace tt
