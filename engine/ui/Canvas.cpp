/*
 * Places canvases, maps them to the screen, collects what they draw and forwards their hit tests.
 * Drive turns a pixel rectangle and a scale factor into the size, position and scale of a
 * screen-space root; the factor comes from the CanvasScaler on the root canvas. Nested canvases
 * defer to their root for the screen mapping and for the choice of camera pass. Canvases register
 * with the UI module while enabled.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/core/World.h"
#include "engine/reflect/Reflect.h"
#include "engine/render/Camera.h"
#include "engine/render/DrawList.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UI.h"

TT_ENUM_NAMES(tt::RenderMode, "ScreenSpaceOverlay", "ScreenSpaceCamera", "WorldSpace");
TT_ENUM_NAMES(tt::ScaleMode, "ConstantPixelSize", "ScaleWithScreenSize", "ConstantPhysicalSize");
TT_ENUM_NAMES(tt::ScreenMatchMode, "MatchWidthOrHeight", "Expand", "Shrink");

namespace tt {

// ---- Canvas

bool Canvas::isRootCanvas() const {
    // The walk starts at the parent, so this object's own canvas doesn't count, but a canvas on
    // any ancestor makes this one nested.
    for (GameObject* g = gameObject()->parent(); g; g = g->parent())
        if (g->GetComponent<Canvas>()) return false;
    return true;
}

Canvas* Canvas::rootCanvas() const {
    const Canvas* root = this;
    // The loop doesn't stop at the first canvas found: each one higher up replaces the last, so
    // the topmost wins, or this canvas when there is none above.
    for (GameObject* g = gameObject()->parent(); g; g = g->parent())
        if (auto* c = g->GetComponent<Canvas>()) root = c;
    return const_cast<Canvas*>(root);
}

bool Canvas::isOverlay() const {
    return renderMode == RenderMode::ScreenSpaceOverlay ||
           (renderMode == RenderMode::ScreenSpaceCamera && !worldCamera);
}

Camera* Canvas::eventCamera() const {
    if (isOverlay()) return nullptr;
    if (Camera* c = worldCamera.get()) return c;
    // Reached only by a world-space canvas without its own camera, because a camera canvas lacking
    // one already counts as an overlay.
    return Camera::main();
}

Rect Canvas::pixelRect() const {
    // worldCamera can be dereferenced here: a ScreenSpaceCamera canvas that is not an overlay has
    // one. World-space canvases fall through to the screen size.
    if (!isOverlay() && renderMode == RenderMode::ScreenSpaceCamera) return worldCamera->pixelRect();
    return {0, 0, static_cast<float>(Screen::width), static_cast<float>(Screen::height)};
}

float Canvas::scaleFactor() const {
    // Looked up on the root, so a scaler placed on a nested canvas has no effect on this result.
    const CanvasScaler* s = rootCanvas()->GetComponent<CanvasScaler>();
    if (!s || !s->enabled()) return 1;
    Rect px = pixelRect();
    return s->Compute({px.w, px.h});
}

Affine Canvas::worldToScreen() const {
    const Canvas* root = rootCanvas();
    if (root != this) return root->worldToScreen();
    Camera* cam = eventCamera();
    if (!cam) return {};  // overlay: world units are screen pixels
    // Orthographic and unrotated: a scale about the camera's position onto its viewport centre.
    Rect p = cam->pixelRect();
    float ppu = cam->pixelsPerUnit();
    Vec3 c = cam->gameObject()->position();
    // With an 800x600 viewport at the origin, 100 pixels per unit and the camera at (2, 1), the
    // offsets are 400 - 200 = 200 and 300 - 100 = 200, so world point (2, 1) lands on the centre,
    // (400, 300).
    return {ppu, 0, 0, ppu, p.x + p.w / 2 - c.x * ppu, p.y + p.h / 2 - c.y * ppu};
}

void Canvas::CollectDraw(DrawSink& sink) const {
    const Canvas* root = rootCanvas();
    // Such a canvas is drawn with its root, so adding its items here as well would draw them
    // twice.
    if (root != this && !overrideSorting) return;
    const Camera* cam = sink.camera();
    // A sink without a camera is the overlay pass. The root's mode and camera decide, not this
    // canvas's own, so a nested canvas that sorts itself stays in its root's pass.
    bool mine = root->isOverlay() ? cam == nullptr
                                  : cam && (root->worldCamera.get() == cam ||
                                            (root->renderMode == RenderMode::WorldSpace && !root->worldCamera &&
                                             cam == Camera::main()));
    if (!mine) return;
    std::vector<DrawItem> items;
    UI::AppendDraw(const_cast<Canvas&>(*this), sink.screenHeight(), items);
    // All items share one key, built from this canvas's own layer and order rather than the
    // root's.
    DrawKey key{DrawBand::Canvas, SortingLayerIndex(sortingLayerName), sortingOrder, 0};
    for (DrawItem& it : items) sink.Add(key, std::move(it));
}

void Canvas::Drive() {
    GameObject* go = gameObject();
    auto* rt = go->GetComponent<RectTransform>();
    if (!rt) rt = go->AddComponent<RectTransform>();
    // A nested canvas is an ordinary rectangle of its root; so is a world-space one.
    if (!isRootCanvas() || renderMode == RenderMode::WorldSpace) {
        // Cleared on each such call, so a canvas that was driven earlier and then became nested or
        // world-space loses the flag.
        rt->drivenByCanvas_ = false;
        return;
    }
    Rect px = pixelRect();
    float s = scaleFactor();
    // The negated test also catches NaN, besides zero and negative factors; s is a divisor below.
    if (!(s > 0)) s = 1;
    rt->drivenByCanvas_ = true;
    rt->anchorMin = rt->anchorMax = {0, 0};
    rt->pivot = {0.5f, 0.5f};
    // A 1920x1080 pixel rectangle at factor 2 becomes 960x540 units, which the object's scale of 2
    // stretches back over the same pixels.
    rt->sizeDelta = {px.w / s, px.h / s};
    Vec3 pos;
    float worldScale = s;
    if (isOverlay()) {
        pos = {px.x + px.w / 2, px.y + px.h / 2, 0};
    } else {
        Camera* cam = worldCamera.get();
        Vec3 c = cam->gameObject()->position();
        pos = {c.x, c.y, c.z + planeDistance};
        // Converts pixels to the camera's world units: factor 2 at 100 pixels per unit gives 0.02,
        // so 960 units span 19.2 world units, or 1920 pixels.
        worldScale = s / cam->pixelsPerUnit();
    }
    go->setPosition(pos);
    go->setEulerAngles({0, 0, 0});
    Vec3 ps = go->parent() ? go->parent()->lossyScale() : Vec3{1, 1, 1};
    auto div = [](float a, float b) { return b != 0 ? a / b : a; };
    // Dividing by the parent's scale cancels it: a world scale of 1 under a parent scaled by 2
    // needs a local scale of 0.5. A parent axis of zero is left undivided.
    go->localScale = {div(worldScale, ps.x), div(worldScale, ps.y), 1};
}

void Canvas::Awake() {
    if (!GetComponent<RectTransform>()) gameObject()->AddComponent<RectTransform>();
}

void Canvas::OnEnable() {
    if (auto* m = UIModule::current()) m->addCanvas(this);
    // Driven at once, so size and place are set without waiting for the next layout pass.
    Drive();
}

void Canvas::OnDisable() {
    if (auto* m = UIModule::current()) m->removeCanvas(this);
}

void Canvas::Reflect(Reflector<Canvas>& r) {
    r.field("renderMode", &Canvas::renderMode)
        .field("worldCamera", &Canvas::worldCamera)
        .field("planeDistance", &Canvas::planeDistance)
        .field("sortingOrder", &Canvas::sortingOrder)
        .field("sortingLayerName", &Canvas::sortingLayerName)
        .field("overrideSorting", &Canvas::overrideSorting);
}

TT_COMPONENT(Canvas);

// ---- CanvasScaler

float CanvasScaler::Compute(Vec2 px) const {
    switch (uiScaleMode) {
        case ScaleMode::ConstantPixelSize: return scaleFactor;
        // A 192 dpi screen over 96 gives 2; a zero or negative unit dpi falls back to 1.
        case ScaleMode::ConstantPhysicalSize: return physicalUnitDpi > 0 ? Screen::dpi / physicalUnitDpi : 1;
        case ScaleMode::ScaleWithScreenSize: break;
    }
    // Keeps zero and negative sizes away from the divisions and logarithms below.
    if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || px.x <= 0 || px.y <= 0) return 1;
    float kx = px.x / referenceResolution.x, ky = px.y / referenceResolution.y;
    // For 1600x600 pixels and an 800x600 reference, kx is 2 and ky is 1. Expand takes 1, giving a
    // 1600x600 canvas that is never smaller than the reference; Shrink takes 2, giving 800x300,
    // never larger.
    switch (screenMatchMode) {
        case ScreenMatchMode::Expand: return std::min(kx, ky);
        case ScreenMatchMode::Shrink: return std::max(kx, ky);
        case ScreenMatchMode::MatchWidthOrHeight: break;
    }
    // Blending in log space keeps a 0.5 match fair: doubling the width and halving the height
    // gives 1, not 1.25.
    float m = std::clamp(matchWidthOrHeight, 0.f, 1.f);
    return std::exp2(Lerp(std::log2(kx), std::log2(ky), m));
}

void CanvasScaler::Reflect(Reflector<CanvasScaler>& r) {
    r.field("uiScaleMode", &CanvasScaler::uiScaleMode)
        .field("scaleFactor", &CanvasScaler::scaleFactor)
        .field("referenceResolution", &CanvasScaler::referenceResolution)
        .field("screenMatchMode", &CanvasScaler::screenMatchMode)
        .field("matchWidthOrHeight", &CanvasScaler::matchWidthOrHeight)
        .field("referencePixelsPerUnit", &CanvasScaler::referencePixelsPerUnit)
        .field("physicalUnitDpi", &CanvasScaler::physicalUnitDpi);
}

TT_COMPONENT(CanvasScaler);

// ---- GraphicRaycaster

void GraphicRaycaster::Raycast(Vec2 screen, std::vector<GameObject*>& out) const {
    auto* c = GetComponent<Canvas>();
    if (!c || !isActiveAndEnabled()) return;
    // The root is passed even when this raycaster sits on a nested canvas.
    UI::RaycastCanvas(*c->rootCanvas(), screen, out);
}

void GraphicRaycaster::Reflect(Reflector<GraphicRaycaster>& r) {
    r.field("ignoreReversedGraphics", &GraphicRaycaster::ignoreReversedGraphics);
}

TT_COMPONENT(GraphicRaycaster);

}  // namespace tt
