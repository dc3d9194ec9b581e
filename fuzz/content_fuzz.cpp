// Fuzz target: a scene file's text through the JSON parser, the content loader and the world
// that wakes what it built (every registered component can be named by the input).
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/scene/Content.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool quiet = [] {
        tt::Log::setSink([](tt::LogLevel, std::string_view) {});
        return true;
    }();
    (void)quiet;
    tt::Content content;
    content.AddSceneText("Fuzz", std::string(reinterpret_cast<const char*>(data), size));
    tt::World world;
    world.SetSceneSource(&content);
    if (world.LoadSceneImmediate("Fuzz"))
        for (int i = 0; i < 3; ++i) world.Step(1 / 60.f);
    return 0;
}
