#pragma once
// A steady clockwise turn: `multiple` degrees a second about z, starting at `speed` degrees.
#include "engine/core/Component.h"
#include "engine/reflect/ReflectFwd.h"

namespace tt {

class Z : public Component {
public:
    float speed = 0;
    float multiple = 200;

    void Update() override;

    static void Reflect(Reflector<Z>& r);
};

}  // namespace tt
