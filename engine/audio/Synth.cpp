/*
 * Turns recipe values into stereo audio. ParseRecipe checks a recipe and flattens its nested parts
 * into one list, with times in seconds and gains multiplied out; Render then adds each part into a
 * single interleaved buffer. Tones are computed here directly, while instrument parts go through
 * one FluidSynth synthesizer that is made on first use and kept until it is unloaded or the
 * soundfont path changes. The mutex is held for the whole of an instrument part, since parts share
 * that synthesizer and its channels. The audio rate is shared by the whole process and handed to
 * FluidSynth once, at loading, so it has to be set before then.
 */
#include "engine/audio/Synth.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <numbers>

#include "engine/audio/FluidSynthLibrary.h"
#include "engine/core/Log.h"

namespace tt {
namespace {

// Seconds added after the last note ends, whatever the tempo.
constexpr double kDefaultTail = 0.3;
// In the recipe's own time unit: half a second without a bpm, half a beat with one, which at 120
// bpm is 0.25 seconds.
constexpr double kDefaultNoteLength = 0.5;
constexpr int kDefaultVelocity = 100;
constexpr float kToneLevel = 0.25f;  // a tone at gain 1 sits about as loud as a piano note

// The index is the program number. Names are compared with the output of Normalize, so an entry
// has to be lower case with single underscores or it cannot be matched.
constexpr std::string_view kGmNames[128] = {
    "acoustic_grand_piano", "bright_acoustic_piano", "electric_grand_piano", "honky_tonk_piano",
    "electric_piano_1", "electric_piano_2", "harpsichord", "clavinet",
    "celesta", "glockenspiel", "music_box", "vibraphone",
    "marimba", "xylophone", "tubular_bells", "dulcimer",
    "drawbar_organ", "percussive_organ", "rock_organ", "church_organ",
    "reed_organ", "accordion", "harmonica", "tango_accordion",
    "acoustic_guitar_nylon", "acoustic_guitar_steel", "electric_guitar_jazz", "electric_guitar_clean",
    "electric_guitar_muted", "overdriven_guitar", "distortion_guitar", "guitar_harmonics",
    "acoustic_bass", "electric_bass_finger", "electric_bass_pick", "fretless_bass",
    "slap_bass_1", "slap_bass_2", "synth_bass_1", "synth_bass_2",
    "violin", "viola", "cello", "contrabass",
    "tremolo_strings", "pizzicato_strings", "orchestral_harp", "timpani",
    "string_ensemble_1", "string_ensemble_2", "synth_strings_1", "synth_strings_2",
    "choir_aahs", "voice_oohs", "synth_voice", "orchestra_hit",
    "trumpet", "trombone", "tuba", "muted_trumpet",
    "french_horn", "brass_section", "synth_brass_1", "synth_brass_2",
    "soprano_sax", "alto_sax", "tenor_sax", "baritone_sax",
    "oboe", "english_horn", "bassoon", "clarinet",
    "piccolo", "flute", "recorder", "pan_flute",
    "blown_bottle", "shakuhachi", "whistle", "ocarina",
    "lead_1_square", "lead_2_sawtooth", "lead_3_calliope", "lead_4_chiff",
    "lead_5_charang", "lead_6_voice", "lead_7_fifths", "lead_8_bass_lead",
    "pad_1_new_age", "pad_2_warm", "pad_3_polysynth", "pad_4_choir",
    "pad_5_bowed", "pad_6_metallic", "pad_7_halo", "pad_8_sweep",
    "fx_1_rain", "fx_2_soundtrack", "fx_3_crystal", "fx_4_atmosphere",
    "fx_5_brightness", "fx_6_goblins", "fx_7_echoes", "fx_8_sci_fi",
    "sitar", "banjo", "shamisen", "koto",
    "kalimba", "bagpipe", "fiddle", "shanai",
    "tinkle_bell", "agogo", "steel_drums", "woodblock",
    "taiko_drum", "melodic_tom", "synth_drum", "reverse_cymbal",
    "guitar_fret_noise", "breath_noise", "seashore", "bird_tweet",
    "telephone_ring", "helicopter", "applause", "gunshot",
};

// A further name for a program. With drums set, the program is a kit number in the drum bank
// rather than a melodic instrument.
struct Alias {
    std::string_view name;
    int program;
    bool drums;
};
// The short names content authors reach for first.
constexpr Alias kAliases[] = {
    {"piano", 0, false},        {"electric_piano", 4, false}, {"organ", 16, false},
    {"guitar", 24, false},      {"electric_guitar", 27, false}, {"bass", 32, false},
    {"strings", 48, false},     {"harp", 46, false},          {"choir", 52, false},
    {"horn", 60, false},        {"sax", 65, false},           {"saxophone", 65, false},
    {"drums", 0, true},         {"drum_kit", 0, true},        {"percussion", 0, true},
};

// Reduces a name to lower-case words joined by single underscores: "Lead 1 (square)" becomes
// "lead_1_square". A string without letters or digits gives an empty result.
std::string Normalize(std::string_view s) {
    std::string out;
    bool gap = false;
    for (char c : s) {
        if (std::isalnum(static_cast<unsigned char>(c))) {
            // The underscore is written when the next word starts, not when the gap is seen. Runs
            // of punctuation thus shrink to one, and none is left at either end.
            if (gap && !out.empty()) out += '_';
            out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            gap = false;
        } else {
            gap = true;
        }
    }
    return out;
}

// ---- recipe parsing

struct Inherited {
    double bpm = 0;  // 0: times are seconds
    int velocity = kDefaultVelocity;
    double tail = kDefaultTail;
};

// Descends through a recipe and appends finished parts. Each method that finds a mistake fills in
// error and returns false, and its callers return at once, so the message is about the first
// mistake met. The error string belongs to the caller.
struct Parser {
    std::string& error;

