#include "engine/render/SpriteRenderer.h"

#include <iterator>

#include "engine/reflect/Reflect.h"
#include "engine/render/Sprite.h"

TT_ENUM_NAMES(tt::SpriteMaskInteraction, "None", "VisibleInsideMask", "VisibleOutsideMask");

namespace tt {

namespace {
constexpr const char* kSortingLayers[] = {"Background", "Default", "Foreground", "Front", "UI"};
constexpr int kDefaultLayer = 1;

Rect BoundsOf(const Sprite* s) {
    if (!s) return {};
    Vec2 size = s->worldSize();
    return {-s->pivot.x * size.x, -s->pivot.y * size.y, size.x, size.y};
}
}  // namespace

int SortingLayerIndex(const std::string& name) {
    for (int i = 0; i < static_cast<int>(std::size(kSortingLayers)); ++i)
        if (name == kSortingLayers[i]) return i;
    return kDefaultLayer;
}

Rect SpriteRenderer::localBounds() const { return BoundsOf(sprite); }

void SpriteRenderer::Reflect(Reflector<SpriteRenderer>& r) {
    r.field("sprite", &SpriteRenderer::sprite)
        .field("color", &SpriteRenderer::color)
        .field("flipX", &SpriteRenderer::flipX)
        .field("flipY", &SpriteRenderer::flipY)
        .field("sortingLayerName", &SpriteRenderer::sortingLayerName)
        .field("sortingOrder", &SpriteRenderer::sortingOrder)
        .field("maskInteraction", &SpriteRenderer::maskInteraction);
}
TT_COMPONENT(SpriteRenderer);

Rect SpriteMask::localBounds() const { return BoundsOf(sprite); }

bool SpriteMask::Affects(const std::string& layerName, int order) const {
    if (!isCustomRangeActive) return true;
    auto key = [](const std::string& layer, int o) { return static_cast<long>(SortingLayerIndex(layer)) * 1000000 + o; };
    long k = key(layerName, order);
    return k > key(backSortingLayerName, backSortingOrder) && k <= key(frontSortingLayerName, frontSortingOrder);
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
