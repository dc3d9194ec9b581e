#pragma once
// Draws a DrawList with an SDL_Renderer: the window's, or an off-screen software one.
// Every drawing decision (pixel rounding, which texture size, blend and scale modes) is made
// here from the item alone, never from the target or from earlier frames, so the software
// renderer gives byte-identical pictures in a window and off screen.
#include <SDL.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <tuple>

#include "engine/render/DrawList.h"

namespace tt {

struct Image;

class SdlRenderer {
public:
    explicit SdlRenderer(SDL_Renderer* renderer);
    ~SdlRenderer();
    SdlRenderer(const SdlRenderer&) = delete;
    SdlRenderer& operator=(const SdlRenderer&) = delete;

    // Clears and draws the whole list onto the renderer's current target (no present).
    void Draw(const DrawList& list);

    // Textures are kept while they fit in this many bytes; the least recently drawn go first.
    void setCacheBudget(size_t bytes) { budget_ = bytes; }
    void ClearCache();

    struct Stats {
        int spriteRasters = 0;  // sprite textures made (since creation)
        int textRasters = 0;    // text textures made
        size_t cachedBytes = 0;
        size_t cachedTextures = 0;
    };
    Stats stats() const;

    // The pixel size a sprite drawn `n` pixels wide is rasterized at: exact below 64 pixels,
    // then a grid of 32 steps per doubling, so that a growing or shrinking sprite reuses a few
    // textures instead of rasterizing every frame (at most ~1.5 % stretch).
    static int RasterSize(int n);

private:
    struct Entry {
        SDL_Texture* tex = nullptr;
        int w = 0, h = 0;
        bool opaque = false;
        bool linear = false;
        size_t bytes = 0;
        uint64_t lastUsed = 0;
    };
    using SpriteKey = std::tuple<uint64_t, int, int>;          // sprite id, raster size
    using TextKey = std::tuple<std::string, int, int, int>;    // text, pixel size, wrap width, align

    Entry* spriteTexture(const Sprite& s, int w, int h);
    Entry* textTexture(const std::string& text, int px, int wrap, int align);
    Entry makeEntry(const Image& img);
    void setClip(const std::optional<Rect>& clip);
    void setLinear(Entry& e, bool linear);
    void drawSolid(const DrawItem& it, const SDL_Rect& r);
    void drawTexture(const DrawItem& it, Entry& e, const SDL_Rect& r);
    void drawRadial(const DrawItem& it, Entry* e, const SDL_Rect& r);  // e null: solid
    void drawText(const DrawItem& it, const SDL_Rect& r);
    void evict();

    SDL_Renderer* r_;
    std::map<SpriteKey, Entry> sprites_;
    std::map<TextKey, Entry> texts_;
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
