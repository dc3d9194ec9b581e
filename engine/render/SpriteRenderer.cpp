/*
 * Places sprites and sprite masks on screen for the sink's camera. Both components build a
 * DrawItem from the sprite's local rectangle and the object's world matrix; a renderer adds it
 * with a sort key, while a mask hands over its shape with the range of sortings it acts on. Layer
 * names are turned into indices at each draw, so a changed name takes effect at the next one.
 */
#include "engine/render/SpriteRenderer.h"

#include <iterator>

#include "engine/reflect/Reflect.h"
#include "engine/core/GameObject.h"
#include "engine/render/SceneDraw.h"
#include "engine/render/Sprite.h"

TT_ENUM_NAMES(tt::SpriteMaskInteraction, "None", "VisibleInsideMask", "VisibleOutsideMask");

namespace tt {

namespace {
constexpr const char* kSortingLayers[] = {"Background", "Default", "Foreground", "Front", "UI"};
// Has to stay the index of "Default" above; a layer inserted before that one moves it.
constexpr int kDefaultLayer = 1;

// Puts the pivot at the origin: 300 by 200 pixels at 100 per unit with pivot [0.5, 0] give x -1.5,
// y 0, width 3 and height 2.
Rect BoundsOf(const Sprite* s) {
    if (!s) return {};
    Vec2 size = s->worldSize();
    return {-s->pivot.x * size.x, -s->pivot.y * size.y, size.x, size.y};
}
}  // namespace

// Names are matched exactly: "Front" gives 3, while "front" falls back to 1.
int SortingLayerIndex(const std::string& name) {
    for (int i = 0; i < static_cast<int>(std::size(kSortingLayers)); ++i)
        if (name == kSortingLayers[i]) return i;
    return kDefaultLayer;
}

Rect SpriteRenderer::localBounds() const { return BoundsOf(sprite); }

void SpriteRenderer::CollectDraw(DrawSink& sink) const {
    if (!sprite || !sink.camera()) return;
    const GameObject& go = *gameObject();
    DrawItem item;
    item.sprite = sprite;
    item.tint = color;
    PlaceQuad(sink.worldToScreen() * go.worldMatrix(), localBounds(), sink.screenHeight(), item);
    item.flipX = flipX;
    // Combined with the flip the item holds after PlaceQuad, so two flips cancel; this has to
    // follow that call.
    item.flipY = item.flipY != flipY;
    item.clip = sink.viewportClip();
    item.uvOffset = textureOffset;
    if (maskInteraction != SpriteMaskInteraction::None)
        item.mask = maskInteraction == SpriteMaskInteraction::VisibleInsideMask ? MaskMode::Inside : MaskMode::Outside;
    sink.Add({DrawBand::World, sortingLayerIndex(), sortingOrder, go.position().z}, std::move(item));
}

void SpriteRenderer::Reflect(Reflector<SpriteRenderer>& r) {
    r.field("sprite", &SpriteRenderer::sprite)
        .field("color", &SpriteRenderer::color)
        .field("flipX", &SpriteRenderer::flipX)
        .field("flipY", &SpriteRenderer::flipY)
        .field("sortingLayerName", &SpriteRenderer::sortingLayerName)
        .field("sortingOrder", &SpriteRenderer::sortingOrder)
        .field("maskInteraction", &SpriteRenderer::maskInteraction)
        .field("textureOffset", &SpriteRenderer::textureOffset);
}
TT_COMPONENT(SpriteRenderer);

Rect SpriteMask::localBounds() const { return BoundsOf(sprite); }

std::optional<MaskRange> SpriteMask::range() const {
    if (!isCustomRangeActive) return std::nullopt;
    // Back comes before front: ("Default", 0) to ("Foreground", 5) becomes {1, 0, 2, 5}.
    return MaskRange{SortingLayerIndex(backSortingLayerName), backSortingOrder, SortingLayerIndex(frontSortingLayerName),
                     frontSortingOrder};
}

void SpriteMask::CollectDraw(DrawSink& sink) const {
    if (!sprite || !sink.camera()) return;
    DrawItem shape;
    shape.sprite = sprite;
    PlaceQuad(sink.worldToScreen() * gameObject()->worldMatrix(), localBounds(), sink.screenHeight(), shape);
    sink.AddMask(std::move(shape), range());
}

void SpriteMask::Reflect(Reflector<SpriteMask>& r) {
    r.field("sprite", &SpriteMask::sprite)
        .field("isCustomRangeActive", &SpriteMask::isCustomRangeActive)
        .field("frontSortingLayerName", &SpriteMask::frontSortingLayerName)
        .field("frontSortingOrder", &SpriteMask::frontSortingOrder)
        .field("backSortingLayerName", &SpriteMask::backSortingLayerName)
        .field("backSortingOrder", &SpriteMask::backSortingOrder);
}
TT_COMPONENT(SpriteMask);

}  // namespace tt
