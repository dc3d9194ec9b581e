#pragma once
// A breathing pulse: the scale dips by RangeEffect and comes back over _Time s each way, while
// the object is active. Hiding the object ends the pulse (it is not left paused behind).
#include "engine/core/Component.h"
#include "engine/reflect/ReflectFwd.h"
#include "engine/tween/Tween.h"

namespace tt {

class scaleEffect : public Component {
public:
    float RangeEffect = 0.05f;
    float _Time = 0.5f;

    void OnEnable() override;
    void OnDisable() override { pulse_.Kill(); }

    static void Reflect(Reflector<scaleEffect>& r);

private:
    TweenHandle pulse_;
};

}  // namespace tt
