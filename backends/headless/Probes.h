#pragma once
// What a finger or an ear would find: where an object is on the screen, whether it sounds.
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"

namespace tt {

// The screen point (pixels from the bottom-left) a finger would touch to hit the object:
// the centre of its UI rect, else of its collider, else its position through the main camera.
bool ScreenPointOf(const GameObject& go, Vec2& out);
// True when an audio source on the object is playing.
bool IsObjectPlaying(const GameObject& go);

}  // namespace tt
