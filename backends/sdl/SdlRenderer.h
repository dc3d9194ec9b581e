#pragma once
// Draws a DrawList with an SDL_Renderer: the window's, or an off-screen software one.
//
// Sprites are rasterized per size and never per angle or mirroring. An upright item has a raster
// of exactly its pixel size and is a straight, unscaled copy of its visible part (the software
// renderer scales and turns pixels several times slower, and blurrier, than it copies them); a
// turned one is drawn from its size class's raster (SizeClass: steps of about 3 %), and a rig's
// part, whose size changes every frame, from one raster at the largest size its animations give
// it (ResizedSide), scaled, turned and mirrored on the way (by the GPU, or in the software
// renderer by our own resampling into a texture kept while the item stays put), so a swaying,
// breathing character keeps one raster a part instead of one per frame. In the software renderer
// a raster that is only resampled is kept as pixels in memory, without a texture. The cache is
// bounded by bytes (a few screens' worth), least recently drawn first. Nothing under an item that
// hides the whole target is drawn, and a still picture reaching far past the target's edges keeps
// only the part of its raster that the target shows.
//
// Every drawing decision (pixel rounding, raster sizes, blend modes) is made here from the item
// alone, never from the target or from what earlier frames left in the cache, so the software
// renderer gives byte-identical pictures in a window and off screen.
#include <SDL.h>

#include <climits>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <string>
#include <optional>
#include <tuple>
#include <vector>

#include "engine/render/DrawList.h"
#include "engine/render/RasterPrep.h"
#include "engine/render/Resample.h"

namespace tt {

struct Image;

// The visible part of an item, 0..1 across its frame (an image fill trims one side).
struct UvSpan {
    float u0 = 0, u1 = 1, v0 = 0, v1 = 1;
};

// The raster side for an item side of `side` pixels: exact up to 64, then rounded up to steps
// of 1/32 of the power of two below it (2 pixels from 64, 4 from 128, 8 from 256, ...).
int SizeClass(int side);
// The raster side for a side of an item whose size keeps changing (DrawItem::resized): exact up
// to 8, then the next of a ladder of steps of 1/8 (8, 9, 11, 13, 15, 17, 20, ...), so that a
// squash and stretch of a few per cent, in both directions at once, meets a handful of rasters.
int ResizedClass(int side);
// The raster side for a drawn side of a resized item whose largest side is `largest` pixels
// (DrawItem::largest): the largest side's class while the drawn side is at least two thirds of
// it (drawing from it shrinks by at most 1.5 times, which bilinear sampling takes without
// aliasing), so one raster serves every size its animations give it; otherwise (not known, or
// drawn smaller or larger than the rig says) the drawn side's class.
int ResizedSide(int drawn, float largest);

class SdlRenderer {
public:
    // Without an SDL renderer it only makes rasters ahead (Prepare, from any one thread) until
    // Attach gives it one: the window's first frame is prepared while the window still opens.
    // `output`: the surface a software renderer draws into, when it is not a window's (an
    // off-screen canvas); a software window's is its window surface.
    explicit SdlRenderer(SDL_Renderer* renderer = nullptr, SDL_Surface* output = nullptr);
    void Attach(SDL_Renderer* renderer, SDL_Surface* output = nullptr);  // once, before the first draw
    ~SdlRenderer();
    SdlRenderer(const SdlRenderer&) = delete;
    SdlRenderer& operator=(const SdlRenderer&) = delete;

    // Clears and draws the whole list onto the renderer's current target (no present).
    void Draw(const DrawList& list);
    // For a target that keeps its pixels from one frame to the next (the software window):
    // redraws only where the list differs from the one drawn last, and returns those
    // rectangles (the whole target when most of it changed; none when nothing did). The
    // pixels are the same as Draw's.
    std::vector<SDL_Rect> DrawChanges(const DrawList& list);
    // The target lost its pixels (a new window surface, an expose): the next DrawChanges draws all.
    void Invalidate() { drawn_.reset(); }
    // False for a target whose pixels are not kept between presents (an accelerated back
    // buffer): DrawChanges then draws a changed frame whole, and still nothing when none changed.
    void setKeepsPixels(bool keeps) { keepsPixels_ = keeps; }

