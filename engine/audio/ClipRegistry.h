#pragma once
// Clips by name. A name may be a resource path ("Sounds/SFX Voices/7"): names and paths share
// one namespace, so a path finds the clip the bank lists under that path.
//
// Sound banks are the "clips" section of content/assets/*.json:
//   {"clips": {"tap1": {"instrument": "xylophone", "note": "C6", "length": 0.2},
//              "Sounds/SFX Voices/7": {"wav": "sounds/voices/7.wav"},
//              "songs/twinkle": {"song": "twinkle"},             // content/music/twinkle.abc
//              "vine/row": {"song": "vine_row", "segments": true}, // also "vine/row/1", "/2", ...
//              "jingle": {"song": "sounds/jingle.mid"}, ...}}
// A relative WAV or MIDI path is looked up beside the bank file, then in the folder above it
// (the content folder). A song named without ".mid" is the MIDI file the build made from the
// ABC file of that name (in MusicFolder()). With "segments", each note of the song's melody is
// also a clip of its own, numbered from 1.
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Value.h"

namespace tt {

class ClipRegistry {
public:
    // The clips of the loaded content (its bank loader fills this one).
    static ClipRegistry& Default();

    // Adds or replaces a clip. A replaced clip keeps its address; Clear() ends every address.
    AudioClip* Add(AudioClip clip);
    // By name or path; tolerates "\" separators, a leading "/" and a file extension.
    // nullptr when missing.
    AudioClip* Find(std::string_view nameOrPath) const;

    // bank = {"clips": {...}}. Errors name the file and the clip; broken clips are skipped.
    bool LoadBank(const Value& bank, const std::string& file, std::vector<std::string>& errors);
    // clips = the object inside "clips".
    bool LoadClips(const Value& clips, const std::string& file, std::vector<std::string>& errors);

    // Renders every generated clip now (loading time instead of first-tap time).
    void PrerenderAll();
    size_t Bytes() const;  // samples held by every clip
    // What a scene change keeps: the clips in keep (the new scene names them), then the others
    // most recently named or played first, while every sample held fits in `budget` bytes; the
    // rest are released (those that can be made again). Going back to a recent scene then
    // renders nothing again, and the clips' soundfont need not load for it. Returns how many
    // were released.
    int ReleaseBeyond(const std::set<const AudioClip*>& keep, size_t budget);
    // The bytes of samples a scene change keeps besides what the new scene names.
    static constexpr size_t kKeptBytes = 8u << 20;
    // Notes that the clip is in use now (played): it is among the last to go.
    void Touch(const AudioClip& clip) { clip.lastUsed = ++clock_; }

    // Where the build puts the MIDI files made from content/music/*.abc ($TT_MUSIC_DIR first).
    static std::string MusicFolder();
    static std::string& MusicFolderOverride();  // tests
    void Clear();
    std::vector<std::string> Names() const;
    size_t size() const { return clips_.size(); }

    static std::string NormalizeName(std::string_view nameOrPath);

private:
    std::map<std::string, std::unique_ptr<AudioClip>, std::less<>> clips_;
    uint64_t clock_ = 0;  // Touch and ReleaseBeyond's order of use
};

}  // namespace tt
