#pragma once
// Animators that run after a swipe and slow to a stop: PosChange starts them at speed 0.8, which
// falls by 1.1 per second, so they stand still about 0.73 s later.
#include <vector>

#include "engine/core/Component.h"
#include "engine/reflect/ReflectFwd.h"

namespace tt {

class Animator;

class LevelSelection : public Component {
public:
    std::vector<Ref<Animator>> All_Animators;

    float Speed = 0.8f;
    bool Spp = false;  // slowing down

    static constexpr float kStartSpeed = 0.8f;
    static constexpr float kSlowDown = 1.1f;  // speed lost per second

    void Start() override;
    void Update() override;
    void PosChange();

    static void Reflect(Reflector<LevelSelection>& r);
};

}  // namespace tt
