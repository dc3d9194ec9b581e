/*
 * Enabling measures the screen once, applies the shared zoom bands, adjusts canvases and viewport
 * for ratios from 1.9 up, and places the corner objects. Update then repeats only the corner
 * placement, so the corners follow a camera that moves or zooms, while a changed screen shape
 * leaves zoom and canvases as they were until the next enabling.
 */
#include "shell/MultiRez_AuoVideo.h"

#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/platform/Platform.h"
#include "engine/reflect/Reflect.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "shell/ScreenShape.h"

namespace tt {

// The width is 16:9 divided by the screen's ratio: 2400x1080 gives 2.222, so w is 0.8 and x is
// 0.1. Height must not be zero, and a screen narrower than 16:9 would give a width above 1 and a
// negative x.
Rect MultiRez_AuoVideo::PillarboxRect(int screenWidth, int screenHeight) {
    float screenRatio = static_cast<float>(screenWidth) / static_cast<float>(screenHeight);
    float w = 1.f / (screenRatio / 1.7777778f);
    return {(1.f - w) / 2.f, 0.f, w, 1.f};
}

void MultiRez_AuoVideo::OnEnable() {
    Platform::SetSleepTimeout(Platform::kNeverSleep);
    Camera* main = Camera::main();
    // Taken before the pillarbox below can change it, and put back at the end.
    Rect remembered = main ? main->rect : Rect{0, 0, 1, 1};

    float r = ScreenAspect();
    ApplyCameraBands(r, blackLayer.get());
    if (r >= 1.9f) {
        if (CanvasScaler* c = canvasObj1.get()) c->matchWidthOrHeight = 1;
        if (CanvasScaler* c = canvasObj2.get()) c->matchWidthOrHeight = 1;
        if (Camera* own = GetComponent<Camera>()) own->rect = PillarboxRect(Screen::width, Screen::height);
    }
    PinCorners();
    // When this sits on the main camera itself, the pillarbox must not stay on it.
    if (main) main->rect = remembered;
}

void MultiRez_AuoVideo::Update() { PinCorners(); }

void MultiRez_AuoVideo::PinCorners() {
    Camera* cam = Camera::main();
    if (!cam) return;
    Rect px = cam->pixelRect();
    auto pin = [&](GameObject* corner, Vec3 vp) {
        if (!corner) return;
        // Viewport to pixels: with a 1920x1080 rect at the origin, (1, 1, 10) becomes (1920, 1080,
        // 10); z stays a distance.
        Vec3 screen{px.x + vp.x * px.w, px.y + vp.y * px.h, vp.z};
        Vec3 world = cam->ScreenToWorldPoint(screen);
        corner->setPosition(world);
    };
    pin(left_topcorner.get(), left_top_corner_value);
    pin(right_topcorner.get(), right_top_corner_value);
    pin(left_bottomcorner.get(), left_bottom_corner_value);
    pin(right_bottomcorner.get(), right_bottom_corner_value);
}

void MultiRez_AuoVideo::Reflect(Reflector<MultiRez_AuoVideo>& r) {
    r.field("blackLayer", &MultiRez_AuoVideo::blackLayer)
        .field("canvasObj1", &MultiRez_AuoVideo::canvasObj1)
        .field("canvasObj2", &MultiRez_AuoVideo::canvasObj2)
        .field("left_topcorner", &MultiRez_AuoVideo::left_topcorner)
        .field("right_topcorner", &MultiRez_AuoVideo::right_topcorner)
        .field("left_bottomcorner", &MultiRez_AuoVideo::left_bottomcorner)
        .field("right_bottomcorner", &MultiRez_AuoVideo::right_bottomcorner)
        .field("left_top_corner_value", &MultiRez_AuoVideo::left_top_corner_value)
        .field("right_top_corner_value", &MultiRez_AuoVideo::right_top_corner_value)
        .field("left_bottom_corner_value", &MultiRez_AuoVideo::left_bottom_corner_value)
        .field("right_bottom_corner_value", &MultiRez_AuoVideo::right_bottom_corner_value);
}

TT_COMPONENT(MultiRez_AuoVideo);

}  // namespace tt
