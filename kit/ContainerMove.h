#pragma once
// A panel that slides in from the left every time it opens (anchored x from -1279 to 0 in 0.5 s).
#include "engine/core/Component.h"
#include "engine/reflect/ReflectFwd.h"

namespace tt {

class ContainerMove : public Component {
public:
    static constexpr float kParkedX = -1279;

    void OnEnable() override;
    void OnDisable() override;

    static void Reflect(Reflector<ContainerMove>& r);
};

}  // namespace tt
