/*
 * Turns an image into at most one draw item. Emit takes the object's rect, shrinks it to the
 * sprite's shape if asked, lets fillItem place it on the screen and then adds the partial fill.
 * Sizing is a separate path: preferredSize scales the sprite's size for layout, and SetNativeSize
 * writes the same numbers into the rect.
 */
#include "engine/ui/Image.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/reflect/Reflect.h"
#include "engine/render/DrawList.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

TT_ENUM_NAMES(tt::UIImage::Type, "Simple", "Sliced", "Tiled", "Filled");
TT_ENUM_NAMES(tt::UIImage::FillMethod, "Horizontal", "Vertical", "Radial90", "Radial180", "Radial360");

namespace tt {

namespace {
// Asks the root canvas, so images on nested canvases share one scale; without a canvas or scaler
// it is 100.
float referencePixelsPerUnit(const Graphic& g) {
    if (Canvas* c = g.canvas())
        if (auto* s = c->rootCanvas()->GetComponent<CanvasScaler>()) return s->referencePixelsPerUnit;
    return 100;
}
}  // namespace

float UIImage::preferredSize(int axis) const {
    if (!sprite || sprite->pixelsPerUnit <= 0) return 0;
    // A sprite 64 wide at 50 pixels per unit, with a reference of 100, asks for 64 * 2 = 128.
    float k = referencePixelsPerUnit(*this) / sprite->pixelsPerUnit;
    return (axis == 0 ? sprite->size.x : sprite->size.y) * k;
}

void UIImage::SetNativeSize() {
    auto* rt = rectTransform();
    if (!rt || !sprite) return;
    // Anchors that are apart would add a share of the parent's size to sizeDelta.
    rt->anchorMax = rt->anchorMin;
    rt->sizeDelta = {preferredSize(0), preferredSize(1)};
}

// Holds an overshooting tween in range. Direct writes to fillAmount skip this, so Emit checks the
// range again.
void UIImage::setTweenFill(float a) { fillAmount = std::clamp(a, 0.f, 1.f); }

void UIImage::Emit(const GraphicDrawContext& ctx, std::vector<DrawItem>& out) const {
    const RectTransform* rt = rectTransform();
    if (!rt) return;
    Rect r = rt->rect();
    if (preserveAspect && sprite && sprite->size.x > 0 && sprite->size.y > 0 && r.w > 0 && r.h > 0) {
        // Fit the sprite's shape inside the rect, keeping the rect's pivot point in place.
        float aspect = sprite->size.x / sprite->size.y;
        Rect fit = r;
        // The rect is wider than the sprite, so height decides: a square sprite in 200 by 100
        // becomes 100 by 100, and a pivot of 0.5 moves its left edge in by 50.
        if (r.w / r.h > aspect) fit.w = r.h * aspect;
        else fit.h = r.w / aspect;
        fit.x = r.x + (r.w - fit.w) * rt->pivot.x;
        fit.y = r.y + (r.h - fit.h) * rt->pivot.y;
        r = fit;
    }
    if (type == Type::Filled && fillAmount <= 0) return;
    DrawItem item;
    item.sprite = sprite;
    fillItem(ctx, r, item);
    // A full image needs no fill settings and goes out as a plain item.
    if (type == Type::Filled && fillAmount < 1) {
        item.fillAmount = std::clamp(fillAmount, 0.f, 1.f);
        item.fillClockwise = fillClockwise;
        item.fillOrigin = fillOrigin;
        switch (fillMethod) {
            case FillMethod::Horizontal: item.fill = tt::FillMethod::Horizontal; break;
            case FillMethod::Vertical: item.fill = tt::FillMethod::Vertical; break;
            default: item.fill = tt::FillMethod::Radial360; break;  // quarter and half pies as full ones
        }
        if (item.flipY) {
            // Drawn as a vertical flip turned by the angle: mirror the fill's frame to match.
            if (item.fill == tt::FillMethod::Vertical) item.fillOrigin = 1 - std::clamp(fillOrigin, 0, 1);
            // Flipping swaps bottom (0) and top (2) and reverses the turn, while right (1) and
            // left (3) stay put.
            if (item.fill == tt::FillMethod::Radial360) {
                if (fillOrigin == 0) item.fillOrigin = 2;
                else if (fillOrigin == 2) item.fillOrigin = 0;
                item.fillClockwise = !fillClockwise;
            }
        }
    }
    out.push_back(std::move(item));
}

void UIImage::Reflect(Reflector<UIImage>& r) {
    r.base<Graphic>()
        .field("sprite", &UIImage::sprite)
        .field("imageType", &UIImage::type)  // "type" names the component in scene data
        .field("fillMethod", &UIImage::fillMethod)
        .field("fillAmount", &UIImage::fillAmount)
        .field("fillOrigin", &UIImage::fillOrigin)
        .field("fillClockwise", &UIImage::fillClockwise)
        .field("preserveAspect", &UIImage::preserveAspect)
        .op("SetNativeSize", &UIImage::SetNativeSize);
}

// Registration happens when this static is initialised; scene data depends on the name given here.
static const TypeInfo& kImageType = RegisterComponent<UIImage>("Image");

}  // namespace tt
