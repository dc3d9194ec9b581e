/*
 * Turns MIDI events into separate stereo buffers for up to eight songs at once, all played by one
 * FluidSynth instance. Load builds the synthesizer and must succeed before anything sounds; until
 * then events are dropped and Render yields silence. A song takes a slot with Acquire, feeds its
 * events through Send, and is heard through that slot's pair of buffers after each Render. Pin
 * should come before a song's program changes, so that its samples are already in memory when Send
 * selects them.
 */
#include "engine/audio/SongSynth.h"

#include <algorithm>
#include <filesystem>

#include "engine/audio/FluidSynthLibrary.h"
#include "engine/core/Log.h"

namespace tt {

SongSynth::SongSynth() {
    for (auto& b : buf_) b.assign(kMaxBlock, 0.0f);
}

// The synth goes before the settings it was created from; a non-null synth_ or settings_ implies
// that fl_ is set.
SongSynth::~SongSynth() {
    if (synth_) fl_->delete_fluid_synth(synth_);
    if (settings_) fl_->delete_fluid_settings(settings_);
}

bool SongSynth::Load(const std::string& soundFont, int rate) {
    // Only the path is compared: the same path with another rate keeps the existing synth and its
    // rate. A soundfont that failed to load into a live synth is not tried again, while a missing
    // file is, since synth_ is then still null.
    if (synth_ && path_ == soundFont) return Loaded();
    if (synth_) fl_->delete_fluid_synth(synth_);
    if (settings_) fl_->delete_fluid_settings(settings_);
    synth_ = nullptr;
    settings_ = nullptr;
    sounds_.Clear();
    // From here until a load succeeds Loaded() is false, which turns the other methods into no-ops
    // on the synth.
    sfont_ = -1;
    pinned_.clear();
    path_ = soundFont;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(soundFont, ec)) return false;  // Synth reports it once
    fl_ = FluidSynthLibrary::Open();
    if (!fl_) return false;  // said when it was opened
    settings_ = fl_->new_fluid_settings();
    fl_->fluid_settings_setnum(settings_, "synth.sample-rate", rate);
    fl_->fluid_settings_setnum(settings_, "synth.gain", 0.6);  // a full arrangement sits near a single effect
    // Sixteen channels per slot, then as many that only hold instruments loaded (Pin).
    fl_->fluid_settings_setint(settings_, "synth.midi-channels", 2 * 16 * kSlots);
    // Channel c renders to stereo pair c % groups: with one group per slot, each song is
    // rendered apart from the others.
    fl_->fluid_settings_setint(settings_, "synth.audio-channels", kSlots);
    fl_->fluid_settings_setint(settings_, "synth.audio-groups", kSlots);
    fl_->fluid_settings_setint(settings_, "synth.polyphony", 128);
    // Render passes no effect buffers, so the slots are mixed dry.
    fl_->fluid_settings_setint(settings_, "synth.reverb.active", 0);
    fl_->fluid_settings_setint(settings_, "synth.chorus.active", 0);
    fl_->fluid_settings_setint(settings_, "synth.threadsafe-api", 0);  // the mixer's lock guards it
    fl_->fluid_settings_setint(settings_, "synth.dynamic-sample-loading", 1);
    synth_ = fl_->new_fluid_synth(settings_);
    sfont_ = synth_ ? sounds_.Load(*fl_, settings_, synth_, soundFont) : FLUID_FAILED;
    if (sfont_ < 0) {
        sfont_ = -1;
        return false;
    }
    for (int s = 0; s < kSlots; ++s) ResetSlot(s);
    return true;
}

void SongSynth::ResetSlot(int slot) {
    if (!Loaded()) return;
    for (int c = 0; c < 16; ++c) {
        const int ch = Channel(slot, c);
        fl_->fluid_synth_all_sounds_off(synth_, ch);
        fl_->fluid_synth_cc(synth_, ch, 121, 0);  // reset controllers
        // Set for each channel because FluidSynth's own default makes its channel 9 the drum
        // channel, and here that is slot 1's melodic channel 1 (1 + 8 * 1). Slot 1's drums are on
        // 1 + 8 * 9 = 73.
        fl_->fluid_synth_set_channel_type(synth_, ch, c == 9 ? CHANNEL_TYPE_DRUM : CHANNEL_TYPE_MELODIC);
        const SoundFontPreset p = SoundFontPreset::Of(0, c == 9);
        fl_->fluid_synth_program_select(synth_, ch, sounds_.Sfont(p), p.bank, p.program);
    }
}

