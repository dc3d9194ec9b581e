#pragma once
// Endless backgrounds: moves the picture of the SpriteRenderer on its object through its frame
// at `speed` (picture widths and heights per second, u right, v up), wrapping around, while the
// object stays put. The renderer's `textureOffset` is the current offset, kept in [0, 1).
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/reflect/ReflectFwd.h"

namespace tt {

class TextureScroll : public Component {
public:
    Vec2 speed{0.1f, 0};
    bool useUnscaledTime = false;

    void Update() override;

    static void Reflect(Reflector<TextureScroll>& r);
};

}  // namespace tt
