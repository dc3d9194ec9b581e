#pragma once
// Puts the shared "Canvas" template into the scene 0.2 s after it starts.
#include "engine/core/Component.h"
#include "engine/reflect/ReflectFwd.h"

namespace tt {

class animrebinder : public Component {
public:
    void Start() override;

    static void Reflect(Reflector<animrebinder>& r);
};

}  // namespace tt
