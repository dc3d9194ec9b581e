/*
 * Turns the screen's size into one rounded ratio and maps that to a camera zoom, so components
 * comparing ratios see the same values.
 */
#include "shell/ScreenShape.h"

#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/render/Camera.h"
#include "shell/splash.h"

namespace tt {

float ScreenAspect(int width, int height) {
    // A zero height yields 0 instead of a division, and 0 falls in the narrowest band.
    if (height <= 0) return 0;
    return splash::RoundedAspect(width, height);  // one rounding for the splash and the adapters
}

float ScreenAspect() { return ScreenAspect(Screen::width, Screen::height); }

float CameraBandSize(float r) {
    if (r < 1.3f) return 4.7f;
    if (r < 1.4f) return 4.8f;
    if (r <= 1.5f) return 4.2f;
    if (r <= 1.6f) return 4.f;
    if (r < 1.7f) return 3.8f;
    if (r < 1.8f) return 3.6f;
    if (r < 1.9f) return 3.5f;
    return 3.6f;
}

void ApplyCameraBands(float r, GameObject* blackLayer) {
    Camera* cam = Camera::main();
    if (!cam) {
        Log::warn("screen shape: no main camera to zoom");
    } else {
        cam->orthographicSize = CameraBandSize(r);
        if (r < 1.3f) cam->gameObject()->setPosition({0.65f, 0, -10});
    }
    if (r >= 1.9f && blackLayer) blackLayer->SetActive(true);
}

}  // namespace tt
