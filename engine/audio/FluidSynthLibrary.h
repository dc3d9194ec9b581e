#pragma once
// libfluidsynth, opened when a synthesizer first loads instead of linked: the window's first
// frame does not wait for the dynamic loader to bind it and the dozen libraries it brings with it
// (sound starts after that frame anyway, see Audio::Defer). The header gives the types; the
// functions are called through the table.
#include <fluidsynth.h>

#include <string>

namespace tt {

// Every FluidSynth function the engine calls.
#define TT_FLUIDSYNTH_FUNCTIONS(X)                                                                      \
    X(new_fluid_settings) X(delete_fluid_settings) X(fluid_settings_setint) X(fluid_settings_setnum)    \
    X(new_fluid_synth) X(delete_fluid_synth) X(fluid_synth_sfload) X(fluid_set_log_function)            \
    X(fluid_synth_system_reset) X(fluid_synth_all_sounds_off) X(fluid_synth_all_notes_off)              \
    X(fluid_synth_program_select) X(fluid_synth_set_channel_type) X(fluid_synth_noteon)                 \
    X(fluid_synth_noteoff) X(fluid_synth_cc) X(fluid_synth_channel_pressure) X(fluid_synth_pitch_bend)  \
    X(fluid_synth_write_float) X(fluid_synth_process) X(new_fluid_defsfloader) X(fluid_sfloader_set_callbacks)  \
    X(fluid_synth_add_sfloader) X(fluid_synth_get_sfont_by_id) X(fluid_sfont_iteration_start)                 \
    X(fluid_sfont_iteration_next)

struct FluidSynthLibrary {
#define TT_FLUIDSYNTH_MEMBER(name) decltype(&::name) name = nullptr;
    TT_FLUIDSYNTH_FUNCTIONS(TT_FLUIDSYNTH_MEMBER)
#undef TT_FLUIDSYNTH_MEMBER

    // The library, opened on the first call from any thread (FluidSynth's log goes to ours from
    // then on); nullptr when it cannot be, and then `error` (when given) says why, naming it.
    static const FluidSynthLibrary* Open(std::string* error = nullptr);
};

}  // namespace tt
