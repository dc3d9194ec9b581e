#pragma once
// Draws a DrawList with an SDL_Renderer: the window's, or an off-screen software one.
//
// Sprites are rasterized at exactly the pixel size, angle and mirroring they are drawn with and
// cached, so nearly every draw is a straight, unscaled copy: the software renderer scales and
// turns pixels several times slower (and blurrier) than it copies them. Looping animations
// meet their rasters again each loop; the cache is bounded by bytes, least recently drawn first.
//
// Every drawing decision (pixel rounding, raster sizes, blend modes) is made here from the item
// alone, never from the target or from what earlier frames left in the cache, so the software
// renderer gives byte-identical pictures in a window and off screen.
#include <SDL.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <tuple>

#include "engine/render/DrawList.h"

namespace tt {

struct Image;

// The visible part of an item, 0..1 across its frame (an image fill trims one side).
struct UvSpan {
    float u0 = 0, u1 = 1, v0 = 0, v1 = 1;
};

class SdlRenderer {
public:
    explicit SdlRenderer(SDL_Renderer* renderer);
    ~SdlRenderer();
    SdlRenderer(const SdlRenderer&) = delete;
    SdlRenderer& operator=(const SdlRenderer&) = delete;

    // Clears and draws the whole list onto the renderer's current target (no present).
    void Draw(const DrawList& list);

    // Textures are kept while they fit in this many bytes (256 MB unless set); the least
    // recently drawn go first.
    void setCacheBudget(size_t bytes) { budget_ = bytes; }
    void ClearCache();

    struct Stats {
        int spriteRasters = 0;  // sprite textures made (since creation)
        int textRasters = 0;    // text textures made
        size_t cachedBytes = 0;
        size_t cachedTextures = 0;
    };
    Stats stats() const;

private:
    struct Entry {
        SDL_Texture* tex = nullptr;
        int w = 0, h = 0;
        // The largest fully opaque rectangle, with its own copy-only texture when big enough:
        // SDL re-plans a texture's blits whenever its blend mode changes, so each texture keeps one.
        SDL_Rect core{};
        SDL_Texture* coreTex = nullptr;
        bool opaque = false;  // every pixel
        size_t bytes = 0;
        uint64_t lastUsed = 0;
    };
    using SpriteKey = std::tuple<uint64_t, int, int, uint32_t, int>;  // sprite id, size, angle bits, flips
    using TextKey = std::tuple<std::string, int, int, int>;    // text, pixel size, wrap width, align

    Entry* spriteTexture(const Sprite& s, int w, int h, float angle, bool flipX, bool flipY);
    Entry* textTexture(const std::string& text, int px, int wrap, int align);
    // A texture of w x h painted by `paint` (ARGB8888 pixels, pitch in bytes).
    Entry makeEntry(int w, int h, const std::function<void(uint32_t*, int)>& paint);
    void destroy(Entry& e);
    void setClip(const std::optional<Rect>& clip);
    bool coversAll(const DrawList& list);
    void drawSolid(const DrawItem& it, const SDL_Rect& r);
    void drawSprite(const DrawItem& it, const SDL_Rect& r);
    void drawText(const DrawItem& it, const SDL_Rect& r);
    // Sprites shown only inside or outside their masks, and scrolled pictures that are mirrored:
    // composed on the CPU into a texture of their own, kept while drawn in consecutive frames.
    void drawComposed(const DrawItem& it, const SDL_Rect& r, const DrawList& list);
    // A scrolled picture drawn straight: its raster copied in up to four wrapped pieces.
    void copyScrolled(const DrawItem& it, Entry& e, const SDL_Rect& dst);
    // Geometry for what a straight copy cannot do: trimmed-and-turned items, radial fills,
    // turned text. e null: a solid colour.
    void drawQuad(const DrawItem& it, Entry* e, const SDL_Rect& r, const UvSpan& span);
    void drawFan(const DrawItem& it, Entry* e, const SDL_Rect& r);
    void prepareGeometry(Entry* e);
    void copy(const DrawItem& it, Entry& e, const SDL_Rect& src, int x, int y);
    void evict();

    SDL_Renderer* r_;
    std::map<SpriteKey, Entry> sprites_;
    std::map<TextKey, Entry> texts_;
    std::map<std::string, Entry> composed_;
    size_t budget_ = 256u << 20;
    size_t bytes_ = 0;
    uint64_t frame_ = 0;
    int spriteRasters_ = 0, textRasters_ = 0;
    bool clipOn_ = false;
    SDL_Rect clip_{};
};

// A software renderer on a plain surface: works without a display, for tests, headless runs
// and screenshots. Pixels are SDL_PIXELFORMAT_ARGB8888 (0xAARRGGBB), width * height, no padding.
class OffscreenCanvas {
public:
    OffscreenCanvas(int w, int h);
    ~OffscreenCanvas();
    OffscreenCanvas(const OffscreenCanvas&) = delete;
    OffscreenCanvas& operator=(const OffscreenCanvas&) = delete;

    bool ok() const { return renderer_ != nullptr; }
    int width() const { return w_; }
    int height() const { return h_; }
    SDL_Renderer* renderer() { return renderer_; }
    SdlRenderer& drawer() { return *drawer_; }

    void Draw(const DrawList& list);
    bool SavePng(const std::string& path, std::string* error = nullptr);
    const uint32_t* pixels();
    uint32_t pixel(int x, int y) { return pixels()[static_cast<size_t>(y) * w_ + x]; }

private:
    int w_, h_;
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::unique_ptr<SdlRenderer> drawer_;
};

}  // namespace tt
