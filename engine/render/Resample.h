#pragma once
// Turning, mirroring and stretching a raster on the CPU, for the software renderer. Every
// destination pixel is sampled back from the source on its own (bilinear, fixed point; with SSE2
// four neighbours along a row are worked out together, each exactly as it would be alone), so a
// part of the result (a changed rectangle, a clip) has exactly the pixels of the whole, only the
// pixels asked for cost anything, and moving the destination by whole pixels moves the result
// without changing a pixel (so a turned result can be kept and drawn again elsewhere).
#include <cstdint>

#include "engine/core/Math.h"

namespace tt {

// Straight-alpha 0xAARRGGBB pixels (SDL_PIXELFORMAT_ARGB8888); pitch in pixels.
struct ArgbView {
    const uint32_t* px = nullptr;
    int w = 0, h = 0, pitch = 0;
};

struct PixelBox {
    int x = 0, y = 0, w = 0, h = 0;
    bool empty() const { return w <= 0 || h <= 0; }
    bool operator==(const PixelBox&) const = default;
};
PixelBox Intersect(const PixelBox& a, const PixelBox& b);

// The largest box of a raster's pixels that are not fully transparent ({} when none is).
PixelBox VisibleBox(const uint32_t* px, int w, int h, int pitch);

// A raster of srcW x srcH stretched over `dst` (screen pixels), mirrored inside it, then turned
// `angle` degrees clockwise (y down) about `pivot` (pixels from dst's top-left).
class AffineMap {
public:
    AffineMap(int srcW, int srcH, const PixelBox& dst, Vec2 pivot, float angle, bool flipX, bool flipY);
    // The destination pixels that sampling the source pixels `src` can reach.
    PixelBox Covers(const PixelBox& src) const;
    // Destination pixels `box` into out (box.w x box.h, pitch in pixels); pixels that fall
    // outside the source are transparent. Taps beyond the source's edge count as transparent,
    // so a turned edge is smooth.
    void Resample(const ArgbView& src, const PixelBox& box, uint32_t* out, int outPitch) const;

private:
    int srcW_, srcH_;
    int ox_, oy_;  // dst's top-left: the maps below are relative to it
    // The source point (in pixel-centre units) of destination pixel (x, y)'s centre is
    // (s0 + x * sx + y * sy, t0 + x * tx + y * ty).
    double s0_, sx_, sy_, t0_, tx_, ty_;
    // Forward: source point (u, v) in source pixels to the screen.
    double fx0_, fxu_, fxv_, fy0_, fyu_, fyv_;
};

}  // namespace tt