// Does no reset itself: Load and Release leave free slots already reset.
int SongSynth::Acquire() {
    for (int s = 0; s < kSlots; ++s)
        if (!used_[s]) {
            used_[s] = true;
            return s;
        }
    return -1;
}

void SongSynth::Release(int slot) {
    // Lets a caller hand back the -1 of a failed Acquire.
    if (slot < 0 || slot >= kSlots) return;
    ResetSlot(slot);
    used_[slot] = false;
}

int SongSynth::SlotsInUse() const { return static_cast<int>(std::count(std::begin(used_), std::end(used_), true)); }

void SongSynth::Send(int slot, const MidiEvent& e) {
    if (!Loaded()) return;
    const int ch = Channel(slot, e.channel());
    switch (e.kind()) {
        case 0x90:
            // In MIDI a note-on with velocity 0 means note-off.
            if (e.data2 > 0) {
                fl_->fluid_synth_noteon(synth_, ch, e.data1, e.data2);
                break;
            }
            [[fallthrough]];
        case 0x80: fl_->fluid_synth_noteoff(synth_, ch, e.data1); break;
        case 0xB0:
            // Bank selects would leave the loaded soundfont's General MIDI set; drums stay drums.
            if (e.data1 != 0 && e.data1 != 32) fl_->fluid_synth_cc(synth_, ch, e.data1, e.data2);
            break;
        case 0xC0: {
            // Pinned when the song was prepared: no loading here, in the audio callback.
            const SoundFontPreset p = SoundFontPreset::Of(e.data1, e.channel() == 9);
            fl_->fluid_synth_program_select(synth_, ch, sounds_.Sfont(p), p.bank, p.program);
            break;
        }
        case 0xD0: fl_->fluid_synth_channel_pressure(synth_, ch, e.data1); break;
        // Two 7-bit halves, low one first: data1 0 and data2 64 give 8192, the centre, meaning no
        // bend.
        case 0xE0: fl_->fluid_synth_pitch_bend(synth_, ch, e.data1 | e.data2 << 7); break;
        default: break;
    }
}

void SongSynth::Pin(SoundFontPreset p) {
    if (!Loaded()) return;
    if (std::find(pinned_.begin(), pinned_.end(), p) != pinned_.end()) return;
    const int sfont = sounds_.Need(p);  // loaded (Send finds it) even when no pin channel is left
    if (sfont < 0 || pinned_.size() >= static_cast<size_t>(16 * kSlots)) return;  // < 0: no such preset
    // Pin channels follow the 128 song channels, so they run from 128 to 255 and never receive
    // notes. The channel index is the preset's place in pinned_, so a failed select leaves the
    // channel for the next preset.
    const int ch = 16 * kSlots + static_cast<int>(pinned_.size());
    if (p.bank == 128) fl_->fluid_synth_set_channel_type(synth_, ch, CHANNEL_TYPE_DRUM);
    if (fl_->fluid_synth_program_select(synth_, ch, sfont, p.bank, p.program) == FLUID_OK) pinned_.push_back(p);
}

void SongSynth::NotesOff(int slot) {
    if (!Loaded()) return;
    for (int c = 0; c < 16; ++c) fl_->fluid_synth_all_notes_off(synth_, Channel(slot, c));
}

void SongSynth::SoundsOff(int slot) {
    if (!Loaded()) return;
    for (int c = 0; c < 16; ++c) fl_->fluid_synth_all_sounds_off(synth_, Channel(slot, c));
}

void SongSynth::Render(int frames) {
    frames = std::clamp(frames, 0, kMaxBlock);
    float* out[kSlots * 2];
    for (int i = 0; i < kSlots * 2; ++i) {
        // fluid_synth_process adds to what the buffers hold, so the last block would sound again
        // without this. Clearing before the Loaded check also gives silence when there is no
        // soundfont.
        std::fill_n(buf_[i].data(), frames, 0.0f);
        out[i] = buf_[i].data();
    }
    if (!Loaded() || frames == 0) return;
    fl_->fluid_synth_process(synth_, frames, 0, nullptr, kSlots * 2, out);
}

// The vector objects plus 16 * 4096 floats, 262144 bytes of samples; the soundfont's own memory is
// not counted.
size_t SongSynth::Bytes() const { return sizeof(buf_) + kSlots * 2 * kMaxBlock * sizeof(float); }

}  // namespace tt