    bool Fail(const std::string& where, const std::string& what) {
        error = (where.empty() ? std::string() : where + ": ") + what;
        return false;
    }
    // Builds the path shown in messages: "parts[1]" and "gain" give "parts[1].gain".
    static std::string At(const std::string& base, std::string_view key) {
        return base.empty() ? std::string(key) : base + "." + std::string(key);
    }

    // Makes a misspelled field an error instead of a setting silently ignored. The value has to be
    // an object already.
    bool CheckKeys(const Value& v, const std::string& where, std::initializer_list<std::string_view> allowed) {
        for (auto& [k, _] : v.asObject())
            if (std::find(allowed.begin(), allowed.end(), k) == allowed.end())
                return Fail(At(where, k), "unknown field");
        return true;
    }

    // A number field with a lower bound; absent leaves out as it was.
    bool Number(const Value& v, std::string_view key, const std::string& where, double& out, double min,
                bool minExclusive = false) {
        const Value* f = v.find(key);
        if (!f) return true;
        if (!f->isNumber()) return Fail(At(where, key), "expected a number, found " + ToJson(*f));
        double d = f->asNumber();
        // NaN passes every comparison with the bound, so finiteness needs its own test.
        if (!std::isfinite(d) || d < min || (minExclusive && d == min))
            return Fail(At(where, key), "must be " + std::string(minExclusive ? "above " : "at least ") +
                                            Value(min).toString() + ", found " + ToJson(*f));
        // Written after all tests have passed, so a rejected value does not disturb the default.
        out = d;
        return true;
    }

    bool Velocity(const Value& v, const std::string& where, int& out) {
        const Value* f = v.find("velocity");
        if (!f) return true;
        // Zero is refused because a MIDI note-on with velocity 0 means note-off.
        if (!f->isNumber() || f->asNumber() < 1 || f->asNumber() > 127)
            return Fail(At(where, "velocity"), "expected 1..127, found " + ToJson(*f));
        // The range was tested before rounding, and rounding cannot leave it: 126.7 becomes 127.
        out = static_cast<int>(std::lround(f->asNumber()));
        return true;
    }

    // Takes a whole number as a MIDI key and a string as a note name. A name that does not parse
    // leaves out at -1, so the value may be used only after true.
    bool Key(const Value& f, const std::string& where, int& out) {
        if (f.isInt() && f.asInt() >= 0 && f.asInt() <= 127) {
            out = static_cast<int>(f.asInt());
            return true;
        }
        if (f.isString() && (out = ParseNoteName(f.asString())) >= 0) return true;
        return Fail(where, "expected a note name like \"C#4\" or a MIDI key 0..127, found " + ToJson(f));
    }

