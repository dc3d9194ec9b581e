#pragma once
// Process-wide state of the sub-selection; the screen itself comes later.
#include "engine/core/Component.h"
#include "engine/reflect/ReflectFwd.h"

namespace tt {

class SubSelection_Controller : public Component {
public:
    static inline int playAlong_value = 0;  // index of the selected Play Along track

    static void Reflect(Reflector<SubSelection_Controller>& r);
};

}  // namespace tt
