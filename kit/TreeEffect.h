#pragma once
// A sway: from +3 or -3 degrees (chosen at random) to the other side and back, forever.
#include "engine/core/Component.h"
#include "engine/reflect/ReflectFwd.h"

namespace tt {

class TreeEffect : public Component {
public:
    float TweenTime = 1;
    float rotationAngle = 0;

    void Start() override;

    static void Reflect(Reflector<TreeEffect>& r);
};

}  // namespace tt
