/*
 * Keeps a registry of the enabled cameras, in the order they were enabled, and converts between
 * screen pixels and world units. Both conversions rest on pixelRect, worked out from the current
 * Screen size at each call, and on pixelsPerUnit. main and allCameras read the registry.
 */
#include "engine/render/Camera.h"

#include <algorithm>

#include "engine/core/Screen.h"
#include "engine/reflect/Reflect.h"

namespace tt {
namespace {
std::vector<Camera*>& cameras() {
    static std::vector<Camera*> c;
    return c;
}
}  // namespace

void Camera::OnEnable() { cameras().push_back(this); }
void Camera::OnDisable() { std::erase(cameras(), this); }

Rect Camera::pixelRect() const {
    float W = static_cast<float>(Screen::width), H = static_cast<float>(Screen::height);
    return {rect.x * W, rect.y * H, rect.w * W, rect.h * H};
}

float Camera::aspect() const {
    Rect p = pixelRect();
    return p.h > 0 ? p.w / p.h : 1;
}

// Only the viewport's height sets the scale: 1000 pixels with orthographicSize 5 give 1000 / 10 =
// 100 pixels per unit.
float Camera::pixelsPerUnit() const {
    Rect p = pixelRect();
    return orthographicSize > 0 ? p.h / (2 * orthographicSize) : 1;
}

// The viewport's centre maps to the camera's position; at 100 pixels per unit, 200 pixels right of
// it is 2 units right.
Vec3 Camera::ScreenToWorldPoint(Vec3 s) const {
    Rect p = pixelRect();
    float ppu = pixelsPerUnit();
    Vec3 c = gameObject()->position();
    return {c.x + (s.x - (p.x + p.w / 2)) / ppu, c.y + (s.y - (p.y + p.h / 2)) / ppu, c.z + s.z};
}

Vec3 Camera::WorldToScreenPoint(Vec3 w) const {
    Rect p = pixelRect();
    float ppu = pixelsPerUnit();
    Vec3 c = gameObject()->position();
    return {p.x + p.w / 2 + (w.x - c.x) * ppu, p.y + p.h / 2 + (w.y - c.y) * ppu, w.z - c.z};
}

Camera* Camera::main() {
    for (Camera* c : cameras())
        if (c->gameObject()->CompareTag("MainCamera")) return c;
    return cameras().empty() ? nullptr : cameras().front();
}

std::vector<Camera*> Camera::allCameras() {
    // Sorts a copy, because main depends on the registry's own order; equal depths stay in enable
    // order.
    auto c = cameras();
    std::stable_sort(c.begin(), c.end(), [](Camera* a, Camera* b) { return a->depth < b->depth; });
    return c;
}

void Camera::Reflect(Reflector<Camera>& r) {
    r.field("orthographicSize", &Camera::orthographicSize)
        .field("backgroundColor", &Camera::backgroundColor)
        .field("rect", &Camera::rect)
        .field("depth", &Camera::depth)
        .field("clearBackground", &Camera::clearBackground);
}

TT_COMPONENT(Camera);

}  // namespace tt
