#pragma once
// Reveals objects one after another: 1 s after OnCheckLoadCake, then one every 0.5 s in order.
#include <vector>

#include "engine/core/Component.h"
#include "engine/reflect/ReflectFwd.h"

namespace tt {

class Active_Object : public Component {
public:
    std::vector<Ref<GameObject>> active_obj;

    void OnCheckLoadCake();

    static void Reflect(Reflector<Active_Object>& r);

private:
    Sequence Reveal();
};

}  // namespace tt
