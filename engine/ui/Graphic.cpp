#include "engine/ui/Graphic.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/reflect/Reflect.h"
#include "engine/render/DrawList.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UI.h"

namespace tt {

RectTransform* Graphic::rectTransform() const { return GetComponent<RectTransform>(); }

Canvas* Graphic::canvas() const { return gameObject()->GetComponentInParent<Canvas>(); }

Color Graphic::drawColor() const {
    return {color.r * stateTint_.r, color.g * stateTint_.g, color.b * stateTint_.b,
            color.a * stateTint_.a * stateAlpha_};
}

bool Graphic::ContainsScreenPoint(Vec2 screen) const {
    const RectTransform* rt = rectTransform();
    if (!rt) return false;
    Vec2 local;
    if (!UI::ScreenToLocal(*rt, screen, local)) return false;
    return rt->rect().contains(local);
}

void Graphic::fillItem(const GraphicDrawContext& ctx, Rect local, DrawItem& item) const {
    const Affine& m = ctx.localToScreen;
    // Split the mapping into scale, rotation and a mirror; skew (non-uniform scale under a
    // rotated parent) is not drawn.
    float sx = std::sqrt(m.a * m.a + m.b * m.b);
    float det = m.a * m.d - m.b * m.c;
    float sy = sx > 0 ? det / sx : 0;
    float angle = std::atan2(m.b, m.a) / kDeg2Rad;  // counter-clockwise, y up
    Vec2 centre = m.apply({local.x + local.w / 2, local.y + local.h / 2});
    float w = std::fabs(local.w) * sx, h = std::fabs(local.h) * std::fabs(sy);
    item.dst = {centre.x - w / 2, static_cast<float>(ctx.screenHeight) - centre.y - h / 2, w, h};
    item.pivot = {w / 2, h / 2};
    item.angle = -angle;  // the draw list turns clockwise on a y-down screen
    item.flipY = sy < 0;
    item.tint = drawColor();
    if (ctx.clipped) item.clip = ctx.clip;
}

void Graphic::Awake() {
    if (!GetComponent<RectTransform>()) gameObject()->AddComponent<RectTransform>();
}

void Graphic::Reflect(Reflector<Graphic>& r) {
    r.field("color", &Graphic::color).field("raycastTarget", &Graphic::raycastTarget);
}

TT_COMPONENT(Graphic);

}  // namespace tt
