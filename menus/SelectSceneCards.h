#pragma once
// Process-wide state of the card category screen; the screen itself comes later.
#include "engine/core/Math.h"

#include "engine/core/Component.h"
#include "engine/reflect/ReflectFwd.h"

namespace tt {

class SelectSceneCards : public Component {
public:
    static inline bool FreeGame_bool = false;  // the card screen's own free-games flag
    static inline Vec3 rect_value{};           // where the card strip was when the child left
    static inline bool is_Pos = false;         // the screen has started once in this process

    static void Reflect(Reflector<SelectSceneCards>& r);
};

}  // namespace tt
