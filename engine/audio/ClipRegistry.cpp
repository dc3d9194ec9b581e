/*
 * Turns the "clips" section of a bank into AudioClips kept in one map by name, and decides which
 * of them hold on to their samples. LoadClips reads each entry as a WAV, a song or a synth recipe
 * and hands the result to Add, and the map owns the clip from then on. Add and Clear first wait
 * for Audio's warming to finish, since they replace or destroy clips it may be loading. The bank
 * registration at the end ties the default registry to the content loader, with one callback to
 * fill it and one to empty it.
 */
#include "engine/audio/ClipRegistry.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "engine/audio/AudioBackend.h"
#include "engine/scene/Assets.h"

namespace fs = std::filesystem;

namespace tt {
namespace {

std::string ResolveWav(const std::string& path, const std::string& bankFile) {
    fs::path p(path);
    if (p.is_absolute()) return path;
    fs::path dir = fs::path(bankFile).parent_path();
    std::error_code ec;
    // For "sounds/a.wav" named in content/assets/x.json this tries content/assets/sounds/a.wav,
    // then content/sounds/a.wav. With the error code passed in, a failed lookup counts as not
    // found instead of throwing.
    for (const fs::path& base : {dir, dir.parent_path()})
        if (fs::exists(base / p, ec)) return (base / p).string();
    // Nothing was found: the path beside the bank goes back anyway, and the caller's attempt to
    // read it reports the failure.
    return (dir / p).string();
}

// The melody of a song (its first channel that is not drums), one clip per note: what an
// activity plays note by note. Each sounds its note for its written length, at most a second.
void AddSegments(ClipRegistry& reg, const std::string& name, const MidiSong& song) {
    int melody = -1;
    // Channels count from 0 here, so 9 is MIDI's drum channel. A song with only drums leaves
    // melody at -1 and gets no segments.
    for (int c = 0; c < 16 && melody < 0; ++c)
        if (c != 9 && (song.channels & (1u << c))) melody = c;
    if (melody < 0) return;
    int i = 0;
    for (auto& n : song.NotesOf(melody)) {
        SynthRecipe r;
        SynthPart p;
        p.program = song.ProgramOf(melody);
        // The note moves to time 0 of its own clip, and the extra 0.4 s leaves room for it to ring
        // out. A 2.5 s note is held for 1.0 s in a clip of 1.4 s.
        p.notes.push_back({n.key, 0.0, std::min(n.length, 1.0), n.velocity});
        p.end = p.notes[0].length + 0.4;
        r.length = p.end;
        r.parts.push_back(std::move(p));
        reg.Add(AudioClip::FromRecipe(name + "/" + std::to_string(++i), std::move(r)));
    }
}

}  // namespace

std::string ClipRegistry::MusicFolder() {
    // The first source that is set wins: the override, the environment variable, the folder
    // compiled in, then "music". An empty environment variable counts as unset.
    if (!MusicFolderOverride().empty()) return MusicFolderOverride();
    if (const char* env = std::getenv("TT_MUSIC_DIR"); env && *env) return env;
#ifdef TT_MUSIC_DIR
    return TT_MUSIC_DIR;
#else
    return "music";
#endif
}

std::string& ClipRegistry::MusicFolderOverride() {
    static std::string dir;
    return dir;
}

ClipRegistry& ClipRegistry::Default() {
    static ClipRegistry r;
    return r;
}

// "\Sounds\tap.wav" becomes "Sounds/tap". Extensions match in lower case only, and a name that is
// nothing but ".wav" stays whole. A name made only of slashes becomes empty, which LoadClips
// rejects.
std::string ClipRegistry::NormalizeName(std::string_view s) {
    std::string n(s);
    std::replace(n.begin(), n.end(), '\\', '/');
    size_t b = n.find_first_not_of('/');
    n.erase(0, b == std::string::npos ? n.size() : b);
    for (std::string_view ext : {".wav", ".ogg", ".mp3"})
        if (n.size() > ext.size() && n.compare(n.size() - ext.size(), ext.size(), ext) == 0)
            n.resize(n.size() - ext.size());
    return n;
}

AudioClip* ClipRegistry::Add(AudioClip clip) {
    Audio::WaitWarm();  // nothing may be loading a clip while it is replaced
    // The presets are read here, before the clip is moved from below.
    PresetSoundFont::Want(clip.Presets());  // the synthesizers load these of their soundfont
    auto& slot = clips_[clip.name];
    // Assigning into the existing object keeps pointers that callers got earlier from Find or Add
    // valid; a new unique_ptr would leave them dangling.
    if (slot) *slot = std::move(clip);
    else slot = std::make_unique<AudioClip>(std::move(clip));
    return slot.get();
}

AudioClip* ClipRegistry::Find(std::string_view name) const {
    // The exact name goes first, which spares the common case a string copy and also finds clips
    // that were added under a name not in normalized form.
    if (auto it = clips_.find(name); it != clips_.end()) return it->second.get();
    std::string n = NormalizeName(name);
    if (auto it = clips_.find(n); it != clips_.end()) return it->second.get();
    return nullptr;
}

bool ClipRegistry::LoadBank(const Value& bank, const std::string& file, std::vector<std::string>& errors) {
    const Value* clips = bank.find("clips");
    if (!clips) {
        errors.push_back(file + ": clips: missing");
        return false;
    }
    return LoadClips(*clips, file, errors);
}

bool ClipRegistry::LoadClips(const Value& clips, const std::string& file, std::vector<std::string>& errors) {
    if (!clips.isObject()) {
        errors.push_back(file + ": clips: expected an object of named clips");
        return false;
    }
    // The result covers this call alone: errors already in the list don't make it false, and clips
    // that loaded before or after a broken one stay registered.
    const size_t before = errors.size();
    for (auto& [rawName, def] : clips.asObject()) {
        const std::string name = NormalizeName(rawName);
        const std::string field = "clips." + rawName;
        const std::string where = file + ": " + field;
        if (name.empty()) {
            errors.push_back(where + ": a clip needs a name");
            continue;
        }
        if (const Value* wav = def.find("wav")) {
            if (def.size() != 1 || !wav->isString()) {
                errors.push_back(where + ": expected {\"wav\": \"path\"}");
                continue;
            }
            AudioClip clip;
            std::string err;
            if (!AudioClip::FromWav(name, ResolveWav(wav->asString(), file), clip, err)) {
                errors.push_back(where + ": " + err);
                continue;
            }
            Add(std::move(clip));
            continue;
        }
        if (const Value* song = def.find("song")) {
            const Value* seg = def.find("segments");
            // The size check rejects unknown keys: one key is allowed, or two when "segments" is
            // present.
            if (!song->isString() || song->asString().empty() || def.size() != 1u + (seg != nullptr) ||
                (seg && !seg->isBool())) {
                errors.push_back(where + ": expected {\"song\": \"NAME\" (content/music/NAME.abc) or \"path.mid\", "
                                 "\"segments\": true|false}");
                continue;
            }
            const std::string& ref = song->asString();
            const bool midi = ref.size() > 4 && ref.compare(ref.size() - 4, 4, ".mid") == 0;
            const std::string path = midi ? ResolveWav(ref, file) : (fs::path(MusicFolder()) / (ref + ".mid")).string();
            AudioClip clip;
            std::string err;
            if (!AudioClip::FromMidi(name, path, clip, err)) {
                errors.push_back(where + ".song: " + err +
                                 (midi ? "" : " (made from content/music/" + ref + ".abc by the build; is abcmidi installed?)"));
                continue;
            }
            // Segments come first because they read clip.song, and the clip is moved away on the
            // next line.
            if (seg && seg->asBool()) AddSegments(*this, name, *clip.song);
            Add(std::move(clip));
            continue;
        }
        SynthRecipe recipe;
        std::string err;
        if (!ParseRecipe(def, recipe, err, field)) {
            errors.push_back(file + ": " + err);
            continue;
        }
        Add(AudioClip::FromRecipe(name, std::move(recipe)));
    }
    return errors.size() == before;
}

void ClipRegistry::PrerenderAll() {
    for (auto& [_, c] : clips_) c->Prerender();
}

size_t ClipRegistry::Bytes() const {
    size_t n = 0;
    for (auto& [_, c] : clips_) n += c->Bytes();
    return n;
}

// With a budget of 8, kept clips of 5 and others of 2, 4 and 1 by recent use, the 2 stays (7), the
// 4 goes (it would make 11) and the 1 stays (8). A smaller, older clip can thus outlast a larger,
// newer one. Clips in keep count towards the budget but stay even when they exceed it.
int ClipRegistry::ReleaseBeyond(const std::set<const AudioClip*>& keep, size_t budget) {
    ++clock_;
    size_t held = 0;
    std::vector<const AudioClip*> others;
    for (auto& [_, c] : clips_) {
        if (keep.count(c.get())) {
            // All kept clips share one tick, so between them a later call falls back on the order
            // by name.
            c->lastUsed = clock_;
            held += c->Bytes();
        } else if (c->Bytes()) {
            others.push_back(c.get());
        }
    }
    // Most recently used first; the map's order (by name) breaks ties, so the choice is the same
    // on every run.
    std::stable_sort(others.begin(), others.end(),
                     [](const AudioClip* a, const AudioClip* b) { return a->lastUsed > b->lastUsed; });
    int n = 0;
    for (const AudioClip* c : others) {
        const size_t bytes = c->Bytes();
        // Release is tried only when the clip doesn't fit; if it refuses, the samples are still in
        // memory and must be counted.
        if (held + bytes <= budget || !c->Release()) held += bytes;
        else ++n;
    }
    return n;
}

void ClipRegistry::Clear() {
    Audio::WaitWarm();
    // The queue has to drop its clips before the map destroys them, or it would be left with
    // dangling pointers.
    Audio::ForgetQueuedClips();
    clips_.clear();
}

std::vector<std::string> ClipRegistry::Names() const {
    std::vector<std::string> n;
    for (auto& [k, _] : clips_) n.push_back(k);
    return n;
}

TT_ASSET_BANK(
    "clips",
    [](const Value& section, const std::string& file, std::vector<std::string>& errors) {
        // The bool result is not needed here, as every failure is already in errors.
        ClipRegistry::Default().LoadClips(section, file, errors);
    },
    [] { ClipRegistry::Default().Clear(); });

}  // namespace tt
