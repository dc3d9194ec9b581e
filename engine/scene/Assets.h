#pragma once
// Asset banks: every file in content/assets/ is a JSON object whose top-level keys name banks
// ("sprites", "clips", "skeletons", "animators", "videos", ...). Each engine module registers the
// loader of its bank; the content loader hands it the section of every file.
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Macros.h"
#include "engine/core/Value.h"

namespace tt {

using BankLoader = std::function<void(const Value& section, const std::string& file, std::vector<std::string>& errors)>;

class AssetBanks {
public:
    // Called from a static initialiser of the module: TT_ASSET_BANK("sprites", LoadSprites);
    // A bank that leaves entries for their first use (those that read files) gives `complete`,
    // which reads them all and appends their errors.
    static bool Register(const std::string& key, BankLoader loader, std::function<void()> clear = {},
                         std::function<void(std::vector<std::string>&)> complete = {});
    static const BankLoader* Find(const std::string& key);
    static std::vector<std::string> Keys();
    static void ClearAll();  // before content is loaded again
    // Every entry of every bank read now, errors appended: what the content validator checks.
    static void CompleteAll(std::vector<std::string>& errors);
};

// Named assets of one kind. A replaced asset keeps its address, so components holding it see
// the new one; Clear ends them all. T has a `name`.
template <class T>
class AssetStore {
public:
    // parse(name, value, where, errors) -> std::optional<T>, where is "file: bank.name".
    using Parser = std::function<std::optional<T>(const std::string&, const Value&, const std::string&,
                                                  std::vector<std::string>&)>;

    const T* Find(std::string_view name) const {
        std::lock_guard lock(mutex_);
        if (auto p = pending_.find(name); p != pending_.end()) {
            std::vector<std::string> errors;
            parseLocked(p, errors);
            for (auto& e : errors) Log::error(e);
        }
        auto it = byName_.find(name);
        return it == byName_.end() ? nullptr : it->second.get();
    }
    const T* Add(T asset) {
        std::lock_guard lock(mutex_);
        if (auto p = pending_.find(asset.name); p != pending_.end()) pending_.erase(p);
        return addLocked(std::move(asset));
    }
    void Clear() {
        std::lock_guard lock(mutex_);
        pending_.clear();
        byName_.clear();
    }
    // A bank section {"name": {...}, ...}; broken entries are skipped (their errors are in
    // `errors`). Entries for which `later(value)` holds (those that read files) are parsed when
    // first found instead: their errors are logged then, or appended by Complete.
    void LoadSection(const Value& section, const std::string& file, const char* bank, std::vector<std::string>& errors,
                     Parser parse, const std::function<bool(const Value&)>& later = {}) {
        if (!section.isObject()) {
            errors.push_back(file + ": " + bank + ": expected an object of named entries");
            return;
        }
        auto shared = std::make_shared<const Parser>(std::move(parse));
        std::lock_guard lock(mutex_);
        for (auto& [name, v] : section.asObject()) {
            auto p = pending_.insert_or_assign(name, Pending{v, file + ": " + bank + "." + name, shared}).first;
            if (!later || !later(v)) parseLocked(p, errors);
        }
    }
    void Complete(std::vector<std::string>& errors) {
        std::lock_guard lock(mutex_);
        while (!pending_.empty()) parseLocked(pending_.begin(), errors);
    }

private:
    struct Pending {
        Value value;
        std::string where;
        std::shared_ptr<const Parser> parse;
    };
    using PendingMap = std::map<std::string, Pending, std::less<>>;
    void parseLocked(typename PendingMap::iterator p, std::vector<std::string>& errors) const {
        Pending entry = std::move(p->second);
        std::string name = p->first;
        pending_.erase(p);
        if (auto a = (*entry.parse)(name, entry.value, entry.where, errors)) addLocked(std::move(*a));
    }
    const T* addLocked(T asset) const {
        auto& slot = byName_[asset.name];
        if (slot) *slot = std::move(asset);
        else slot = std::make_unique<T>(std::move(asset));
        return slot.get();
    }

    mutable std::recursive_mutex mutex_;  // a parse may look up another entry of the store
    mutable PendingMap pending_;
    mutable std::map<std::string, std::unique_ptr<T>, std::less<>> byName_;
};

#define TT_ASSET_BANK(key, ...) \
    static const bool TT_CONCAT(tt_bank_, __COUNTER__) = ::tt::AssetBanks::Register(key, __VA_ARGS__)

}  // namespace tt
