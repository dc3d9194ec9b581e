#pragma once
// A closed-eyes overlay that blinks: drawn for 0.4-0.6 s, hidden for 1-2 s, for as long as its
// object is active. It is the object's sprite renderer, or its UI image when there is none.
#include "engine/core/Component.h"
#include "engine/reflect/ReflectFwd.h"

namespace tt {

class Eye_Blinking : public Component {
public:
    void OnEnable() override;

    // The overlay's drawing switch (sprite renderer first, else UI image); false without either.
    static bool Drawn(GameObject* go);
    static void SetDrawn(GameObject* go, bool on);

    static void Reflect(Reflector<Eye_Blinking>& r);

private:
    Sequence Blink();
};

}  // namespace tt