    // Textures are kept while they fit in this many bytes (kDefaultBudget unless set); the
    // least recently drawn go first, but never one the current frame drew. A screen draws 5 to
    // 8 MB of them; a budget of 12 MB, which kept about 4 MB more of what it had drawn (another
    // page's tiles), cost 2.7 MiB of resident memory under random taps for 10 % less CPU.
    static constexpr size_t kDefaultBudget = 8u << 20;
    void setCacheBudget(size_t bytes) { budget_ = bytes; }
    // Rectangle rasters of at least this many bytes whose rows are each one colour keep a pixel a
    // row (software renderer; SIZE_MAX: never, for tests that compare the two).
    static constexpr size_t kMinRowsBytes = 256u << 10;
    void setMinRowsBytes(size_t bytes) { minRowsBytes_ = bytes; }
    void ClearCache();
    // Drops every texture the last Draw did not use: what the previous scene alone needed (and
    // any rasters made ahead that the new scene's first frame did not take).
    void ReleaseUnused();
    // A new scene's first frame is about to be drawn: the textures it does not draw go before
    // it makes its own (two screens' textures are never held at once), and it is drawn whole.
    void EnterScene(const DrawList& first);
    // Makes the sprite rasters `list` needs and the cache lacks, on a worker thread now, for the
    // frame that draws them later (the first frame of a scene loading in the background): that
    // frame copies them in. At most the cache budget's worth, and once a frame has been drawn
    // (a screen is shown beside them) none of kMaxAheadRaster or more; cached rasters the last
    // frame did not draw and `list` does not need go first. Masked items are left out, and so are texts
    // but `withTexts` (the window's first frame, prepared on the start-up worker while the window
    // opens, before or while Attach runs: nothing here touches the SDL renderer): then a thread of
    // their own makes the texts' rasters, which the first draw of a text waits for.
    void Prepare(const DrawList& list, bool withTexts = false);
    static constexpr size_t kMaxAheadRaster = 1u << 20;
    void WaitForPrepared() { prep_.WaitIdle(); }  // tests

    struct Stats {
        int spriteRasters = 0;  // sprite textures made (since creation)
        int textRasters = 0;    // text textures made
        size_t cachedBytes = 0;
        size_t cachedTextures = 0;
        int preparedRasters = 0;  // sprite textures copied from a raster made ahead (Prepare)
        int preparedTexts = 0;    // text textures from a raster made ahead (Prepare withTexts)
        size_t drawnBytes = 0;     // of cachedBytes, what the last frame drew
        size_t backdropBytes = 0;  // the screen-sized picture of what lies under the changes
    };
    Stats stats() const;

private:
    struct Entry {
        SDL_Texture* tex = nullptr;
        int w = 0, h = 0;
        // The largest fully opaque rectangle, with its own copy-only texture when big enough (in
        // a raster of up to 1 MB; none where our own copies draw, which need no copy of it):
        // SDL re-plans a texture's blits whenever its blend mode changes, so each texture keeps
        // one (an all-opaque texture is its own core and copies unless it is drawn translucent).
        SDL_Rect core{};
        SDL_Texture* coreTex = nullptr;
        bool opaque = false;  // every pixel
        SDL_BlendMode mode = SDL_BLENDMODE_BLEND;
        SDL_Rect visible{};  // around the pixels that are not fully transparent: all a copy draws
        // The software renderer's turned and resized sprites are resampled on the CPU from these
        // pixels (w a row, edges bled); a raster only ever resampled has no texture (tex null).
        std::vector<uint32_t> pixels;
        // Every row of the raster is one colour (a big rectangle's vertical gradient: a sky, a
        // wall): `pixels` holds a pixel a row, h of them, and there is no texture. Our copies
        // and the backdrop's fills draw it from those; any other use makes the whole raster.
        bool rows = false;
        SDL_Point at{};  // a turned sprite's resampled texture: its place from the item's top-left
        // A still picture reaching far outside the target keeps only the part of its raster the
        // target shows (trimStill): the texture then holds the raster's pixels in `held` (raster
        // coordinates; empty: all of them), while w, h, visible and core stay the whole raster's.
        SDL_Rect held{};
        SDL_Point placed{INT_MIN, INT_MIN};  // where trimStill last saw it, since which tick
        uint64_t placedSince = 0;
        size_t bytes = 0;
        uint64_t lastUsed = 0;
    };
    static SDL_Rect heldPart(const Entry& e) { return e.held.w > 0 ? e.held : SDL_Rect{0, 0, e.w, e.h}; }
    using SpriteKey = std::tuple<uint64_t, int, int>;  // sprite id, size class
    using TextKey = std::tuple<std::string, int, int, int>;    // text, pixel size, wrap width, align

