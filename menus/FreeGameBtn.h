#pragma once
// Process-wide state of the free-games next button; the button itself comes later.
#include "engine/core/Component.h"
#include "engine/reflect/ReflectFwd.h"

namespace tt {

class FreeGameBtn : public Component {
public:
    static inline bool on = false;  // a free-games next button has been shown in this visit

    static void Reflect(Reflector<FreeGameBtn>& r);
};

}  // namespace tt
