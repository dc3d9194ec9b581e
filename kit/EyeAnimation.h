#pragma once
// Blinks by sprite swap: the closed-eyes sprite for `closeEye` s, then the sprite the renderer had
// when the object became active for `minRange`-`maxRange` s.
#include "engine/core/Component.h"
#include "engine/reflect/ReflectFwd.h"
#include "engine/render/Sprite.h"

namespace tt {

class EyeAnimation : public Component {
public:
    const Sprite* spritesToToggle = nullptr;
    float closeEye = 0.2f;
    float minRange = 0.5f;
    float maxRange = 1;

    void OnEnable() override;

    static void Reflect(Reflector<EyeAnimation>& r);

private:
    Sequence Blink();
    const Sprite* open_ = nullptr;
};

}  // namespace tt
