#pragma once
// The persistent rate-us prompt's registration; the prompt itself comes later.
#include "engine/core/Component.h"
#include "engine/reflect/ReflectFwd.h"

namespace tt {

class RateUsHandler : public Component {
public:
    static inline Ref<RateUsHandler> instance;

    static void Reflect(Reflector<RateUsHandler>& r);
};

}  // namespace tt
