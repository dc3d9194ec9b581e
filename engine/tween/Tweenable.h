#pragma once
// What colour, fill and anchored-position tweens write through. Sprite renderers, UI images,
// text labels and UI rectangles implement these next to Component; the tweens find the first
// component of an object that does (or are given one directly).
#include "engine/core/Math.h"

namespace tt {

class ColorTarget {
public:
    virtual ~ColorTarget() = default;
    virtual Color tweenColor() const = 0;
    virtual void setTweenColor(Color c) = 0;
};

class FillTarget {
public:
    virtual ~FillTarget() = default;
    virtual float tweenFill() const = 0;
    virtual void setTweenFill(float amount) = 0;
};

class AnchoredTarget {
public:
    virtual ~AnchoredTarget() = default;
    virtual Vec2 anchoredPosition() const = 0;
    virtual void setAnchoredPosition(Vec2 p) = 0;
};

}  // namespace tt
