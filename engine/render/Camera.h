#pragma once
// Orthographic camera: what part of the world a screen (or a viewport of it) shows.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/reflect/ReflectFwd.h"

namespace tt {

class Camera : public Component {
public:
    float orthographicSize = 5;            // half the visible height, in world units
    Color backgroundColor{0.19f, 0.30f, 0.47f, 1};
    Rect rect{0, 0, 1, 1};                 // viewport, normalised, from the bottom-left
    float depth = 0;                       // higher draws later
    bool clearBackground = true;

    // Screen pixels (from the bottom-left) <-> world; z of the result is the camera's z + screen.z.
    Vec3 ScreenToWorldPoint(Vec3 screen) const;
    Vec3 WorldToScreenPoint(Vec3 world) const;
    Rect pixelRect() const;                // viewport in pixels, from the bottom-left
    float aspect() const;
    float pixelsPerUnit() const;           // screen pixels for one world unit

    // The enabled camera tagged "MainCamera" (first found), or else the first enabled camera.
    static Camera* main();
    static std::vector<Camera*> allCameras();  // enabled cameras by depth

    void OnEnable() override;
    void OnDisable() override;

    static void Reflect(Reflector<Camera>& r);
};

}  // namespace tt
