#pragma once
// The application process: content, settings store, analytics, platform and the world, started
// and ended as the platform would (a scenario's `restart` ends the process and starts a new one
// while the settings store file stays).
#include <cstdint>
#include <future>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/scene/Content.h"

namespace tt {

struct AppOptions {
    bool headless = false;
    bool validate = false;
    bool freshData = false;   // start from an empty data folder (tests)
    bool verbose = false;
    std::string script;
    std::string scene;        // start directly in this scene
    std::string contentDir;   // default: the content folder of the source tree or beside the binary
    std::vector<std::string> contentExtra;  // further folders (--content-extra: the test rooms)
    std::string dataDir;      // default: $XDG_DATA_HOME/tapatune
    std::string eventsOut;    // "-" for standard output
    std::string shotsDir;
    std::string audioOut;     // headless: the mix written to this WAV file
    uint64_t seed = 1;
    int monkeyActions = 0;    // --monkey N: N random actions in each scene (0: no monkey)
    int monkeyShard = 0, monkeyShards = 1;  // --shard K/N
    int monkeyRounds = 1;     // --rounds N: the monkey goes over the scenes N times (a soak run)
    int width = 1280, height = 800;
    bool screenGiven = false;
    // --render-svg IN OUT [WxH] (0 x 0: the picture's own size)
    std::string renderSvgIn, renderSvgOut;
    int renderW = 0, renderH = 0;
    // --contact-sheet OUT [DIR ...]
    std::string contactSheetOut;
    std::vector<std::string> contactSheetDirs;
};

// Parses the command line; returns false (with a message) on a bad one.
bool ParseCommandLine(int argc, char** argv, AppOptions& opt, std::string& message);
std::string DefaultDataDir();
std::string FindContentDir(const std::string& argv0);

class Process {
public:
    explicit Process(AppOptions opt);
    ~Process();

    bool contentOk() const { return contentOk_; }
    Content& content() { return content_; }
    const AppOptions& options() const { return opt_; }
    AppOptions& options() { return opt_; }

    // Starts the process in `scene` (or build index 0). The store is opened by the constructor.
    bool Start(const std::string& scene = "");
    void End();
    bool running() const { return world_ != nullptr; }
    World& world() { return *world_; }
    void Step(float dt);

private:
    AppOptions opt_;
    Content content_;
    bool contentOk_ = false;
    std::unique_ptr<World> world_;
    std::future<void> pictureLibrary_;  // librsvg opening beside the start
};

// Entry points used by main.
int RunValidate(const AppOptions& opt);
int RunHeadless(const AppOptions& opt);
int RunWindowed(const AppOptions& opt);  // backends/sdl
int RunMonkey(const AppOptions& opt);    // backends/headless/Monkey.cpp

}  // namespace tt
