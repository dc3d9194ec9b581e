#pragma once
// Parallax: a background layer moves against the followed transform, scaled by speedCoefficient.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/reflect/ReflectFwd.h"

namespace tt {

class followScroller : public Component {
public:
    Ref<GameObject> scrlerPos;
    float speedCoefficient = 0.2f;
    Vec3 lastpos;

    void Start() override;
    void Update() override;

    static void Reflect(Reflector<followScroller>& r);
};

}  // namespace tt
