#pragma once
// Turns the world into the frame's draw list: every camera (by depth) with its background, the
// world's sprites, characters and particles in sorting order, the camera and world-space canvases
// it shows, then the video cards and the overlay canvases on top.
#include <span>

#include "engine/core/Math.h"
#include "engine/render/DrawList.h"

namespace tt {

class GameObject;

// Places a rectangle given in some local space (y up) through `localToScreen` (screen pixels,
// bottom-left origin) into a draw item's destination, angle, pivot and mirror.
void PlaceQuad(const Affine& localToScreen, Rect local, int screenHeight, DrawItem& item);

// The whole frame of the current world at the engine's screen size.
void BuildDrawList(DrawList& out);
// The frame the trees under `roots` alone draw, with their own cameras: for a scene still to
// come, inside World::Rehearse (no video cards, no persistent objects).
void BuildDrawList(DrawList& out, std::span<GameObject* const> roots);

}  // namespace tt