    bool Frequency(const Value& v, std::string_view key, const std::string& where, double& out) {
        const Value* f = v.find(key);
        if (!f) return true;
        // A number is always Hz here, unlike in Key: 69 means 69 Hz, while "A4" means 440 Hz.
        if (f->isNumber() && f->asNumber() > 0) {
            out = f->asNumber();
            return true;
        }
        int k = f->isString() ? ParseNoteName(f->asString()) : -1;
        if (k < 0) return Fail(At(where, key), "expected a frequency in Hz or a note name, found " + ToJson(*f));
        // Equal temperament around key 69 at 440 Hz, doubling every 12 keys: "A5" is key 81 and
        // gives 880 Hz.
        out = 440.0 * std::pow(2.0, (k - 69) / 12.0);
        return true;
    }

    // Handles one recipe object of whichever kind and calls itself for nested ones. The inherited
    // settings are passed by value, so what a group sets reaches its children but not its
    // siblings.
    bool Any(const Value& v, const std::string& where, Inherited in, float gain, std::vector<SynthPart>& out) {
        if (!v.isObject()) return Fail(where, "expected a recipe object, found " + ToJson(v));
        double g = 1;
        if (!Number(v, "gain", where, g, 0)) return false;
        // Gains multiply on the way down: a group at 0.5 holding a part at 0.4 gives 0.2.
        gain *= static_cast<float>(g);
        // Decided before tempo, tail and velocity are read: a tone uses none of them, and Tone
        // rejects them as unknown fields.
        if (v.find("tone")) return Tone(v, where, gain, out);
        if (!Number(v, "bpm", where, in.bpm, 0, true) || !Number(v, "tail", where, in.tail, 0) ||
            !Velocity(v, where, in.velocity))
            return false;
        if (const Value* parts = v.find("parts")) {
            // A group may carry only what its children inherit, so an instrument or a note beside
            // "parts" is an error.
            if (!CheckKeys(v, where, {"parts", "gain", "bpm", "tail", "velocity"})) return false;
            if (!parts->isArray() || parts->size() == 0)
                return Fail(At(where, "parts"), "expected a list of recipes");
            // Children append to the same list, so nesting is gone from the result. The index goes
            // into the path, as in "parts[0].parts[2]".
            for (size_t i = 0; i < parts->size(); ++i)
                if (!Any((*parts)[i], At(where, "parts") + "[" + std::to_string(i) + "]", in, gain, out))
                    return false;
            return true;
        }
        return Notes(v, where, in, gain, out);
    }

