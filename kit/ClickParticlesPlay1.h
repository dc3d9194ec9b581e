#pragma once
// ClickParticlesPlay at the finger: it jumps to the pointer's world point (shifted by `offset`)
// before `partSys` plays.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/reflect/ReflectFwd.h"

namespace tt {

class ParticleSystem;

class ClickParticlesPlay1 : public Component {
public:
    Ref<GameObject> playingArea, IntialArea;
    float activeTime = 1;
    Ref<ParticleSystem> partSys;
    Vec3 screenPoint;
    Vec3 offset;

    void OnEnable() override;

    static void Reflect(Reflector<ClickParticlesPlay1>& r);
};

}  // namespace tt
