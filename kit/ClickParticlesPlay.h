#pragma once
// A burst of particles where a tap landed: shown by its caller, it moves under `playingArea`
// (keeping its place), plays, and `activeTime` s later goes back under `IntialArea` and hides.
#include "engine/core/Component.h"
#include "engine/reflect/ReflectFwd.h"

namespace tt {

class ClickParticlesPlay : public Component {
public:
    Ref<GameObject> playingArea, IntialArea;
    float activeTime = 2;

    void OnEnable() override;

    // Under `area` (if any) and hidden again after `seconds`: the two particle components share it.
    static void PlayThenPark(Component& self, GameObject* playing, GameObject* initial, float seconds);

    static void Reflect(Reflector<ClickParticlesPlay>& r);
};

}  // namespace tt
