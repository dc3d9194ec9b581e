#pragma once
// Process-wide state of the category screen; the screen itself comes later.
#include "engine/core/Math.h"

#include "engine/core/Component.h"
#include "engine/reflect/ReflectFwd.h"

namespace tt {

class SelectScene : public Component {
public:
    static inline bool FreeGame_bool = false;  // the current activity was opened from the free-games panel
    static inline Vec3 rect_value{};           // where the category strip was when the child left
    static inline bool is_Pos = false;         // the screen has started once in this process

    static void Reflect(Reflector<SelectScene>& r);
};

}  // namespace tt
