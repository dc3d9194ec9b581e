#pragma once
// Starts its animator 0.1-1 s after the object becomes active, so neighbours with the same
// animation move out of step.
#include "engine/core/Component.h"
#include "engine/reflect/ReflectFwd.h"

namespace tt {

class AnimDelay : public Component {
public:
    void OnEnable() override;

    static void Reflect(Reflector<AnimDelay>& r);
};

}  // namespace tt