    bool Notes(const Value& v, const std::string& where, const Inherited& in, float gain, std::vector<SynthPart>& out) {
        if (!CheckKeys(v, where, {"instrument", "channel", "velocity", "notes", "note", "start", "length", "tail",
                                  "gain", "bpm"}))
            return false;
        SynthPart p;
        p.gain = gain;
        const Value* inst = v.find("instrument");
        if (const Value* ch = v.find("channel")) {
            if (!ch->isInt() || ch->asInt() < 0 || ch->asInt() > 15)
                return Fail(At(where, "channel"), "expected 0..15, found " + ToJson(*ch));
            // Channels count from 0, and 9 is MIDI's drum channel. The other numbers are checked
            // but change nothing in the part.
            p.drums = ch->asInt() == 9;
        }
        if (inst) {
            Instrument i;
            if (!ParseInstrument(*inst, i))
                return Fail(At(where, "instrument"),
                            "unknown instrument " + ToJson(*inst) + " (a General MIDI name or 0..127)");
            p.program = i.program;
            // Either source is enough: instrument 8 on channel 9 selects kit 8, not melodic
            // program 8.
            p.drums = p.drums || i.drums;
        } else if (!p.drums) {
            // The instrument may be left out only when the channel already says drums.
            return Fail(At(where, "instrument"), "missing");
        }
        // Seconds per time unit: 120 bpm gives 0.5, and no bpm gives 1, so times are then plain
        // seconds.
        const double beat = in.bpm > 0 ? 60.0 / in.bpm : 1.0;
        double defLength = kDefaultNoteLength;
        if (!Number(v, "length", where, defLength, 0, true)) return false;

        // Reads one note and appends it to the part. The cursor, in recipe units, is where the
        // note before it ended and serves as the default start. At 120 bpm two notes of length 1
        // without a start sound from 0 to 0.5 and from 0.5 to 1 second.
        auto note = [&](const Value& n, const std::string& at, double& cursor) {
            SynthNote sn;
            sn.velocity = in.velocity;
            double start = cursor, length = defLength;
            const Value* k = n.find("note");
            if (!k) return Fail(At(at, "note"), "missing");
            if (!Key(*k, At(at, "note"), sn.key) || !Number(n, "start", at, start, 0) ||
                !Number(n, "length", at, length, 0, true) || !Velocity(n, at, sn.velocity))
                return false;
            // Follows an explicit start as well, so later notes without one continue from there.
            cursor = start + length;
            sn.start = start * beat;
            sn.length = length * beat;
            p.notes.push_back(sn);
            return true;
        };
        double cursor = 0;
        if (const Value* notes = v.find("notes")) {
            if (v.find("note")) return Fail(At(where, "note"), "use either \"note\" or \"notes\"");
            if (!notes->isArray() || notes->size() == 0)
                return Fail(At(where, "notes"), "expected a list of notes");
            for (size_t i = 0; i < notes->size(); ++i) {
                std::string at = At(where, "notes") + "[" + std::to_string(i) + "]";
                const Value& n = (*notes)[i];
                if (!n.isObject()) return Fail(at, "expected a note object, found " + ToJson(n));
                if (!CheckKeys(n, at, {"note", "start", "length", "velocity"}) || !note(n, at, cursor)) return false;
            }
        } else if (v.find("note")) {
            // The short form: the recipe itself is the one note.
            if (!note(v, where, cursor)) return false;
        } else {
            return Fail(At(where, "notes"), "missing");
        }
        // Notes may overlap or be listed out of order, so the latest end counts, not the last
        // note's.
        for (auto& n : p.notes) p.end = std::max(p.end, n.start + n.length);
        // Added after the conversion to seconds, so the tempo does not stretch the tail.
        p.end += in.tail;
        out.push_back(std::move(p));
        return true;
    }