    static SpriteKey spriteKey(const DrawItem& it, const SDL_Rect& r);  // r: the item's pixel rect
    static TextKey textKey(const DrawItem& it, const SDL_Rect& r);
    struct TextRaster {
        int w = 0, h = 0;  // 0: nothing visible
        std::vector<uint32_t> argb;  // w a row
    };
    static TextRaster rasterizeText(const TextKey& key);
    void takeTextsAhead();  // waits for the texts being made ahead (Prepare withTexts), if any
    // The sprite raster an item is drawn from, for a use: Use::Copy, a straight copy (copy()),
    // with a texture or, in the software renderer, a raster of rows (Entry::rows); Use::Texture,
    // SDL draws it from a texture; Use::Pixels, an item the software renderer resamples
    // (drawResampled): only its pixels in memory, which is all the resampling reads. An entry
    // made for one use gains what another needs when it comes.
    enum class Use { Copy, Texture, Pixels };
    Entry* spriteRaster(const DrawItem& it, const SDL_Rect& r, Use use);
    // A raster of rows (Entry::rows) made whole, with a texture or as pixels.
    bool unfoldRows(Entry& e, Use use);
    Entry* textTexture(const DrawItem& it, const SDL_Rect& r);  // r: the item's pixel rect
    void touch(const DrawItem& it, const DrawList& list);  // marks its texture, if any, as used this frame
    // A texture of w x h painted by `paint` (ARGB8888 pixels, pitch in bytes); bleed colours the
    // transparent pixels at the edges (BleedEdges) for a raster that will be resampled.
    // core: find its opaque core (not for a resampled texture, drawn once or twice).
    Entry makeEntry(int w, int h, const std::function<void(uint32_t*, int)>& paint, bool bleed = true,
                    bool core = true);
    void destroy(Entry& e);
    void dropUnused();  // every texture the last frame did not draw
    void setClip(const std::optional<Rect>& clip);
    // Draws the list's items from the cover's (cover_) up to `to` inside `region` only (everywhere
    // when null); backdrop > 0: the backdrop holds that many of them, and drawing starts from a
    // copy of it instead of the clear.
    void drawRegion(const DrawList& list, const SDL_Rect* region, size_t backdrop = 0, size_t to = SIZE_MAX);
    // Draws the list's first `items` items from the cover's into the backdrop.
    void makeBackdrop(const DrawList& list, size_t items);
    // Whether the item hides the whole target with opaque pixels of its own: a plain fill, or an
    // upright sprite copied straight at full alpha (any colour tint), not masked, scrolled or cut
    // by a clip, whose raster's opaque core takes in the target. make: its raster may be made
    // (asked only of an item that covers the target, which is drawn anyway); else only a raster
    // in the cache counts.
    bool hidesAll(const DrawItem& it, const DrawList& list, bool make);
    // The topmost item that hides the whole target: nothing under it shows, so nothing under it
    // is rasterized, drawn or marked as used (its textures go by the budget, or with the scene).
    std::optional<size_t> coverOf(const DrawList& list, bool make);
    void findCover(const DrawList& list);  // cover_ and covered_ for the list about to be drawn
    // A straight copy's raster reaching kMinTrimBytes or more outside the target, seen at the same
    // place for kStillTicks draws in a row (frames drawn or found unchanged), keeps only what the
    // target shows: those rows are copied out of its texture. spriteRaster makes it whole again
    // (a raster anew) for a use that needs more of it.
    void trimStill(const DrawList& list);
    void trim(Entry& e, const SDL_Rect& keep);
    static constexpr size_t kMinTrimBytes = 1u << 20;
    static constexpr uint64_t kStillTicks = 30;
    // The part of its raster an item draws from: for a straight copy the part on the target.
    SDL_Rect neededPart(const DrawItem& it, const SDL_Rect& r, const Entry& e) const;
    void setTarget(const DrawList& list);  // target_ for the list about to be drawn
    // The pixels an item can touch (its clip applied), and whether drawing it under a tighter
    // clip gives the same pixels as drawing it whole (straight copies and plain fills do;
    // scaling, turning and geometry may round differently).
    SDL_Rect bounds(const DrawItem& it);
    // bounds of the list's item i, worked out once a frame (Draw and DrawChanges start afresh).
    const SDL_Rect& boundsAt(const DrawList& list, size_t i);
    bool cuttable(const DrawItem& it);
    void drawSolid(const DrawItem& it, const SDL_Rect& r);
    void drawSprite(const DrawItem& it, const SDL_Rect& r);
    // A turned or mirrored sprite in the software renderer: its raster resampled on the CPU
    // (AffineMap) into a texture of its own, kept while the item is drawn the same way in
    // consecutive frames (a rig's resting parts, a pose that rounds to the same pixels), and
    // copied like an upright sprite. Every pixel is sampled on its own, so cutting the item (a
    // changed rectangle) changes none.
    bool resampled(const DrawItem& it) const;
    static AffineMap resampling(const DrawItem& it, const SDL_Rect& r);  // r: the item's pixel rect
    // Where our own copies draw, the resampled pixels stay in memory (Entry::pixels) without a
    // texture: one is made from them only if SDL has to draw them (into the backdrop).
    void drawResampled(const DrawItem& it, Entry& raster, const SDL_Rect& r);
    bool giveTexture(Entry& e);  // a texture of e's pixels
    // Buffers of resampled pixels that went with last frame's poses, reused for the next ones.
    std::vector<uint32_t> spareBuffer(size_t pixels);
    void recycle(std::vector<uint32_t>&& pixels);
    void drawText(const DrawItem& it, const SDL_Rect& r);
    static SDL_Rect textRect(const DrawItem& it, const SDL_Rect& r, const Entry& e);  // where a text's raster goes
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
    // The software renderer's straight copies (tinted and faded ones too): drawn by us onto the
    // output surface with SDL's own arithmetic (Blit.h), several pixels at a time, instead of
    // through SDL's queue (only while the target is the output: not into the backdrop). False
    // when the texture's pixels cannot be read.
    bool copyOwn(Entry& e, const SDL_Rect& from, const SDL_Rect& to, SDL_Color tint);
    // copyOwn's part of a raster of rows (Entry::rows) onto d, the output's rectangle it covers.
    bool copyRows(const Entry& e, const SDL_Rect& part, const SDL_Rect& d, SDL_Color tint);
    SDL_Surface* outputSurface() const;  // where copyOwn draws; null: SDL draws everything
    // The part of `region` that the first item drawn there from `from` on covers with opaque
    // pixels of its own (copyOwn replaces whatever lies under them): the backdrop need not be
    // copied there. Empty when that item is not a plain opaque copy.
    SDL_Rect hiddenBy(const DrawList& list, size_t from, const SDL_Rect& region);
    void setMode(Entry& e, SDL_BlendMode mode);
    void evict();

