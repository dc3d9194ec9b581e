#pragma once
// A decorative star row: the stars pop in one after another with a ding, then a chosen object
// keeps pulsing gently until the row is hidden.
#include <vector>

#include "engine/core/Component.h"
#include "engine/reflect/ReflectFwd.h"
#include "engine/tween/Tween.h"

namespace tt {

class Star_ControllerNew : public Component {
public:
    std::vector<Ref<GameObject>> Star;
    std::vector<Ref<GameObject>> StarParticle;
    Ref<GameObject> ScaleEffectDelay;  // pulses once every star is in
    float RangeEffect = 0.05f;
    float _Time = 0.5f;

    void OnEnable() override;
    void OnDisable() override;

    static void Reflect(Reflector<Star_ControllerNew>& r);

private:
    Sequence PopIn();
    TweenHandle pulse_;
};

}  // namespace tt
