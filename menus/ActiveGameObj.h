#pragma once
// Mirrors its own object's visibility onto another object.
#include "engine/core/Component.h"
#include "engine/reflect/ReflectFwd.h"

namespace tt {

class ActiveGameObj : public Component {
public:
    Ref<GameObject> obj;  // optional

    void OnEnable() override;
    void OnDisable() override;

    static void Reflect(Reflector<ActiveGameObj>& r);
};

}  // namespace tt