    SDL_Renderer* r_ = nullptr;
    std::map<SpriteKey, Entry> sprites_;
    std::map<TextKey, Entry> texts_;
    std::map<TextKey, TextRaster> textsAhead_;  // Prepare's withTexts, until drawn
    std::future<std::map<TextKey, TextRaster>> textsMaking_;  // until taken into textsAhead_
    std::map<std::string, Entry> composed_;
    std::map<std::string, Entry> turned_;  // drawResampled's
    std::vector<std::vector<uint32_t>> spare_;  // recycle's
    size_t budget_ = kDefaultBudget;
    size_t minRowsBytes_ = kMinRowsBytes;
    std::vector<uint32_t> rowScratch_;  // one row of a raster of rows, for copyOwn's blends
    size_t bytes_ = 0;
    uint64_t frame_ = 0;
    int spriteRasters_ = 0, textRasters_ = 0, preparedRasters_ = 0, preparedTexts_ = 0;
    RasterPrep prep_;
    bool clipOn_ = false;
    SDL_Rect clip_{};
    const SDL_Rect* region_ = nullptr;    // what drawRegion is limited to
    bool keepsPixels_ = true;
    bool software_ = false;            // SDL's software renderer: pixels are drawn by the CPU
    SDL_Surface* output_ = nullptr;    // an off-screen software renderer's surface
    SDL_Surface* direct_ = nullptr;    // the surface copyOwn draws on this frame (none: SDL draws)
    // Software copies are our own (copyOwn), so textures need no opaque cores for SDL to copy.
    bool ownCopies_ = false;
    Uint32 opaqueFormat_ = SDL_PIXELFORMAT_ARGB8888;  // the backdrop's and the opaque cores' (the target's)

    // DrawChanges keeps the items below the changes drawn in a screen-sized texture (when
    // there are a few of them to save redrawing).
    static constexpr size_t kMinBackdropItems = 3;
    SDL_Texture* backdrop_ = nullptr;
    int backdropW_ = 0, backdropH_ = 0;
    size_t backdropItems_ = 0;  // how many it holds, from the cover's up; 0: none
    // The frame's first drawn item (coverOf's, or 0), and whether it hides the clear.
    size_t cover_ = 0;
    bool covered_ = false;
    SDL_Rect target_{};   // the pixels a frame can reach: the list's, and the output's if larger
    uint64_t ticks_ = 0;  // draws asked for (Draw, DrawChanges), changed or not
    std::optional<DrawList> drawn_;  // what DrawChanges last drew
    size_t drawnCover_ = 0;  // its cover_ and covered_
    bool drawnCovered_ = false;
    std::vector<uint64_t> drawnIds_;   // its sprites' ids (a sprite replaced in place keeps its address)
    static constexpr SDL_Rect kUnmeasured{0, 0, -1, -1};
    std::vector<SDL_Rect> itemBounds_;  // boundsAt's, for the list being drawn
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