    bool Tone(const Value& v, const std::string& where, float gain, std::vector<SynthPart>& out) {
        if (!CheckKeys(v, where, {"tone", "from", "to", "start", "length", "attack", "release", "gain"}))
            return false;
        SynthPart p;
        p.kind = SynthPart::Kind::Tone;
        p.gain = gain;
        // The field is known to exist: Any comes here only after finding it.
        const Value& w = *v.find("tone");
        std::string name = w.isString() ? Normalize(w.asString()) : std::string();
        if (name == "sine") p.wave = SynthPart::Wave::Sine;
        else if (name == "square") p.wave = SynthPart::Wave::Square;
        else if (name == "triangle") p.wave = SynthPart::Wave::Triangle;
        else if (name == "noise") p.wave = SynthPart::Wave::Noise;
        else return Fail(At(where, "tone"), "expected \"sine\", \"square\", \"triangle\" or \"noise\", found " + ToJson(w));
        // For noise this is the cutoff of a low-pass filter rather than a pitch, hence the much
        // higher default.
        p.from = p.wave == SynthPart::Wave::Noise ? 8000 : 440;
        if (!Frequency(v, "from", where, p.from)) return false;
        // Copied after "from" has been read, so a tone without "to" holds its frequency instead of
        // sweeping.
        p.to = p.from;
        if (!Frequency(v, "to", where, p.to) || !Number(v, "start", where, p.start, 0) ||
            !Number(v, "length", where, p.length, 0, true) || !Number(v, "attack", where, p.attack, 0))
            return false;
        // Has to follow the reading of length: a 0.02-second tone gets a release of 0.02, not
        // 0.05.
        p.release = std::min(0.05, p.length);
        if (!Number(v, "release", where, p.release, 0)) return false;
        // The release lies inside the length, so a tone has no tail after it.
        p.end = p.start + p.length;
        out.push_back(p);
        return true;
    }
};

std::atomic<bool> gRenderingEnabled{true};
std::atomic<int> gRate{kDefaultAudioRate};

}  // namespace

int AudioRate() { return gRate; }
// A rate outside the range is replaced by the default, not moved to the nearer limit: 4000 gives
// the default, not 8000.
void SetAudioRate(int rate) { gRate = rate >= 8000 && rate <= 192000 ? rate : kDefaultAudioRate; }

// ---- names

bool ParseInstrument(std::string_view name, Instrument& out) {
    // The General MIDI names are tried before the aliases, so an alias cannot take over one of
    // them. When nothing matches, out is left as it was.
    std::string n = Normalize(name);
    if (n.empty()) return false;
    for (int i = 0; i < 128; ++i)
        if (kGmNames[i] == n) {
            out = {i, false};
            return true;
        }
    for (auto& a : kAliases)
        if (a.name == n) {
            out = {a.program, a.drums};
            return true;
        }
    return false;
}

bool ParseInstrument(const Value& v, Instrument& out) {
    // A number selects a melodic program; drums come from an alias or from the recipe's channel.
    if (v.isInt()) {
        if (v.asInt() < 0 || v.asInt() > 127) return false;
        out = {static_cast<int>(v.asInt()), false};
        return true;
    }
    return v.isString() && ParseInstrument(std::string_view(v.asString()), out);
}

std::string_view GmProgramName(int program) { return program >= 0 && program < 128 ? kGmNames[program] : ""; }

// Reads a letter, accidentals and an octave, and returns the MIDI key or -1. "C#4" is 0 + 1 + (4 +
// 1) * 12 = 61, and "Bb3" is 11 - 1 + 48 = 58.
int ParseNoteName(std::string_view s) {
    // Semitones above C, as octave numbers change at C and not at A.
    static constexpr int kSemitone[7] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
    if (s.empty()) return -1;
    char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(s[0])));
    if (letter < 'A' || letter > 'G') return -1;
    int key = kSemitone[letter - 'A'];
    size_t i = 1;
    // Accidentals add up, so "F##4" is 67, the same key as "G4". The letter itself was taken in
    // either case, but a flat is a lower-case b.
    for (; i < s.size() && (s[i] == '#' || s[i] == 'b'); ++i) key += s[i] == '#' ? 1 : -1;
    bool negative = i < s.size() && s[i] == '-';
    if (negative) ++i;
    if (i == s.size() || s.size() - i > 1) return -1;  // octaves are one digit: -1..9
    if (s[i] < '0' || s[i] > '9') return -1;
    int octave = (s[i] - '0') * (negative ? -1 : 1);
    // Of the negative octaves only -1 exists; this also turns away "-0".
    if (negative && octave != -1) return -1;
    key += (octave + 1) * 12;
    // Letter and octave can each be fine and still leave the range: "G9" is 127, but "G#9" is
    // refused.
    return key >= 0 && key <= 127 ? key : -1;
}

// ---- recipes

bool SynthRecipe::NeedsSoundFont() const {
    return std::any_of(parts.begin(), parts.end(), [](const SynthPart& p) { return p.kind == SynthPart::Kind::Instrument; });
}

bool ParseRecipe(const Value& recipe, SynthRecipe& out, std::string& error, const std::string& where) {
    // Clears the result first. After a failure it may still hold the parts parsed before the
    // mistake, so it should not be used.
    out = {};
    Parser p{error};
    if (!p.Any(recipe, where, Inherited{}, 1.0f, out.parts)) return false;
    // Parts may overlap, so the recipe lasts until the latest end among them.
    for (auto& part : out.parts) out.length = std::max(out.length, part.end);
    return true;
}

// ---- tones

