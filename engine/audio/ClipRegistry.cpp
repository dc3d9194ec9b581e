#include "engine/audio/ClipRegistry.h"

#include <algorithm>
#include <filesystem>

#include "engine/scene/Assets.h"

namespace fs = std::filesystem;

namespace tt {
namespace {

std::string ResolveWav(const std::string& path, const std::string& bankFile) {
    fs::path p(path);
    if (p.is_absolute()) return path;
    fs::path dir = fs::path(bankFile).parent_path();
    std::error_code ec;
    for (const fs::path& base : {dir, dir.parent_path()})
        if (fs::exists(base / p, ec)) return (base / p).string();
    return (dir / p).string();
}

}  // namespace

ClipRegistry& ClipRegistry::Default() {
    static ClipRegistry r;
    return r;
}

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
    auto& slot = clips_[clip.name];
    if (slot) *slot = std::move(clip);
    else slot = std::make_unique<AudioClip>(std::move(clip));
    return slot.get();
}

AudioClip* ClipRegistry::Find(std::string_view name) const {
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

void ClipRegistry::Clear() { clips_.clear(); }

std::vector<std::string> ClipRegistry::Names() const {
    std::vector<std::string> n;
    for (auto& [k, _] : clips_) n.push_back(k);
    return n;
}

TT_ASSET_BANK(
    "clips",
    [](const Value& section, const std::string& file, std::vector<std::string>& errors) {
        ClipRegistry::Default().LoadClips(section, file, errors);
    },
    [] { ClipRegistry::Default().Clear(); });

}  // namespace tt
