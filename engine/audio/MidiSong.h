#pragma once
// A Standard MIDI File (format 0 or 1) read into one time-ordered list of channel events, with
// the tempo map already applied: times are seconds from the start.
//
// The musical end is the last note's end rounded up to a whole beat: a song written in whole
// bars loops seamlessly there. Sysex and meta events other than tempo are skipped.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/audio/SoundFontSubset.h"

namespace tt {

struct MidiEvent {
    double time = 0;       // seconds
    uint8_t status = 0;    // 0x80..0xEF: kind in the high nibble, channel in the low one
    uint8_t data1 = 0, data2 = 0;

    int channel() const { return status & 0x0F; }
    int kind() const { return status & 0xF0; }
    bool noteOn() const { return kind() == 0x90 && data2 > 0; }
    bool noteOff() const { return kind() == 0x80 || (kind() == 0x90 && data2 == 0); }
};

struct MidiSong {
    std::vector<MidiEvent> events;  // by time; at equal times in file order, note-offs first
    double end = 0;                 // the musical end, seconds (see above)
    uint16_t channels = 0;          // bit per channel that plays notes

    // Parses the bytes of a .mid file. False with the reason (and the byte offset) in error.
    static bool Parse(const std::vector<uint8_t>& bytes, MidiSong& out, std::string& error);
    static bool Load(const std::string& path, MidiSong& out, std::string& error);

    // The notes of one channel in order, as (key, start, length) triples; the melody of a song.
    struct Note {
        int key, velocity;
        double start, length;
    };
    std::vector<Note> NotesOf(int channel) const;
    // The program (0..127) a channel starts with; 0 when the file sets none.
    int ProgramOf(int channel) const;
    // Every preset the song selects: each program change's, and program 0 of each channel that
    // plays notes (what it starts with); channel 10 (9 here) chooses drum kits.
    std::vector<SoundFontPreset> Presets() const;
};

}  // namespace tt
