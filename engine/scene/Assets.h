#pragma once
// Asset banks: every file in content/assets/ is a JSON object whose top-level keys name banks
// ("sprites", "clips", "skeletons", "animators", "videos", ...). Each engine module registers the
// loader of its bank; the content loader hands it the section of every file.
#include <functional>
#include <string>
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

#define TT_ASSET_BANK(key, ...) \
    static const bool TT_CONCAT(tt_bank_, __COUNTER__) = ::tt::AssetBanks::Register(key, __VA_ARGS__)

}  // namespace tt
