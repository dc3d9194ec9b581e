#pragma once
// Clipping: the children of a Mask or RectMask2D are drawn and hit only inside its rect
// (its screen bounding box when drawing). A Mask hides its own graphic unless showMaskGraphic.
#include "engine/core/Component.h"
#include "engine/reflect/ReflectFwd.h"

namespace tt {

class Mask : public Component {
public:
    bool showMaskGraphic = true;

    void Awake() override;
    static void Reflect(Reflector<Mask>& r);
};

class RectMask2D : public Component {
public:
    void Awake() override;
    static void Reflect(Reflector<RectMask2D>& r);
};

}  // namespace tt
