/*
 * Base behaviour shared by UI graphics: the final tint, a rectangular hit test and the filling of
 * a draw item from the drawing context.
 */
#include "engine/ui/Graphic.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/reflect/Reflect.h"
#include "engine/render/DrawList.h"
#include "engine/render/SceneDraw.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UI.h"

namespace tt {

RectTransform* Graphic::rectTransform() const { return GetComponent<RectTransform>(); }

Canvas* Graphic::canvas() const { return gameObject()->GetComponentInParent<Canvas>(); }

Color Graphic::drawColor() const {
    // The factors multiply per channel, and stateAlpha_ touches alpha only: alphas 0.8, 0.5 and
    // 0.5 give 0.2.
    return {color.r * stateTint_.r, color.g * stateTint_.g, color.b * stateTint_.b,
            color.a * stateTint_.a * stateAlpha_};
}

bool Graphic::ContainsScreenPoint(Vec2 screen) const {
    const RectTransform* rt = rectTransform();
    if (!rt) return false;
    Vec2 local;
    // A point that can't be mapped into the rectangle's local space counts as a miss.
    if (!UI::ScreenToLocal(*rt, screen, local)) return false;
    return rt->rect().contains(local);
}

void Graphic::fillItem(const GraphicDrawContext& ctx, Rect local, DrawItem& item) const {
    PlaceQuad(ctx.localToScreen, local, ctx.screenHeight, item);
    item.tint = drawColor();
    // Unclipped graphics leave the item's clip as the caller set it.
    if (ctx.clipped) item.clip = ctx.clip;
}

void Graphic::Awake() {
    // Added when missing, since ContainsScreenPoint reports no hit without a rectangle.
    if (!GetComponent<RectTransform>()) gameObject()->AddComponent<RectTransform>();
}

void Graphic::Reflect(Reflector<Graphic>& r) {
    r.field("color", &Graphic::color).field("raycastTarget", &Graphic::raycastTarget);
}

TT_COMPONENT(Graphic);

}  // namespace tt
