#pragma once
// Process-wide state of the mini-games hub; the hub itself comes later.
#include "engine/core/Component.h"
#include "engine/reflect/ReflectFwd.h"

namespace tt {

class activeGameMini : public Component {
public:
    static inline int activeObj = 0;               // index 0 to 11 of the current mini-game
    static inline Ref<activeGameMini> intsnace;    // the hub of the current scene

    static void Reflect(Reflector<activeGameMini>& r);
};

}  // namespace tt
