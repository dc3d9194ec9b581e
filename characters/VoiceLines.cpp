/*
 * Turns a content file's voices section into clips in the default registry. LoadSection looks in
 * Folder for a wav named after each line; where that is absent or unreadable it registers silence
 * of an estimated length, so the name still has a clip. The folder is read once per section, so
 * SetFolder has to come before loading.
 */
#include "characters/VoiceLines.h"

#include <cstdlib>
#include <filesystem>

#include "engine/audio/AudioClip.h"
#include "engine/audio/ClipRegistry.h"
#include "engine/audio/Synth.h"
#include "engine/core/Log.h"
#include "engine/scene/Assets.h"

namespace fs = std::filesystem;

namespace tt {

namespace {
// A function-local static exists from its first use, whatever the order of static initialization.
std::string& FolderOverride() {
    static std::string dir;
    return dir;
}
}  // namespace

void VoiceLines::SetFolder(const std::string& dir) { FolderOverride() = dir; }

// First match wins: the override, a non-empty environment variable, the built-in directory if it
// exists, then a folder beside the executable. The first two are returned without a check that
// they exist.
std::string VoiceLines::Folder() {
    if (!FolderOverride().empty()) return FolderOverride();
    if (const char* env = std::getenv("TT_VOICE_DIR"); env && *env) return env;
    std::error_code ec;
#ifdef TT_VOICE_DIR
    if (fs::is_directory(TT_VOICE_DIR, ec)) return TT_VOICE_DIR;
#endif
    fs::path exe = fs::canonical("/proc/self/exe", ec);
    if (!ec) return (exe.parent_path() / "voices").string();
    return "voices";
}

// size() counts bytes: ten of them give 0.3 + 0.7 = 1 s.
double VoiceLines::EstimatedLength(const std::string& text) {
    // About what the build's voice takes: a short breath plus 70 ms a letter.
    return 0.3 + 0.07 * static_cast<double>(text.size());
}

void VoiceLines::LoadSection(const Value& section, const std::string& file, std::vector<std::string>& errors) {
    if (!section.isObject()) {
        errors.push_back(file + ": voices: expected an object of named lines");
        return;
    }
    const std::string dir = Folder();
    int silent = 0;
    for (auto& [name, line] : section.asObject()) {
        const std::string where = file + ": voices." + name;
        const Value* text = line.find("text");
        if (!text || !text->isString() || text->asString().empty()) {
            errors.push_back(where + ": text: expected the words to speak");
            continue;
        }
        // A bad option is reported but the line is still registered, unlike one without text.
        for (const char* opt : {"pitch", "speed"})
            if (const Value* v = line.find(opt); v && !v->isNumber())
                errors.push_back(where + ": " + opt + ": expected a number");
        if (const Value* v = line.find("voice"); v && !v->isString())
            errors.push_back(where + ": voice: expected an espeak-ng voice name");

        const std::string wav = (fs::path(dir) / (name + ".wav")).string();
        std::error_code ec;
        if (fs::exists(wav, ec)) {
            AudioClip clip;
            std::string err;
            if (AudioClip::FromWav(name, wav, clip, err)) {
                ClipRegistry::Default().Add(std::move(clip));
                continue;
            }
            Log::warn(where, ": ", err);
        }
        ++silent;
        const double seconds = EstimatedLength(text->asString());
        // Truncated before doubling, so the sample count is even: 1 s at a rate of 48000 gives
        // 96000 zeros.
        std::vector<float> quiet(static_cast<size_t>(seconds * AudioRate()) * 2, 0.f);
        ClipRegistry::Default().Add(AudioClip::FromSamples(name, std::move(quiet)));
    }
    if (silent)
        Log::warn(file, ": ", silent, " voice line", silent == 1 ? "" : "s", " not rendered in ", dir,
                  " (was espeak-ng installed when the build ran?); they play as silence");
}

TT_ASSET_BANK("voices", VoiceLines::LoadSection);

}  // namespace tt