void RenderTone(const SynthPart& p, std::vector<float>& out) {
    // Adds the tone to what the buffer already holds, so parts sound together. Positions are in
    // frames, two samples each, which is why the buffer size is halved.
    const int64_t first = std::llround(p.start * AudioRate());
    const int64_t count = std::llround(p.length * AudioRate());
    const int64_t total = static_cast<int64_t>(out.size() / 2);
    const double attack = p.attack * AudioRate(), release = p.release * AudioRate();
    // Parsing accepts only frequencies above zero, so the division is sound for parsed parts.
    const double ratio = p.to / p.from;
    // The phase counts cycles and is carried from frame to frame, so the wave stays continuous
    // while the frequency sweeps. `low` is the noise filter's memory.
    double phase = 0, low = 0;
    uint32_t seed = 0x9e3779b9u;  // fixed, so a clip renders the same every time
    // Start and length are rounded separately and may together pass the buffer's end by a frame;
    // the second condition cuts that off.
    for (int64_t i = 0; i < count && first + i < total; ++i) {
        double t = static_cast<double>(i) / static_cast<double>(count);
        // From 440 to 880 the halfway point is about 622 Hz, half an octave up, rather than 660.
        double f = p.from * std::pow(ratio, t);  // exponential sweeps sound even to the ear
        double s = 0;
        switch (p.wave) {
            case SynthPart::Wave::Sine: s = std::sin(2 * std::numbers::pi * phase); break;
            case SynthPart::Wave::Square: s = phase < 0.5 ? 0.7 : -0.7; break;  // quieter: squares sound loud
            // Goes from 1 at phase 0 down to -1 at 0.5 and back up.
            case SynthPart::Wave::Triangle: s = 4 * std::abs(phase - 0.5) - 1; break;
            case SynthPart::Wave::Noise: {
                // A xorshift generator. It does not reach zero from a nonzero seed, which would
                // otherwise silence it for good.
                seed ^= seed << 13, seed ^= seed >> 17, seed ^= seed << 5;
                // Scales the 32-bit value to between -1 and 1.
                double white = seed / 2147483648.0 - 1.0;
                // The coefficient of a one-pole low-pass filter with cutoff f, so a sweep moves
                // the noise's brightness. The cutoff is capped at 0.45 of the rate, just under
                // half: 19845 Hz at 44100.
                double a = 1 - std::exp(-2 * std::numbers::pi * std::min(f, AudioRate() * 0.45) / AudioRate());
                low += a * (white - low);
                s = low;
                break;
            }
        }
        phase += f / AudioRate();
        // Takes off all whole cycles, not just one, in case a frequency above the sample rate
        // advances by more than a cycle per frame.
        phase -= std::floor(phase);
        double env = 1;
        if (attack > 0 && i < attack) env = i / attack;
        double left = static_cast<double>(count - i);
        // When attack and release overlap, the lower ramp wins. Frame 50 of a 100-frame attack
        // gives 0.5, but with 20 frames left of an 80-frame release the level is 0.25.
        if (release > 0 && left < release) env = std::min(env, left / release);
        float v = static_cast<float>(s * env) * kToneLevel * p.gain;
        out[(first + i) * 2] += v;
        out[(first + i) * 2 + 1] += v;
    }
}

// ---- synth

Synth::Synth() : path_(kDefaultSoundFont) {}

Synth::~Synth() {
    // The synthesizer goes before its settings, because FluidSynth needs the settings to outlive
    // it.
    if (synth_) fl_->delete_fluid_synth(synth_);
    if (settings_) fl_->delete_fluid_settings(settings_);
}

Synth& Synth::Shared() {
    // Initialized once, even when several threads come first together, so the environment variable
    // is read a single time. An unset or empty one leaves the default path.
    static Synth& s = []() -> Synth& {
        static Synth synth;
        if (const char* path = std::getenv("TT_SOUNDFONT"); path && *path) synth.SetSoundFontPath(path);
        return synth;
    }();
    return s;
}

void Synth::SetRenderingEnabled(bool on) { gRenderingEnabled = on; }
bool Synth::RenderingEnabled() { return gRenderingEnabled; }

void Synth::SetSoundFontPath(std::string path) {
    std::lock_guard lock(mu_);
    // Setting the same path again keeps the loaded synthesizer; a new path drops it, and the next
    // use loads the new file.
    if (path == path_) return;
    path_ = std::move(path);
    UnloadLocked();
}

void Synth::Unload() {
    std::lock_guard lock(mu_);
    UnloadLocked();
}

