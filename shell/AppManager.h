#pragma once
// Holder of a few process-wide values one of the mini-games reads, and the per-launch audio keys.
#include <chrono>
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/reflect/ReflectFwd.h"

namespace tt {

class AppManager : public Component {
public:
    int MiniGamePlayingStatus = 0;
    bool isLevelCompleted = false;
    int MiniGameSixLevelCount = 0;
    int isAudioOn = 0;  // 1 when game audio may play

    static inline Ref<AppManager> Instance;

    void Awake() override;

    // A local time as a signed 64-bit binary timestamp: 100 ns ticks since 0001-01-01 UTC,
    // top bit set to mark it local.
    static int64_t BinaryTimestamp(std::chrono::system_clock::time_point t);

    static void Reflect(Reflector<AppManager>& r);
};

}  // namespace tt
