#include "engine/audio/FluidSynthLibrary.h"

#include <dlfcn.h>

#include "engine/core/Log.h"

namespace tt {
namespace {

void RouteFluidLog(int level, const char* message, void*) {
    // FluidSynth's own chatter is not ours to print unless something is wrong.
    if (level <= FLUID_WARN) Log::warn("fluidsynth: ", message);
}

struct Opened {
    FluidSynthLibrary lib;
    std::string error;  // empty when it opened
};

Opened OpenLibrary() {
    Opened o;
    constexpr const char* kName = TT_FLUIDSYNTH_SONAME;
    void* handle = dlopen(kName, RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* why = dlerror();
        o.error = std::string(kName) + " cannot be loaded (" + (why ? why : "not found") +
                  "); instrument sounds will be silent (install it with: apt-get install libfluidsynth3)";
        return o;
    }
    std::string missing;
#define TT_FLUIDSYNTH_BIND(name)                                                   \
    o.lib.name = reinterpret_cast<decltype(o.lib.name)>(dlsym(handle, #name));    \
    if (!o.lib.name) missing += std::string(missing.empty() ? "" : ", ") + #name;
    TT_FLUIDSYNTH_FUNCTIONS(TT_FLUIDSYNTH_BIND)
#undef TT_FLUIDSYNTH_BIND
    if (!missing.empty()) {
        o.error = std::string(kName) + " lacks " + missing + "; instrument sounds will be silent";
        return o;  // the handle stays open: nothing else would open it
    }
    for (int level : {FLUID_PANIC, FLUID_ERR, FLUID_WARN, FLUID_INFO, FLUID_DBG})
        o.lib.fluid_set_log_function(level, RouteFluidLog, nullptr);
    return o;
}

}  // namespace

const FluidSynthLibrary* FluidSynthLibrary::Open(std::string* error) {
    static const Opened opened = [] {
        Opened o = OpenLibrary();
        if (!o.error.empty()) Log::error("audio: ", o.error);
        return o;
    }();
    if (!opened.error.empty()) {
        if (error) *error = opened.error;
        return nullptr;
    }
    return &opened.lib;
}

}  // namespace tt