// The caller holds mu_.
void Synth::UnloadLocked() {
    if (synth_) fl_->delete_fluid_synth(synth_);
    if (settings_) fl_->delete_fluid_settings(settings_);
    synth_ = nullptr;
    settings_ = nullptr;
    // Its pieces belong to the synthesizer just deleted, so their ids mean nothing now.
    sounds_.Clear();
    sfont_ = -1;
    // Lets a load that failed before be tried again.
    tried_ = false;
    error_.clear();
}

bool Synth::Load() {
    std::lock_guard lock(mu_);
    return LoadLocked();
}

bool Synth::Loaded() const {
    return sfont_ >= 0;
}

std::string Synth::LastError() const {
    std::lock_guard lock(mu_);
    return error_;
}

std::string Synth::Describe() const {
    std::lock_guard lock(mu_);
    return sounds_.Describe();
}

// Loads at most once until the next unload; the caller holds mu_.
bool Synth::LoadLocked() {
    if (tried_) return sfont_ >= 0;
    // Set before the attempt, so a failure is remembered too: later renders stay silent at no cost
    // and the error is not logged for each.
    tried_ = true;
    std::error_code ec;
    // The error_code form does not throw; a path that cannot be examined counts as not found.
    if (!std::filesystem::is_regular_file(path_, ec)) {
        error_ = "soundfont " + path_ + " not found; instrument sounds will be silent (install it with: apt-get install timgm6mb-soundfont)";
        Log::error("audio: ", error_);
        return false;
    }
    fl_ = FluidSynthLibrary::Open(&error_);
    if (!fl_) return false;  // said when it was opened
    settings_ = fl_->new_fluid_settings();
    // The settings are all made before new_fluid_synth, which takes its rate and voice count from
    // them on creation.
    fl_->fluid_settings_setnum(settings_, "synth.sample-rate", AudioRate());
    // Instruments load when first chosen: only what is played is in memory, and no OpenMP
    // worker threads are started to load the whole soundfont.
    fl_->fluid_settings_setint(settings_, "synth.dynamic-sample-loading", 1);
    fl_->fluid_settings_setnum(settings_, "synth.gain", 1.5);  // a single note peaks around -14 dBFS
    // Dry: nothing rings on from one render into the next, and renders stay cheap.
    fl_->fluid_settings_setint(settings_, "synth.reverb.active", 0);
    fl_->fluid_settings_setint(settings_, "synth.chorus.active", 0);
    fl_->fluid_settings_setint(settings_, "synth.threadsafe-api", 0);  // our mutex guards it
    // A quarter of FluidSynth's 256 voices (each holds about 5 KB): the content's busiest
    // recipe sounds 20 at once, and one part renders at a time.
    fl_->fluid_settings_setint(settings_, "synth.polyphony", 64);
    synth_ = fl_->new_fluid_synth(settings_);
    // A synthesizer that could not be made is treated like a soundfont that failed to load.
    sfont_ = synth_ ? sounds_.Load(*fl_, settings_, synth_, path_) : FLUID_FAILED;
    if (sfont_ < 0) {
        error_ = "soundfont " + path_ + " could not be read; instrument sounds will be silent (reinstall it with: apt-get install --reinstall timgm6mb-soundfont)";
        Log::error("audio: ", error_);
        // Brought to the one value that means not loaded. The synthesizer and settings stay until
        // an unload or the destructor frees them.
        sfont_ = -1;
        return false;
    }
    error_.clear();
    return true;
}

std::vector<float> Synth::Render(const SynthRecipe& recipe) {
    // Two samples per frame, starting at silence because the parts add to it. At 44100 Hz a recipe
    // of 2.3 seconds has 101430 frames.
    std::vector<float> out(static_cast<size_t>(std::llround(recipe.length * AudioRate())) * 2, 0.0f);
    for (auto& part : recipe.parts) {
        // Tones touch neither the lock nor the soundfont, so a recipe made of tones alone works
        // without FluidSynth.
        if (part.kind == SynthPart::Kind::Tone) RenderTone(part, out);
        else RenderInstrument(part, out);
    }
    return out;
}

