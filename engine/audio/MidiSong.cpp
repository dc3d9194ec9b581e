/*
 * Reads the bytes of a MIDI file into one list of channel events timed in seconds, and answers
 * questions about that list. Parse first collects the events of all tracks with their tick, then
 * sorts them together and walks them once, turning ticks into seconds under the tempo in force.
 * NotesOf, ProgramOf and Presets scan the finished list and rely on its time order. When Parse or
 * Load returns false, the song may be empty or partly filled and is not for use.
 */
#include "engine/audio/MidiSong.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>

namespace tt {
namespace {

// A cursor over bytes that stops at end, so a reader made for one track can't run into the next
// chunk. Need must succeed before Be, which doesn't check bounds itself, and pos must not pass
// end, because Need subtracts unsigned values.
struct Reader {
    const std::vector<uint8_t>& b;
    size_t pos = 0, end = 0;
    std::string& error;

    bool Fail(const std::string& what) {
        error = what + " at byte " + std::to_string(pos);
        return false;
    }
    bool Need(size_t n) { return end - pos >= n || Fail("the file ends early"); }
    uint32_t Be(int n) {
        uint32_t v = 0;
        for (int i = 0; i < n; ++i) v = v << 8 | b[pos++];
        return v;
    }
    // Each byte gives seven bits, and its high bit says that another follows: 0x81 0x48 reads as 1
    // * 128 + 72 = 200.
    bool Var(uint32_t& v) {
        v = 0;
        for (int i = 0; i < 4; ++i) {
            if (!Need(1)) return false;
            uint8_t c = b[pos++];
            v = v << 7 | (c & 0x7F);
            if (!(c & 0x80)) return true;
        }
        return Fail("a length longer than four bytes");
    }
};

struct TickEvent {
    uint64_t tick;
    size_t order;
    MidiEvent e;
    uint32_t tempo = 0;  // a tempo change (microseconds per quarter) when set
};

}  // namespace

bool MidiSong::Parse(const std::vector<uint8_t>& bytes, MidiSong& out, std::string& error) {
    out = {};
    Reader r{bytes, 0, bytes.size(), error};
    // 14 bytes are the chunk's id and length (8) plus the three 16-bit header fields (6).
    if (!r.Need(14) || r.Be(4) != 0x4D546864) return r.Fail("not a MIDI file (no MThd header)");
    const uint32_t headerLen = r.Be(4);
    if (headerLen < 6 || !r.Need(headerLen)) return r.Fail("a short MThd header");
    const uint32_t format = r.Be(2), tracks = r.Be(2), division = r.Be(2);
    // A longer header is allowed; the bytes past the known fields are skipped.
    r.pos += headerLen - 6;
    if (format > 1) return r.Fail("MIDI format " + std::to_string(format) + " (only 0 and 1 play)");
    if (division == 0 || (division & 0x8000)) return r.Fail("SMPTE time division (only ticks per quarter note)");

    std::vector<TickEvent> all;
    for (uint32_t t = 0; t < tracks; ++t) {
        if (!r.Need(8)) return false;
        const uint32_t id = r.Be(4), len = r.Be(4);
        if (!r.Need(len)) return false;
        const size_t trackEnd = r.pos + len;
        if (id != 0x4D54726B) {  // an unknown chunk: skip it
            r.pos = trackEnd;
            continue;
        }
        Reader tr{bytes, r.pos, trackEnd, error};
        uint64_t tick = 0;
        uint8_t running = 0;
        while (tr.pos < trackEnd) {
            uint32_t delta;
            if (!tr.Var(delta) || !tr.Need(1)) return false;
            tick += delta;
            uint8_t status = bytes[tr.pos];
            // Running status: a data byte here means the last channel status applies again, and it
            // is not consumed. After 90 3C 40, a delta and then 3E 40 is another note-on, with 3E
            // read as its key below.
            if (status & 0x80) ++tr.pos;
            else if (running) status = running;
            else return tr.Fail("a data byte without a status");
            if (status == 0xFF) {
                if (!tr.Need(1)) return false;
                const uint8_t type = bytes[tr.pos++];
                uint32_t mlen;
                if (!tr.Var(mlen) || !tr.Need(mlen)) return false;
                if (type == 0x51 && mlen == 3) {
                    TickEvent te{tick, all.size(), {}, 0};
                    te.tempo = tr.Be(3);
                    if (te.tempo == 0) return tr.Fail("a tempo of zero");
                    all.push_back(te);
                } else {
                    tr.pos += mlen;
                }
                if (type == 0x2F) break;  // end of track
                continue;
            }
            if (status == 0xF0 || status == 0xF7) {
                uint32_t slen;
                if (!tr.Var(slen) || !tr.Need(slen)) return false;
                tr.pos += slen;
                continue;
            }
            if (status >= 0xF0) return tr.Fail("a system message inside a track");
            running = status;
            const int kind = status & 0xF0;
            // Program change and channel pressure carry one data byte, the other channel messages
            // two.
            const int n = kind == 0xC0 || kind == 0xD0 ? 1 : 2;
            if (!tr.Need(n)) return false;
            MidiEvent e;
            e.status = status;
            // The mask keeps data1 within 0..127, which NotesOf relies on to index its table of
            // 128 keys.
            e.data1 = bytes[tr.pos++] & 0x7F;
            if (n == 2) e.data2 = bytes[tr.pos++] & 0x7F;
            all.push_back({tick, all.size(), e, 0});
        }
        // Continues at the length the chunk declared, whatever follows an early end-of-track
        // event.
        r.pos = trackEnd;
    }

    // Tracks merge by tick; at one tick, tempo first, then note-offs, then the rest in file order.
    auto rank = [](const TickEvent& t) { return t.tempo ? 0 : t.e.noteOff() ? 1 : 2; };
    // When a key is struck again on the tick it is released, the note-off must come first;
    // otherwise NotesOf would close the new note at length 0 and drop it. The sort has to be
    // stable to keep file order among equals.
    std::stable_sort(all.begin(), all.end(), [&](const TickEvent& a, const TickEvent& b) {
        if (a.tick != b.tick) return a.tick < b.tick;
        return rank(a) < rank(b);
    });
    double seconds = 0, perTick = 0.5 / division;  // 120 bpm until a tempo says otherwise
    uint64_t lastTick = 0, lastOff = 0;
    double offTime = 0;
    uint32_t tempo = 500000;
    for (auto& t : all) {
        // The gap before an event is charged at the tempo in force until then, so a tempo change
        // affects only what follows. At 480 ticks per quarter and 600000 microseconds, a tick is
        // 0.00125 s and 960 ticks last 1.2 s.
        seconds += static_cast<double>(t.tick - lastTick) * perTick;
        lastTick = t.tick;
        if (t.tempo) {
            tempo = t.tempo;
            perTick = tempo / 1e6 / division;
            continue;
        }
        t.e.time = seconds;
        out.events.push_back(t.e);
        if (t.e.noteOn()) out.channels |= static_cast<uint16_t>(1u << t.e.channel());
        if (t.e.noteOff() && t.tick >= lastOff) {
            lastOff = t.tick;
            offTime = seconds;
        }
    }
    // Up to the next whole beat (notation tools end a note a tick or two before its beat).
    const uint64_t beatTick = (lastOff + division - 1) / division * division;
    out.end = offTime + static_cast<double>(beatTick - lastOff) * perTick;
    if (out.channels == 0) {
        error = "the file plays no notes";
        return false;
    }
    return true;
}

bool MidiSong::Load(const std::string& path, MidiSong& out, std::string& error) {
    // Binary mode matters: newline translation on some platforms would alter the bytes.
    std::ifstream f(path, std::ios::binary);
    if (!f) {
        error = path + ": cannot be read";
        return false;
    }
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    if (!Parse(bytes, out, error)) {
        error = path + ": " + error;
        return false;
    }
    return true;
}

std::vector<MidiSong::Note> MidiSong::NotesOf(int channel) const {
    std::vector<Note> notes;
    // For each key, the index in notes of the one still sounding, or SIZE_MAX when none is.
    std::vector<size_t> open(128, SIZE_MAX);
    for (auto& e : events) {
        if (e.channel() != channel) continue;
        if (e.noteOn()) {
            // A key struck again before its release takes over the entry, so the next note-off
            // ends the newer note and the earlier one keeps length 0.
            open[e.data1] = notes.size();
            notes.push_back({e.data1, e.data2, e.time, 0});
        } else if (e.noteOff() && open[e.data1] != SIZE_MAX) {
            Note& n = notes[open[e.data1]];
            n.length = e.time - n.start;
            open[e.data1] = SIZE_MAX;
        }
    }
    // Drops the notes that never got an end along with those of no length, so callers can count on
    // a positive length.
    std::erase_if(notes, [](const Note& n) { return n.length <= 0; });
    return notes;
}

int MidiSong::ProgramOf(int channel) const {
    for (auto& e : events)
        if (e.channel() == channel && e.kind() == 0xC0) return e.data1;
    return 0;
}

// Presets come without duplicates, program changes first. With notes on channels 0 and 9 and
// program 40 set on channel 0, the list is melodic 40, melodic 0, then drum kit 0.
std::vector<SoundFontPreset> MidiSong::Presets() const {
    std::vector<SoundFontPreset> out;
    auto add = [&](SoundFontPreset p) {
        if (std::find(out.begin(), out.end(), p) == out.end()) out.push_back(p);
    };
    for (auto& e : events)
        if (e.kind() == 0xC0) add(SoundFontPreset::Of(e.data1, e.channel() == 9));
    for (int c = 0; c < 16; ++c)
        if (channels & (1u << c)) add(SoundFontPreset::Of(0, c == 9));
    return out;
}

}  // namespace tt
