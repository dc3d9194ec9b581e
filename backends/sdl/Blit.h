#pragma once
// Straight (unscaled, untinted) copies of ARGB8888 pixels onto a 32-bit surface, byte for byte
// what SDL's software blitter makes of them, several pixels at a time: the software renderer
// draws its plain copies with these instead of queueing them to SDL, and the pictures stay the
// ones SDL draws (tests/unit/blit_test.cpp compares every alpha, source and destination value).
#include <cstdint>

namespace tt {

// SDL_BLENDMODE_BLEND: a fully transparent source pixel leaves the destination, an opaque one
// replaces it whole, any other gives c = (s * a >> 8) + (d * (255 - a) >> 8) per colour and
// (sa * 255 >> 8) + (da * (255 - a) >> 8) for the alpha byte. Pitches in pixels.
void BlendArgb(const uint32_t* src, int srcPitch, uint32_t* dst, int dstPitch, int w, int h);
// SDL_BLENDMODE_NONE: the source as it is onto an ARGB8888 surface, its colour with a zero top
// byte onto an XRGB8888 one (dstAlpha false).
void CopyArgb(const uint32_t* src, int srcPitch, uint32_t* dst, int dstPitch, int w, int h, bool dstAlpha);

// A tinted or faded copy (colour modulation r, g, b and alpha modulation a, 255 for none), as
// SDL's generic blitter makes it, every channel divided by 255 exactly: the source's colour
// times the tint and its alpha times a, then for `blend` premultiplied by that alpha and laid
// over the destination (c = s + d * (255 - sa) / 255, the alpha byte too onto ARGB8888), or
// else copied (blend false: an opaque texture).
void TintArgb(const uint32_t* src, int srcPitch, uint32_t* dst, int dstPitch, int w, int h, uint32_t r, uint32_t g,
              uint32_t b, uint32_t a, bool blend, bool dstAlpha);

}  // namespace tt
