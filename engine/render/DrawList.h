#pragma once
// What the scene hands the renderer each frame: a flat list, already sorted back to front,
// in screen pixels. The renderer makes no ordering or camera decisions of its own.
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Math.h"

namespace tt {

struct Sprite;

// Image fill (a progress bar, a pie timer). Horizontal: origin 0 left, 1 right. Vertical:
// origin 0 bottom, 1 top. Radial360: origin 0 bottom, 1 right, 2 top, 3 left; the wedge grows
// clockwise from there unless fillClockwise is false. All in the item's unrotated, unflipped
// screen frame.
enum class FillMethod { None, Horizontal, Vertical, Radial360 };

// Sprite masks: an item drawn only inside (or only outside) the union of its mask set's shapes,
// each shape being the opaque part (alpha at least kMaskAlphaCutoff) of a placed sprite.
enum class MaskMode { None, Inside, Outside };
inline constexpr float kMaskAlphaCutoff = 0.2f;

struct DrawItem {
    const Sprite* sprite = nullptr;   // nullptr: a solid rectangle of `tint`
    Rect dst;                         // destination in screen pixels, origin top-left, y down
    float angle = 0;                  // degrees, clockwise on screen, about `pivot`
    Vec2 pivot;                       // rotation centre inside dst, pixels from dst's top-left
    bool flipX = false, flipY = false;
    Color tint;                       // multiplied with the sprite (alpha included)
    FillMethod fill = FillMethod::None;
    float fillAmount = 1;
    int fillOrigin = 0;
    bool fillClockwise = true;
    std::optional<Rect> clip;         // mask: screen-pixel clip rectangle
    std::string text;                 // when not empty: a text label drawn in dst (sprite ignored), in `tint`
    float fontSize = 0;               // pixels
    int align = 1;                    // 0 left, 1 centre, 2 right (vertically centred)
    bool wrap = false;                // break lines at dst's width
    MaskMode mask = MaskMode::None;
    int maskSet = -1;                 // index into DrawList::maskSets (an empty set when -1)
    Vec2 uvOffset;                    // scrolling picture: the sprite shifted by this much of its size, wrapping
    // Its size changes from frame to frame (a rig's part on its bones): drawn from its size
    // class's raster, scaled, like a turned sprite, instead of a raster at every size it passes.
    bool resized = false;
    // For a resized item, the largest size in pixels it takes (0 when not known): its raster is
    // made at that size and drawn smaller, so that it keeps one raster however it moves.
    Vec2 largest;

    bool operator==(const DrawItem&) const = default;
};

struct DrawList {
    int width = 0, height = 0;
    Color clear{0, 0, 0, 1};
    std::vector<std::pair<Rect, Color>> viewportClears;  // per-camera background fills, in order
    std::vector<DrawItem> items;      // back to front
    std::vector<DrawItem> masks;      // mask shapes (sprite and placement; tint unused)
    std::vector<std::vector<int>> maskSets;  // indices into masks

    bool operator==(const DrawList&) const = default;
};

}  // namespace tt
