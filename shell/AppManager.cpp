/*
 * Prepares process-wide state when it wakes. The first instance publishes itself and is kept
 * across scene loads. Every instance then either reads the stored audio flag or, when the start
 * flag is zero, writes fresh defaults and a timestamp to the settings.
 */
#include "shell/AppManager.h"

#include <string>

#include "app/Catalogue.h"
#include "engine/core/World.h"
#include "engine/platform/SettingsStore.h"
#include "engine/reflect/Reflect.h"

namespace tt {

int64_t AppManager::BinaryTimestamp(std::chrono::system_clock::time_point t) {
    using Ticks = std::chrono::duration<int64_t, std::ratio<1, 10'000'000>>;
    constexpr uint64_t kTicksTo1970 = 621'355'968'000'000'000ULL;  // 0001-01-01 to the Unix epoch
    constexpr uint64_t kLocalMark = 1ULL << 63;
    auto sinceEpoch = std::chrono::duration_cast<Ticks>(t.time_since_epoch()).count();
    // One second after the Unix epoch sinceEpoch is 10,000,000, which gives
    // 621,355,968,010,000,000 ticks.
    uint64_t ticks = kTicksTo1970 + static_cast<uint64_t>(sinceEpoch);
    // Present-day tick counts stay far below bit 63, so the OR only adds the mark. It also makes
    // the signed result negative.
    return static_cast<int64_t>(ticks | kLocalMark);
}

void AppManager::Awake() {
    // The first one holds the values for the whole process: the fish game reads them long after
    // the splash that places it has gone.
    if (!Instance) {
        Instance = this;
        World::current().DontDestroyOnLoad(gameObject()->root());
    }
    // Later instances run this part too. A nonzero flag keeps the stored audio choice instead of
    // resetting it to 1.
    if (SettingsStore::GetInt(Keys::IsGameStartfromInitial) != 0) {
        isAudioOn = SettingsStore::GetInt(Keys::isAudioOn);
        return;
    }
    SettingsStore::SetString(Keys::sysString, std::to_string(BinaryTimestamp(std::chrono::system_clock::now())));
    SettingsStore::SetInt(Keys::isAudioOn, 1);
    SettingsStore::SetInt(Keys::isBackFromMiniGameScreen, 0);
    SettingsStore::SetFloat(Keys::MainMenuScrollBarValue, 0.0f);
    isAudioOn = 1;
}

void AppManager::Reflect(Reflector<AppManager>& r) {
    r.field("MiniGamePlayingStatus", &AppManager::MiniGamePlayingStatus)
        .field("isLevelCompleted", &AppManager::isLevelCompleted)
        .field("MiniGameSixLevelCount", &AppManager::MiniGameSixLevelCount)
        .field("isAudioOn", &AppManager::isAudioOn)
        .staticField("Instance", &AppManager::Instance);
}

TT_COMPONENT(AppManager);

}  // namespace tt
