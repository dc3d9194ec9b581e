#pragma once
// Open eyes (the object's UI image) and a closed-eyes object taking turns: the open eyes show
// for 1-2 s, the closed ones for 0.4-0.6 s.
#include "engine/core/Component.h"
#include "engine/reflect/ReflectFwd.h"

namespace tt {

class Eye_Blinking2 : public Component {
public:
    Ref<GameObject> CloseEye;

    void OnEnable() override;

    static void Reflect(Reflector<Eye_Blinking2>& r);

private:
    Sequence Blink();
};

}  // namespace tt
