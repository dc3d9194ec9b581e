#pragma once
// Process-wide state of the lullaby scene; the scene itself comes later.
#include "engine/core/Component.h"
#include "engine/reflect/ReflectFwd.h"

namespace tt {

class LullabiesSelection : public Component {
public:
    static inline int LullabiisNum = 0;  // index of the lullaby to show

    static void Reflect(Reflector<LullabiesSelection>& r);
};

}  // namespace tt
