#pragma once
// Turns sprites and text into pixels once, so drawing them is a plain textured copy.
// Vector shapes are antialiased by cairo; text uses DejaVu Sans Bold through SDL_ttf (no display
// needed). Both work without a window.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Sprite.h"

namespace tt {

// RGBA8 pixels with straight (not premultiplied) alpha, bytes R, G, B, A, rows top to bottom,
// no padding. Straight alpha is what SDL's blend mode expects.
struct Image {
    int w = 0, h = 0;
    std::vector<uint8_t> rgba;

    bool empty() const { return w <= 0 || h <= 0; }
    const uint8_t* at(int x, int y) const { return &rgba[(static_cast<size_t>(y) * w + x) * 4]; }
    bool opaque() const;  // every alpha is 255
};

// The sprite at its own pixel size.
Image Rasterize(const Sprite& s);
// The sprite drawn into exactly w x h pixels (the shape scaled to fill them), so that a sprite
// shown bigger or smaller than its own size stays crisp. PNG sprites are resampled smoothly.
Image Rasterize(const Sprite& s, int w, int h);
// As above, then mirrored and turned `angle` degrees clockwise about the middle; the picture
// is the turned box's bounding size (TurnedSize), centred on the box's middle. Drawing turned
// sprites from such a picture is both sharper and much faster than turning pixels later.
Image Rasterize(const Sprite& s, int w, int h, float angle, bool flipX, bool flipY);
struct PixelSize {
    int w = 0, h = 0;
};
PixelSize TurnedSize(int w, int h, float angle);
// The same straight into caller memory (a locked texture, say) of TurnedSize pixels as
// straight-alpha 0xAARRGGBB words (SDL_PIXELFORMAT_ARGB8888); pitch in bytes, a multiple of 4.
void RasterizeArgb(const Sprite& s, int w, int h, float angle, bool flipX, bool flipY, uint32_t* pixels, int pitch);

// White text on transparent; colour it when drawing. wrapWidth > 0 wraps at that many pixels
// (0 breaks only at newlines); align 0 left, 1 centre, 2 right for the lines of wrapped text.
// Empty when the text is empty or the font is missing.
Image RasterizeText(const std::string& text, float pixelSize, int wrapWidth = 0, int align = 1);
// Width and height of one line of text in pixels.
Vec2 MeasureText(const std::string& text, float pixelSize);

// Decodes a picture file (PNG) into straight RGBA; nullopt with a message naming the file.
std::optional<Image> LoadImageFile(const std::string& path, std::string* error);

// The font every label uses; empty when none of the DejaVu files is installed.
const std::string& LabelFontPath();
// Opens that font now (the font library and the file: about 1 ms), e.g. on a thread of its own
// beside other start-up work; the first text measured or drawn would open it otherwise.
void OpenLabelFont();

}  // namespace tt
