#pragma once
// Sprites in the world. A SpriteRenderer draws its sprite at its object (the sprite's pivot on the
// object's position, world size = pixel size / pixelsPerUnit, then the object's world matrix),
// tinted by `color`, mirrored by flipX / flipY. Drawing order: sorting layer (by the layer list
// below), then sortingOrder, then z (farther first), then hierarchy order.
//
// Masks: a SpriteMask shows its sprite's opaque area (alpha 0.2 and up) as a stencil; renderers with
// VisibleInsideMask show only inside the masks of their sorting range, VisibleOutsideMask only
// outside them; None ignores masks.
#include <optional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/reflect/ReflectFwd.h"
#include "engine/render/Drawable.h"
#include "engine/tween/Tweenable.h"

namespace tt {

struct Sprite;

enum class SpriteMaskInteraction { None, VisibleInsideMask, VisibleOutsideMask };

// Sorting layers, back to front. Unknown names sort with "Default".
int SortingLayerIndex(const std::string& name);

class SpriteRenderer : public Component, public Drawable, public ColorTarget {
public:
    const Sprite* sprite = nullptr;
    Color color;
    bool flipX = false;
    bool flipY = false;
    std::string sortingLayerName = "Default";
    int sortingOrder = 0;
    SpriteMaskInteraction maskInteraction = SpriteMaskInteraction::None;
    // The picture shifted through its frame by this much of its size, wrapping around (a
    // TextureScroll moves it). Drawn for unturned sprites; a turned one shows it unshifted.
    Vec2 textureOffset;

    // The sprite's rectangle in the object's local space (empty without a sprite).
    Rect localBounds() const;
    int sortingLayerIndex() const { return SortingLayerIndex(sortingLayerName); }

    Color tweenColor() const override { return color; }
    void setTweenColor(Color c) override { color = c; }
    void CollectDraw(DrawSink& sink) const override;

    static void Reflect(Reflector<SpriteRenderer>& r);
};

class SpriteMask : public Component, public Drawable {
public:
    const Sprite* sprite = nullptr;
    // Without a custom range a mask acts on every renderer; with one, on those whose sorting
    // (layer, order) lies in (back, front].
    bool isCustomRangeActive = false;
    std::string frontSortingLayerName = "Default";
    int frontSortingOrder = 0;
    std::string backSortingLayerName = "Default";
    int backSortingOrder = 0;

    Rect localBounds() const;
    // The sortings it acts on (none: all of them).
    std::optional<MaskRange> range() const;
    void CollectDraw(DrawSink& sink) const override;

    static void Reflect(Reflector<SpriteMask>& r);
};

}  // namespace tt
