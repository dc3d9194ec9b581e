#pragma once
// A long picture strip that scrolls left at 60 units a second, from (494.45, 161) to x -4002.8 and
// again from the start, while its object is active.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/reflect/ReflectFwd.h"

namespace tt {

class SliderImg : public Component {
public:
    static constexpr Vec2 kStart{494.45f, 161};
    static constexpr float kEndX = -4002.8f;

    void OnEnable() override;
    void OnDisable() override;

    // Stops earlier tweens of `strip`, puts it at `start` and scrolls its anchored x to `endX` at
    // `speed` units a second, restarting forever (IconsMove shares it).
    static void Scroll(GameObject* strip, Vec2 start, float endX, float speed);

    static void Reflect(Reflector<SliderImg>& r);
};

}  // namespace tt
