#pragma once
// Asset banks: every file in content/assets/ is a JSON object whose top-level keys name banks
// ("sprites", "clips", "skeletons", "animators", "videos", ...). Each engine module registers the
// loader of its bank; the content loader hands it the section of every file.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Macros.h"
#include "engine/core/Value.h"

namespace tt {

using BankLoader = std::function<void(const Value& section, const std::string& file, std::vector<std::string>& errors)>;

class AssetBanks {
public:
    // Called from a static initialiser of the module: TT_ASSET_BANK("sprites", LoadSprites);
    static bool Register(const std::string& key, BankLoader loader, std::function<void()> clear = {});
    static const BankLoader* Find(const std::string& key);
    static std::vector<std::string> Keys();
    static void ClearAll();  // before content is loaded again
};

// Named assets of one kind. A replaced asset keeps its address, so components holding it see
// the new one; Clear ends them all. T has a `name`.
template <class T>
class AssetStore {
public:
    const T* Find(std::string_view name) const {
        auto it = byName_.find(name);
        return it == byName_.end() ? nullptr : it->second.get();
    }
    const T* Add(T asset) {
        auto& slot = byName_[asset.name];
        if (slot) *slot = std::move(asset);
        else slot = std::make_unique<T>(std::move(asset));
        return slot.get();
    }
    void Clear() { byName_.clear(); }
    // A bank section {"name": {...}, ...}: parse(name, value, where, errors) -> std::optional<T>,
    // where is "file: bank.name"; broken entries are skipped (their errors are in `errors`).
    template <class Parse>
    void LoadSection(const Value& section, const std::string& file, const char* bank, std::vector<std::string>& errors,
                     Parse&& parse) {
        if (!section.isObject()) {
            errors.push_back(file + ": " + bank + ": expected an object of named entries");
            return;
        }
        for (auto& [name, v] : section.asObject())
            if (auto a = parse(name, v, file + ": " + bank + "." + name, errors)) Add(std::move(*a));
    }

private:
    std::map<std::string, std::unique_ptr<T>, std::less<>> byName_;
};

#define TT_ASSET_BANK(key, ...) \
    static const bool TT_CONCAT(tt_bank_, __COUNTER__) = ::tt::AssetBanks::Register(key, __VA_ARGS__)

}  // namespace tt
