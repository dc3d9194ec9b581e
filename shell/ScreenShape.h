#pragma once
// The measure every screen-shape component works on, and the camera zoom bands they share.
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"

namespace tt {

// Width / height rounded to two decimals, ties to even, as a single-precision float.
float ScreenAspect(int width, int height);
// The same for the current screen.
float ScreenAspect();

// Orthographic size of the main camera for ratio r (the zoom bands).
float CameraBandSize(float r);

// Zooms the main camera by the bands; the narrowest band also moves the camera, the widest
// shows the masking layer when there is one.
void ApplyCameraBands(float r, GameObject* blackLayer);

}  // namespace tt
