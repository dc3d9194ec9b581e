// The headless backend: a fixed 60 Hz clock driven by a scenario script, sound recorded instead
// of played, and screenshots drawn off screen with the same renderer as the window.
#include <algorithm>
#include <cstdlib>

#include "app/Application.h"
#include "backends/headless/ScenarioRunner.h"
#include "backends/sdl/Screenshot.h"
#include "engine/audio/AudioBackend.h"
#include "engine/audio/Synth.h"
#include "engine/core/Log.h"
#include "engine/platform/Platform.h"

namespace tt {

int RunHeadless(const AppOptions& opt) {
    Platform::SetBackend(nullptr);  // the recording form: links, reviews and vibration are logged
    RecordingAudioBackend audio;
    Audio::SetBackend(&audio);
    // Scripts check what plays and for how long; clip lengths are known without the samples.
    // A recorded run renders every sound, so the file holds what the window would play.
    Synth::Shared().SetRenderingEnabled(!opt.audioOut.empty() || std::getenv("TT_RENDER_AUDIO") != nullptr);
    if (!opt.audioOut.empty()) {
        std::string err;
        if (!audio.RecordTo(opt.audioOut, err)) {
            Log::error("--audio-out: ", err);
            Audio::SetBackend(nullptr);
            return 2;
        }
    }
    int failures;
    {
        Process process(opt);
        ScenarioRunner runner(process);
        runner.screenshot = SaveFrameAsPng;
        failures = runner.RunFile(opt.script);
        process.End();
    }
    std::string err;
    if (!audio.FinishRecording(&err)) {
        Log::error("--audio-out: ", err);
        failures = std::max(failures, 1);
    }
    Audio::SetBackend(nullptr);
    return failures != 0 ? 1 : 0;
}

}  // namespace tt
