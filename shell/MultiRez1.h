#pragma once
// Rescales a keyboard and zooms the camera on tablet-shaped screens.
#include "engine/core/Component.h"
#include "engine/reflect/ReflectFwd.h"

namespace tt {

class MultiRez1 : public Component {
public:
    float orthographicSize = 5;

    void OnEnable() override;

    static void Reflect(Reflector<MultiRez1>& r);
};

}  // namespace tt