void Synth::RenderInstrument(const SynthPart& part, std::vector<float>& out) {
    std::lock_guard lock(mu_);
    // Without a soundfont this part stays silent and the other parts still sound.
    if (!LoadLocked()) return;
    // Silence what the last render left releasing. Reset first: a reset after the
    // all-sounds-off brings the releasing voices back.
    fl_->fluid_synth_system_reset(synth_);
    fl_->fluid_synth_all_sounds_off(synth_, -1);
    // Channel 9 is the drum channel. Melodic parts can all use channel 0, since one part is
    // rendered at a time.
    const int chan = part.drums ? 9 : 0;
    auto select = [&](int program) {
        const SoundFontPreset p = SoundFontPreset::Of(program, part.drums);
        // May load a further piece of the soundfont when no piece holds this preset yet.
        const int sfont = sounds_.Need(p);
        return sfont >= 0 && fl_->fluid_synth_program_select(synth_, chan, sfont, p.bank, p.program) == FLUID_OK;
    };
    // A program the soundfont lacks falls back to program 0 of the same bank, so drums stay drums.
    // If that fails too, the part is left out.
    if (!select(part.program) && !select(0)) return;

    struct Event {
        int64_t frame;
        bool on;
        int key, velocity;
    };
    std::vector<Event> events;
    for (auto& n : part.notes) {
        int64_t on = std::llround(n.start * AudioRate());
        events.push_back({on, true, n.key, n.velocity});
        // The off comes at least one frame after the on. A note whose length rounds to nothing
        // would otherwise have its off sorted before its on and keep sounding.
        events.push_back({std::max<int64_t>(on + 1, std::llround((n.start + n.length) * AudioRate())), false, n.key, 0});
    }
    // Offs before ons on the same frame, so a repeated key sounds again.
    std::stable_sort(events.begin(), events.end(), [](const Event& a, const Event& b) {
        // The stable sort leaves events that compare equal, such as the notes of a chord, in
        // recipe order.
        return a.frame != b.frame ? a.frame < b.frame : (!a.on && b.on);
    });

    // FluidSynth computes 64-frame blocks and hands a partly read block to the next write, so
    // every write here is whole blocks: each render starts clean and notes land on block starts.
    constexpr int64_t kBlock = 64;
    // Includes the tail, and stops at the buffer's end.
    const int64_t total = std::min<int64_t>(std::llround(part.end * AudioRate()), static_cast<int64_t>(out.size() / 2));
    // Rounds up to whole blocks: 1000 frames become 1024.
    const int64_t padded = (total + kBlock - 1) / kBlock * kBlock;
    std::vector<float> buf(static_cast<size_t>(padded) * 2, 0.0f);
    int64_t done = 0;
    // Renders up to the block boundary at or after the given frame, so an event at frame 100 takes
    // effect at 128. One at 120 has the same boundary, and the second call has nothing left to do.
    auto renderTo = [&](int64_t frame) {
        frame = std::min((frame + kBlock - 1) / kBlock * kBlock, padded);
        while (done < frame) {
            // 4096 is a multiple of the block size, so splitting a long stretch still writes whole
            // blocks.
            int len = static_cast<int>(std::min<int64_t>(frame - done, 4096));
            // Both channels go to the same buffer with a stride of 2, left from the even positions
            // and right from the odd ones, which interleaves them.
            fl_->fluid_synth_write_float(synth_, len, buf.data(), static_cast<int>(done * 2), 2, buf.data(),
                                    static_cast<int>(done * 2 + 1), 2);
            done += len;
        }
    };
    for (auto& e : events) {
        // Sound up to the event has to be rendered first, as a note-on or note-off affects only
        // what is written after it.
        renderTo(e.frame);
        if (e.on) fl_->fluid_synth_noteon(synth_, chan, e.key, e.velocity);
        else fl_->fluid_synth_noteoff(synth_, chan, e.key);
    }
    // After the last event this renders the tail, in which released notes die away.
    renderTo(padded);
    // Adds only the part's own frames; the padding past total is dropped.
    for (size_t i = 0; i < static_cast<size_t>(total) * 2; ++i) out[i] += buf[i] * part.gain;
}

}  // namespace tt
