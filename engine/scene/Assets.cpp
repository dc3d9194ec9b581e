/*
 * Keeps one map from bank key to its load, clear and complete callbacks, which ClearAll and
 * CompleteAll walk in key order.
 */
#include "engine/scene/Assets.h"

#include <map>

namespace tt {
namespace {
struct Bank {
    BankLoader load;
    std::function<void()> clear;
    std::function<void(std::vector<std::string>&)> complete;
};
std::map<std::string, Bank>& banks() {
    // Built on first call, so Register works from static initialisers in whatever order they run.
    static std::map<std::string, Bank> b;
    return b;
}
}  // namespace

bool AssetBanks::Register(const std::string& key, BankLoader loader, std::function<void()> clear,
                          std::function<void(std::vector<std::string>&)> complete) {
    // Registering a key again replaces its callbacks.
    banks()[key] = {std::move(loader), std::move(clear), std::move(complete)};
    return true;
}

const BankLoader* AssetBanks::Find(const std::string& key) {
    auto it = banks().find(key);
    // Points into the map node, so adding other keys leaves it valid.
    return it == banks().end() ? nullptr : &it->second.load;
}

std::vector<std::string> AssetBanks::Keys() {
    std::vector<std::string> k;
    for (auto& [name, _] : banks()) k.push_back(name);
    return k;
}

void AssetBanks::ClearAll() {
    for (auto& [_, b] : banks())
        if (b.clear) b.clear();
}

void AssetBanks::CompleteAll(std::vector<std::string>& errors) {
    for (auto& [_, b] : banks())
        if (b.complete) b.complete(errors);
}

}  // namespace tt
