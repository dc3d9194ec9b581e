#pragma once
// Shows `AnimPlay` once after a swipe-in transition (SwipeBgIn.isplayedAnim, cleared here).
#include "engine/core/Component.h"
#include "engine/reflect/ReflectFwd.h"

namespace tt {

class CheckPlayAnim : public Component {
public:
    Ref<GameObject> AnimPlay;

    void OnEnable() override;

    static void Reflect(Reflector<CheckPlayAnim>& r);
};

}  // namespace tt
