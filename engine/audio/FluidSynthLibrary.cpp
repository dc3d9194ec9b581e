/*
 * Opens libfluidsynth at run time, fills the table of its functions and routes its log into the
 * engine's. Callers go through Open, which does the work once and hands every later caller the
 * same table or the same error.
 */
#include "engine/audio/FluidSynthLibrary.h"

#include "engine/core/Log.h"
#include "engine/core/RuntimeLibrary.h"

namespace tt {
namespace {

// FluidSynth numbers its levels from the most serious up, so this passes panics, errors and
// warnings.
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
    RuntimeLibrary lib(TT_FLUIDSYNTH_SONAME);
#define TT_FLUIDSYNTH_BIND(name) o.lib.name = reinterpret_cast<decltype(o.lib.name)>(lib.symbol(#name));
    TT_FLUIDSYNTH_FUNCTIONS(TT_FLUIDSYNTH_BIND)
#undef TT_FLUIDSYNTH_BIND
    if (!lib.ok()) {
        o.error = lib.error() + "; instrument sounds will be silent (install it with: apt-get install libfluidsynth3)";
        return o;
    }
    for (int level : {FLUID_PANIC, FLUID_ERR, FLUID_WARN, FLUID_INFO, FLUID_DBG})
        o.lib.fluid_set_log_function(level, RouteFluidLog, nullptr);
    return o;
}

}  // namespace

const FluidSynthLibrary* FluidSynthLibrary::Open(std::string* error) {
    // A static local is initialised once even when threads race here; the others wait. A failure
    // is kept too: it is logged once and not retried.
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
