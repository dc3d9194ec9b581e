#include "backends/sdl/SdlRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <set>
#include <utility>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "backends/sdl/Blit.h"
#include "backends/sdl/Png.h"
#include "engine/core/Log.h"
#include "engine/render/Raster.h"
#include "engine/render/Resample.h"
#include "engine/render/Sprite.h"

namespace tt {
namespace {

constexpr int kMaxRasterSide = 4096;
constexpr size_t kMaxTexts = 512;
// Rasters above this size get no copy of their opaque core: such pictures (backgrounds, hills)
// lie mostly under the backdrop and are seldom drawn, and the copy would cost a third more again.
constexpr size_t kMaxCoredBytes = 1u << 20;
// What the sizes of one sprite that a frame did not draw may hold between them (evict).
constexpr size_t kMaxOtherSizesBytes = 1u << 20;

Uint8 Byte(float c) { return static_cast<Uint8>(std::lround(std::clamp(c, 0.f, 1.f) * 255)); }
int Px(float v) { return static_cast<int>(std::floor(v + 0.5f)); }

// The corner and the size rounded on their own: an item that moves by fractions of a pixel keeps
// its size in pixels, and with it its raster.
SDL_Rect PixelRect(const Rect& r) { return {Px(r.x), Px(r.y), Px(r.w), Px(r.h)}; }

// Screen point of (u, v) in 0..1 across a pixel rect, turned clockwise about the pivot
// (pixels from the rect's top-left).
struct Placer {
    float x, y, w, h, cx, cy, cs, sn;
    Placer(const SDL_Rect& px, Vec2 pivot, float angle)
        : x(static_cast<float>(px.x)),
          y(static_cast<float>(px.y)),
          w(static_cast<float>(px.w)),
          h(static_cast<float>(px.h)),
          cx(x + pivot.x),
          cy(y + pivot.y),
          cs(std::cos(angle * kDeg2Rad)),
          sn(std::sin(angle * kDeg2Rad)) {}
    SDL_FPoint at(float u, float v) const {
        float dx = x + u * w - cx, dy = y + v * h - cy;
        return {cx + dx * cs - dy * sn, cy + dx * sn + dy * cs};
    }
};

using Span = UvSpan;

Span FillSpan(const DrawItem& it) {
    Span s;
    float f = std::clamp(it.fillAmount, 0.f, 1.f);
    if (it.fill == FillMethod::Horizontal) {
        if (it.fillOrigin == 1)
            s.u0 = 1 - f;
        else
            s.u1 = f;
    } else if (it.fill == FillMethod::Vertical) {
        if (it.fillOrigin == 1)
            s.v1 = f;
        else
            s.v0 = 1 - f;
    }
    return s;
}

SDL_Rect SpanRect(const SDL_Rect& r, const Span& s) {
    SDL_Rect d{r.x + Px(s.u0 * r.w), r.y + Px(s.v0 * r.h), 0, 0};
    d.w = r.x + Px(s.u1 * r.w) - d.x;
    d.h = r.y + Px(s.v1 * r.h) - d.y;
    return d;
}

// A large all-opaque rectangle around the middle: each row's opaque run through the middle
// column, then rows added above or below while the rectangle's area grows. Sprite shapes are
// mostly convex, for which this finds (nearly) the largest one at the cost of a glance per row.
SDL_Rect OpaqueCore(const uint32_t* pixels, int w, int h, int pitch) {
    int cx = w / 2, cy = h / 2;
    std::vector<int> left(h), right(h);
    for (int y = 0; y < h; ++y) {
        auto* row = reinterpret_cast<const uint32_t*>(reinterpret_cast<const uint8_t*>(pixels) +
                                                      static_cast<size_t>(y) * pitch);
        if ((row[cx] >> 24) != 255) {
            left[y] = cx, right[y] = cx;  // empty
            continue;
        }
        int l = cx, r = cx + 1;
        while (l > 0 && (row[l - 1] >> 24) == 255) --l;
        while (r < w && (row[r] >> 24) == 255) ++r;
        left[y] = l, right[y] = r;
    }
    int y0 = cy, y1 = cy + 1, l = left[cy], r = right[cy];
    if (r <= l) return {};
    while (true) {
        long area = static_cast<long>(r - l) * (y1 - y0);
        long up = -1, down = -1;
        if (y0 > 0) up = static_cast<long>(std::min(r, right[y0 - 1]) - std::max(l, left[y0 - 1])) * (y1 - y0 + 1);
        if (y1 < h) down = static_cast<long>(std::min(r, right[y1]) - std::max(l, left[y1])) * (y1 - y0 + 1);
        if (std::max(up, down) < area) break;
        if (up >= down)
            --y0, l = std::max(l, left[y0]), r = std::min(r, right[y0]);
        else
            l = std::max(l, left[y1]), r = std::min(r, right[y1]), ++y1;
    }
    return {l, y0, r - l, y1 - y0};
}

// w x h pixels, `w` a row (or rows of fromPitch bytes), into a texture's rows of `pitch` bytes.
void CopyRows(const uint32_t* from, int w, int h, uint32_t* to, int pitch, int fromPitch = 0) {
    const size_t in = fromPitch > 0 ? static_cast<size_t>(fromPitch) : static_cast<size_t>(w) * 4;
    for (int y = 0; y < h; ++y)
        std::memcpy(reinterpret_cast<uint8_t*>(to) + static_cast<size_t>(y) * pitch,
                    reinterpret_cast<const uint8_t*>(from) + y * in, static_cast<size_t>(w) * 4);
}

bool AllOpaque(const uint32_t* pixels, int w, int h, int pitch) {
    for (int y = 0; y < h; ++y) {
        auto* row = reinterpret_cast<const uint32_t*>(reinterpret_cast<const uint8_t*>(pixels) + static_cast<size_t>(y) * pitch);
        for (int x = 0; x < w; ++x)
            if ((row[x] >> 24) != 255) return false;
    }
    return true;
}

// Whether every row of w x h pixels (w a row) is one colour.
bool RowsAlike(const uint32_t* pixels, int w, int h) {
    for (int y = 0; y < h; ++y) {
        const uint32_t* row = pixels + static_cast<size_t>(y) * w;
        if (std::find_if(row + 1, row + w, [c = row[0]](uint32_t p) { return p != c; }) != row + w) return false;
    }
    return true;
}

// Fully transparent pixels take the average colour of their visible neighbours (staying
// transparent). A copy never shows them, but smooth scaling and turning mix them into the
// edge: black ones would leave a dark rim around every shape.
void BleedEdges(uint32_t* pixels, int w, int h, int pitch) {
    auto row = [&](int y) {
        return reinterpret_cast<uint32_t*>(reinterpret_cast<uint8_t*>(pixels) + static_cast<size_t>(y) * pitch);
    };
    // Most transparent pixels lie in wholly transparent surroundings: a row's columns that have
    // a visible pixel in it or the rows beside it (near[x + 1]) find them in one pass. Bleeding
    // leaves alpha alone, so the rows it has passed still say what is visible.
    const std::vector<uint32_t> clear(static_cast<size_t>(w), 0);
    std::vector<uint8_t> near(static_cast<size_t>(w) + 2, 0);
    for (int y = 0; y < h; ++y) {
        uint32_t* p = row(y);
        const uint32_t* up = y > 0 ? row(y - 1) : clear.data();
        const uint32_t* down = y + 1 < h ? row(y + 1) : clear.data();
        for (int x = 0; x < w; ++x) near[x + 1] = ((p[x] | up[x] | down[x]) >> 24) != 0;
        for (int x = 0; x < w; ++x) {
            if ((p[x] >> 24) || !(near[x] | near[x + 1] | near[x + 2])) continue;
            uint32_t r = 0, g = 0, b = 0, n = 0;
            for (int dy = -1; dy <= 1; ++dy) {
                if (y + dy < 0 || y + dy >= h) continue;
                const uint32_t* q = row(y + dy);
                for (int dx = -1; dx <= 1; ++dx) {
                    if (x + dx < 0 || x + dx >= w) continue;
                    uint32_t c = q[x + dx];
                    uint32_t a = c >> 24;
                    if (!a) continue;
                    r += ((c >> 16) & 255) * a, g += ((c >> 8) & 255) * a, b += (c & 255) * a, n += a;
                }
            }
            if (n) p[x] = ((r / n) << 16) | ((g / n) << 8) | (b / n);
        }
    }
}

// A sprite's raster as pixels in memory, `w` a row, edges bled for resampling (as RasterPrep
// makes them ahead).
std::vector<uint32_t> BledRaster(const Sprite& s, int w, int h) {
    std::vector<uint32_t> px(static_cast<size_t>(w) * h);
    RasterizeArgb(s, w, h, 0, false, false, px.data(), w * 4);
    BleedEdges(px.data(), w, h, w * 4);
    return px;
}

// Angles go in quarter degrees (an eighth of a degree is under a pixel at the rim of anything
// on screen), so that a sprite that is all but upright is a straight copy.
float DrawnAngle(const DrawItem& it) {
    float a = std::fmod(std::round(it.angle * 4) / 4, 360.f);
    return a == 0 ? 0.f : a;  // not -0
}

SDL_Rect Intersect(const SDL_Rect& a, const SDL_Rect& b) {
    SDL_Rect r;
    if (!SDL_IntersectRect(&a, &b, &r)) return {};
    return r;
}

bool Contains(const SDL_Rect& outer, const SDL_Rect& inner) {
    return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.w <= outer.x + outer.w &&
           inner.y + inner.h <= outer.y + outer.h;
}

long Area(const SDL_Rect& r) { return static_cast<long>(r.w) * r.h; }

bool Scrolled(const DrawItem& it) { return it.uvOffset.x != 0 || it.uvOffset.y != 0; }

bool Turned(const DrawItem& it) { return DrawnAngle(it) != 0 || it.flipX || it.flipY; }

// An upright sprite copied pixel for pixel from a raster of its own size.
bool StraightCopy(const DrawItem& it, const SDL_Rect& r) {
    return it.sprite && it.text.empty() && it.mask == MaskMode::None && !Turned(it) && !it.resized && !Scrolled(it) &&
           it.fill == FillMethod::None && r.w > 0 && r.h > 0 && r.w <= kMaxRasterSide && r.h <= kMaxRasterSide;
}
bool Radial(const DrawItem& it) { return it.fill == FillMethod::Radial360 && it.fillAmount < 1; }
bool Trimmed(const DrawItem& it) {
    return (it.fill == FillMethod::Horizontal || it.fill == FillMethod::Vertical) && it.fillAmount < 1;
}

PixelBox Box(const SDL_Rect& r) { return {r.x, r.y, r.w, r.h}; }
SDL_Rect SdlRect(const PixelBox& b) { return {b.x, b.y, b.w, b.h}; }

// Drawn from a texture composed on the CPU (drawComposed).
bool Composed(const DrawItem& it) {
    return it.text.empty() && it.sprite &&
           (it.mask != MaskMode::None || (Scrolled(it) && it.angle == 0 && (it.flipX || it.flipY)));
}

// A scrolled picture shows at (x, y) the raster's pixel ((x + shift.x) mod w, (y + shift.y) mod h):
// the offset is in picture units (u right, v up), wrapped to whole pixels.
struct Shift {
    int x, y;
};
Shift ScrollShift(Vec2 offset, int w, int h) {
    auto wrap = [](float o, int size) { return Px((o - std::floor(o)) * size) % size; };
    return {wrap(offset.x, w), (h - wrap(offset.y, h)) % h};
}

// A raster in CPU memory at its place on the screen.
struct Placed {
    std::vector<uint32_t> px;
    int x = 0, y = 0, w = 0, h = 0;
    uint32_t at(int sx, int sy) const {
        int lx = sx - x, ly = sy - y;
        return lx < 0 || ly < 0 || lx >= w || ly >= h ? 0 : px[static_cast<size_t>(ly) * w + lx];
    }
};

// The sprite raster of an item where a straight or turned copy would put it; empty when too big.
Placed PlaceRaster(const DrawItem& it) {
    Placed p;
    SDL_Rect r = PixelRect(it.dst);
    if (!it.sprite || r.w <= 0 || r.h <= 0 || r.w > kMaxRasterSide || r.h > kMaxRasterSide) return p;
    float angle = DrawnAngle(it);
    PixelSize size = TurnedSize(r.w, r.h, angle);
    if (size.w > kMaxRasterSide || size.h > kMaxRasterSide) return p;
    p.w = size.w;
    p.h = size.h;
    p.px.resize(static_cast<size_t>(p.w) * p.h);
    if (Scrolled(it) && angle == 0) {
        // Scrolled in the picture's own frame, then mirrored.
        std::vector<uint32_t> raw(p.px.size());
        RasterizeArgb(*it.sprite, r.w, r.h, 0, false, false, raw.data(), r.w * 4);
        Shift sh = ScrollShift(it.uvOffset, r.w, r.h);
        for (int y = 0; y < r.h; ++y)
            for (int x = 0; x < r.w; ++x) {
                int dx = it.flipX ? r.w - 1 - x : x, dy = it.flipY ? r.h - 1 - y : y;
                p.px[static_cast<size_t>(dy) * r.w + dx] = raw[static_cast<size_t>((y + sh.y) % r.h) * r.w + (x + sh.x) % r.w];
            }
    } else {
        RasterizeArgb(*it.sprite, r.w, r.h, angle, it.flipX, it.flipY, p.px.data(), p.w * 4);
    }
    SDL_FPoint mid = Placer(r, it.pivot, angle).at(0.5f, 0.5f);
    p.x = Px(mid.x - p.w / 2.f);
    p.y = Px(mid.y - p.h / 2.f);
    return p;
}

// Upright items are copied pixel for pixel from a raster of their own size; turned ones are
// resampled anyway, from their size class's raster, and so are the ones whose size keeps changing.
PixelSize RasterSize(const DrawItem& it, const SDL_Rect& r) {
    if (it.resized)
        return {std::min(ResizedSide(r.w, it.largest.x), kMaxRasterSide), std::min(ResizedSide(r.h, it.largest.y), kMaxRasterSide)};
    bool turned = DrawnAngle(it) != 0;
    int w = turned ? SizeClass(r.w) : std::max(r.w, 1), h = turned ? SizeClass(r.h) : std::max(r.h, 1);
    return {std::min(w, kMaxRasterSide), std::min(h, kMaxRasterSide)};
}

void AppendKey(std::string& key, std::initializer_list<int64_t> values) {
    for (int64_t v : values) key.append(reinterpret_cast<const char*>(&v), sizeof v);
}

void AppendKey(std::string& key, const DrawItem& it, int dx, int dy) {
    SDL_Rect r = PixelRect(it.dst);
    AppendKey(key, {static_cast<int64_t>(it.sprite->id), r.w, r.h, std::lround(DrawnAngle(it) * 4),
                    (it.flipX ? 1 : 0) | (it.flipY ? 2 : 0), dx, dy});
}

const std::vector<int>* MaskSetOf(const DrawItem& it, const DrawList& list) {
    if (it.mask != MaskMode::None && it.maskSet >= 0 && it.maskSet < static_cast<int>(list.maskSets.size()))
        return &list.maskSets[it.maskSet];
    return nullptr;
}

// Everything that decides a composed item's pixels, positions relative to the item: a sprite
// moving with its masks meets its texture again.
// Everything that decides a resampled sprite's pixels but its tint and place (the pivot only
// matters to a turn).
std::string TurnedKey(const DrawItem& it) {
    std::string key;
    bool turned = DrawnAngle(it) != 0;
    AppendKey(key, it, turned ? Px(it.pivot.x) : 0, turned ? Px(it.pivot.y) : 0);
    PixelSize from = RasterSize(it, PixelRect(it.dst));
    AppendKey(key, {from.w, from.h});
    return key;
}

std::string ComposedKey(const DrawItem& it, const SDL_Rect& own, const DrawList& list) {
    const std::vector<int>* set = MaskSetOf(it, list);
    std::string key;
    AppendKey(key, it, 0, 0);
    Shift sh = Scrolled(it) ? ScrollShift(it.uvOffset, std::max(own.w, 1), std::max(own.h, 1)) : Shift{0, 0};
    AppendKey(key, {static_cast<int>(it.mask), sh.x, sh.y});
    if (set)
        for (int m : *set) {
            const DrawItem& shape = list.masks.at(m);
            if (!shape.sprite) continue;
            SDL_Rect mr = PixelRect(shape.dst);
            AppendKey(key, shape, mr.x - own.x, mr.y - own.y);
        }
    return key;
}

}  // namespace

int ResizedSide(int drawn, float largest) {
    int most = ResizedClass(static_cast<int>(std::ceil(std::min(largest, static_cast<float>(kMaxRasterSide)))));
    return largest > 0 && drawn <= most && drawn * 3 >= most * 2 ? most : ResizedClass(drawn);
}

int ResizedClass(int side) {
    if (side <= 8) return std::max(side, 1);
    // The ladder from 8 (each step 1/8 more, rounded up) past the largest raster side, once;
    // asked for several times an item and frame.
    static const std::vector<int> ladder = [] {
        std::vector<int> l{8};
        while (l.back() < kMaxRasterSide * 2) l.push_back((l.back() * 9 + 7) / 8);
        return l;
    }();
    if (side <= ladder.back()) return *std::lower_bound(ladder.begin(), ladder.end(), side);
    int c = ladder.back();
    while (c < side) c = (c * 9 + 7) / 8;
    return c;
}

int SizeClass(int side) {
    if (side <= 64) return std::max(side, 1);
    int step = 1;
    while ((step << 6) <= side) step <<= 1;  // 64..127: 2, 128..255: 4, ...
    return (side + step - 1) / step * step;
}

SdlRenderer::SdlRenderer(SDL_Renderer* renderer, SDL_Surface* output) : prep_(BleedEdges) {
    if (renderer) Attach(renderer, output);
}

void SdlRenderer::Attach(SDL_Renderer* renderer, SDL_Surface* output) {
    r_ = renderer;
    SDL_RendererInfo info{};
    software_ = SDL_GetRendererInfo(r_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE);
    output_ = software_ ? output : nullptr;
    // A software window draws into the window's own surface: opaque pixels kept in its format
    // are copied to it as they are, not converted pixel by pixel.
    SDL_Window* window = software_ ? SDL_RenderGetWindow(r_) : nullptr;
    SDL_Surface* screen = window ? SDL_GetWindowSurface(window) : nullptr;
    if (screen && screen->format->format == SDL_PIXELFORMAT_RGB888) opaqueFormat_ = SDL_PIXELFORMAT_RGB888;
    ownCopies_ = outputSurface() != nullptr;
}

SDL_Surface* SdlRenderer::outputSurface() const {
    if (!software_) return nullptr;
    SDL_Window* window = output_ ? nullptr : SDL_RenderGetWindow(r_);
    SDL_Surface* s = output_ ? output_ : window ? SDL_GetWindowSurface(window) : nullptr;
    // Blit.h's copies are those of 32-bit surfaces with the colour in the low three bytes.
    if (!s || (s->format->format != SDL_PIXELFORMAT_RGB888 && s->format->format != SDL_PIXELFORMAT_ARGB8888)) return nullptr;
    return s;
}

SdlRenderer::~SdlRenderer() {
    ClearCache();
    if (backdrop_) SDL_DestroyTexture(backdrop_);
}

void SdlRenderer::dropUnused() {
    auto drop = [&](auto& map) {
        for (auto i = map.begin(); i != map.end();)
            if (i->second.lastUsed < frame_) {
                destroy(i->second);
                i = map.erase(i);
            } else {
                ++i;
            }
    };
    drop(sprites_);
    drop(texts_);
    drop(composed_);
    drop(turned_);
}

void SdlRenderer::ReleaseUnused() {
    dropUnused();
    takeTextsAhead();
    textsAhead_.clear();
    prep_.Clear();
}

void SdlRenderer::EnterScene(const DrawList& first) {
    ++frame_;
    for (size_t i = coverOf(first, false).value_or(0); i < first.items.size(); ++i) touch(first.items[i], first);
    dropUnused();
    drawn_.reset();  // nothing of the last screen stays: drawn whole
}

void SdlRenderer::Prepare(const DrawList& list, bool withTexts) {
    std::set<SpriteKey> next;
    for (const DrawItem& it : list.items)
        if (it.sprite && it.text.empty() && !Composed(it)) next.insert(spriteKey(it, PixelRect(it.dst)));
    // What the screen shows stays; rasters it shows no more and the next screen does not draw go
    // now: while the rasters made ahead wait, they are held beside the shown screen's alone.
    for (auto i = sprites_.begin(); i != sprites_.end();)
        if (i->second.lastUsed < frame_ && !next.count(i->first)) {
            destroy(i->second);
            i = sprites_.erase(i);
        } else {
            ++i;
        }
    std::vector<RasterPrep::Job> jobs;
    size_t bytes = 0;
    // While a screen is shown, its textures and the rasters made ahead are held side by side:
    // only rasters under kMaxAheadRaster are made ahead then. Making one costs about the same
    // whatever its size (1.5 to 2 ms of librsvg's walk over the picture a raster, 4 to 8 ms for a
    // backdrop of the whole screen), so the many small ones are the time the new scene's first
    // frame saves, and the few backdrops, most of the bytes, are made by that frame itself
    // (after the shown screen's textures are gone).
    const size_t largest = frame_ > 0 ? kMaxAheadRaster : SIZE_MAX;
    for (const DrawItem& it : list.items) {
        if (!it.sprite || !it.text.empty() || Composed(it)) continue;
        SpriteKey key = spriteKey(it, PixelRect(it.dst));
        auto [id, w, h] = key;
        size_t size = static_cast<size_t>(w) * h * 4;
        if (sprites_.count(key) || !next.erase(key) || size >= largest || bytes + size > budget_) continue;
        bytes += size;
        jobs.push_back({*it.sprite, w, h});
    }
    prep_.Add(std::move(jobs));
    if (!withTexts) return;
    takeTextsAhead();
    std::set<TextKey> texts;
    for (const DrawItem& it : list.items)
        if (!it.text.empty() && !Composed(it)) texts.insert(textKey(it, PixelRect(it.dst)));
    textsMaking_ = std::async(std::launch::async, [texts = std::move(texts)] {
        std::map<TextKey, TextRaster> made;
        for (const TextKey& key : texts) made.emplace(key, rasterizeText(key));
        return made;
    });
}

void SdlRenderer::takeTextsAhead() {
    if (textsMaking_.valid()) textsAhead_.merge(textsMaking_.get());
}

void SdlRenderer::makeBackdrop(const DrawList& list, size_t items) {
    if (backdrop_ && (backdropW_ != list.width || backdropH_ != list.height)) {
        SDL_DestroyTexture(backdrop_);
        backdrop_ = nullptr;
    }
    if (!backdrop_) {
        backdrop_ = SDL_CreateTexture(r_, opaqueFormat_, SDL_TEXTUREACCESS_TARGET, list.width, list.height);
        if (!backdrop_) return;  // then every change is drawn from the bottom up
        SDL_SetTextureBlendMode(backdrop_, SDL_BLENDMODE_NONE);
        backdropW_ = list.width, backdropH_ = list.height;
    }
    SDL_Texture* target = SDL_GetRenderTarget(r_);
    if (SDL_SetRenderTarget(r_, backdrop_) != 0) return;
    SDL_Surface* out = std::exchange(direct_, nullptr);  // SDL alone draws into a texture
    drawRegion(list, nullptr, 0, cover_ + items);
    direct_ = out;
    SDL_SetRenderTarget(r_, target);
    backdropItems_ = items;
}

void SdlRenderer::ClearCache() {
    for (auto& [_, e] : sprites_) destroy(e);
    for (auto& [_, e] : texts_) destroy(e);
    for (auto& [_, e] : composed_) destroy(e);
    for (auto& [_, e] : turned_) destroy(e);
    sprites_.clear();
    texts_.clear();
    takeTextsAhead();
    textsAhead_.clear();
    composed_.clear();
    turned_.clear();
    spare_.clear();
    bytes_ = 0;
}

SdlRenderer::Stats SdlRenderer::stats() const {
    size_t drawn = 0;
    auto add = [&](const auto& map) {
        for (const auto& [_, e] : map)
            if (e.lastUsed == frame_) drawn += e.bytes;
    };
    add(sprites_), add(texts_), add(composed_), add(turned_);
    return {spriteRasters_,
            textRasters_,
            bytes_,
            sprites_.size() + texts_.size() + composed_.size() + turned_.size(),
            preparedRasters_,
            preparedTexts_,
            drawn,
            backdrop_ ? static_cast<size_t>(backdropW_) * backdropH_ * 4 : 0};
}

SdlRenderer::Entry SdlRenderer::makeEntry(int w, int h, const std::function<void(uint32_t*, int)>& paint,
                                          bool bleed, bool core) {
    Entry e;
    e.tex = SDL_CreateTexture(r_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, w, h);
    void* mem = nullptr;
    int pitch = 0;
    if (!e.tex || SDL_LockTexture(e.tex, nullptr, &mem, &pitch) != 0) {
        Log::error("texture ", w, "x", h, ": ", SDL_GetError());
        if (e.tex) SDL_DestroyTexture(e.tex);
        return {};
    }
    auto* pixels = static_cast<uint32_t*>(mem);
    paint(pixels, pitch);  // drawn straight into the texture: no intermediate copies
    if (bleed) BleedEdges(pixels, w, h, pitch);
    e.w = w;
    e.h = h;
    e.bytes = static_cast<size_t>(w) * h * 4;
    e.visible = SdlRect(VisibleBox(pixels, w, h, pitch / 4));
    SDL_Rect c = ownCopies_ && !core ? SDL_Rect{} : OpaqueCore(pixels, w, h, pitch);
    e.opaque = ownCopies_ && !core ? AllOpaque(pixels, w, h, pitch) : c.w == w && c.h == h;
    // Where it hides what lies under it (our copies need no copy of it, and SDL's only of a small one).
    e.core = c;
    // SDL copies rows of 16-byte multiples with non-temporal stores, which push the frame out
    // of the cache right before the blended rims read it back; an odd width keeps plain copies.
    if (c.w % 4 == 0) --c.w;
    if (!ownCopies_ && !e.opaque && c.w >= 16 && c.h >= 16 && c.w * c.h * 4 >= w * h &&
        static_cast<size_t>(w) * h * 4 <= kMaxCoredBytes) {
        e.coreTex = SDL_CreateTexture(r_, opaqueFormat_, SDL_TEXTUREACCESS_STATIC, c.w, c.h);
        if (e.coreTex) {
            SDL_UpdateTexture(e.coreTex, nullptr,
                              reinterpret_cast<uint8_t*>(pixels) + static_cast<size_t>(c.y) * pitch + c.x * 4, pitch);
            SDL_SetTextureBlendMode(e.coreTex, SDL_BLENDMODE_NONE);
            SDL_SetTextureScaleMode(e.coreTex, SDL_ScaleModeNearest);
            e.core = c;
            e.bytes += static_cast<size_t>(c.w) * c.h * 4;
        }
    }
    SDL_UnlockTexture(e.tex);
    e.mode = e.opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND;
    SDL_SetTextureBlendMode(e.tex, e.mode);
    // Turned and mirrored items are resampled from the raster: smoothly.
    SDL_SetTextureScaleMode(e.tex, SDL_ScaleModeLinear);
    bytes_ += e.bytes;
    return e;
}

void SdlRenderer::destroy(Entry& e) {
    if (e.tex) SDL_DestroyTexture(e.tex);
    if (e.coreTex) SDL_DestroyTexture(e.coreTex);
    bytes_ -= e.bytes;
    e = {};
}

SdlRenderer::SpriteKey SdlRenderer::spriteKey(const DrawItem& it, const SDL_Rect& r) {
    PixelSize size = RasterSize(it, r);
    return {it.sprite->id, size.w, size.h};
}

SdlRenderer::TextKey SdlRenderer::textKey(const DrawItem& it, const SDL_Rect& r) {
    int px = std::max(1, Px(it.fontSize > 0 ? it.fontSize : r.h * 0.6f));
    int wrap = it.wrap ? r.w : 0;
    return {it.text, px, wrap, wrap > 0 || it.text.find('\n') != std::string::npos ? it.align : 1};
}

void SdlRenderer::touch(const DrawItem& it, const DrawList& list) {
    SDL_Rect r = PixelRect(it.dst);
    if (Composed(it)) {
        if (auto e = composed_.find(ComposedKey(it, r, list)); e != composed_.end()) e->second.lastUsed = frame_;
    } else if (!it.text.empty()) {
        if (auto e = texts_.find(textKey(it, r)); e != texts_.end()) e->second.lastUsed = frame_;
    } else if (it.sprite) {
        if (auto e = sprites_.find(spriteKey(it, r)); e != sprites_.end()) e->second.lastUsed = frame_;
        if (resampled(it))
            if (auto e = turned_.find(TurnedKey(it)); e != turned_.end()) e->second.lastUsed = frame_;
    }
}

SdlRenderer::Entry* SdlRenderer::spriteRaster(const DrawItem& item, const SDL_Rect& r, Use use) {
    SpriteKey key = spriteKey(item, r);
    auto it = sprites_.find(key);
    auto [id, w, h] = key;
    const Sprite& s = *item.sprite;
    const bool texture = use != Use::Pixels;
    if (it != sprites_.end() && texture && it->second.held.w > 0) {
        // Cut down to what the target showed (trimStill): whole again if this use needs more.
        SDL_Rect need = neededPart(item, r, it->second);
        if (need.w > 0 && need.h > 0 && !Contains(it->second.held, need)) {
            destroy(it->second);
            sprites_.erase(it);
            it = sprites_.end();
        }
    }
    if (it == sprites_.end()) {
        ++spriteRasters_;
        std::vector<uint32_t> ahead = prep_.Take(id, w, h);  // made ahead, edges bled
        if (!ahead.empty()) ++preparedRasters_;
        Entry e;
        // A big rectangle, to be copied by our own code: if each of its rows is one colour (a
        // vertical gradient), a pixel a row is all it keeps.
        const bool rows = use == Use::Copy && ownCopies_ && s.shape == SpriteShape::Rect &&
                          static_cast<size_t>(w) * h * 4 >= minRowsBytes_;
        if (rows && ahead.empty()) ahead = BledRaster(s, w, h);
        if (rows && RowsAlike(ahead.data(), w, h)) {
            e.w = w, e.h = h;
            e.rows = true;
            e.visible = SdlRect(VisibleBox(ahead.data(), w, h, w));
            e.core = OpaqueCore(ahead.data(), w, h, w * 4);
            e.opaque = AllOpaque(ahead.data(), w, h, w * 4);
            e.mode = e.opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND;
            e.pixels.resize(static_cast<size_t>(h));
            for (int y = 0; y < h; ++y) e.pixels[y] = ahead[static_cast<size_t>(y) * w];
            e.bytes = e.pixels.size() * 4;
            bytes_ += e.bytes;
        } else if (!texture) {
            // Only ever resampled: the pixels alone, no texture beside them.
            if (ahead.empty()) ahead = BledRaster(s, w, h);
            e.w = w, e.h = h;
            e.visible = SdlRect(VisibleBox(ahead.data(), w, h, w));
            e.opaque = AllOpaque(ahead.data(), w, h, w * 4);
            e.pixels = std::move(ahead);
            e.bytes = e.pixels.size() * 4;
            bytes_ += e.bytes;
        } else {
            e = makeEntry(
                w, h,
                [&](uint32_t* px, int pitch) {
                    if (ahead.empty()) return RasterizeArgb(s, w, h, 0, false, false, px, pitch);
                    CopyRows(ahead.data(), w, h, px, pitch);
                },
                ahead.empty());
        }
        it = sprites_.emplace(key, std::move(e)).first;
    }
    Entry& e = it->second;
    e.lastUsed = frame_;
    if (e.rows) {
        if (use == Use::Copy) return &e;
        if (!unfoldRows(e, use)) return nullptr;
    }
    if (texture && !e.tex && !e.pixels.empty()) {
        // Resampled until now, copied from here on: a texture of the pixels kept, edges bled already.
        Entry t = makeEntry(w, h, [&](uint32_t* px, int pitch) { CopyRows(e.pixels.data(), w, h, px, pitch); }, false);
        if (!t.tex) return nullptr;
        t.pixels = std::move(e.pixels);
        t.bytes += e.bytes;
        t.lastUsed = frame_;
        e = std::move(t);
    } else if (!texture && e.pixels.empty() && e.tex) {
        // Copied until now, resampled from here on: its raster again, as the texture has it.
        e.pixels = BledRaster(s, w, h);
        e.bytes += e.pixels.size() * 4;
        bytes_ += e.pixels.size() * 4;
    }
    return (texture ? e.tex != nullptr : !e.pixels.empty()) ? &e : nullptr;
}

bool SdlRenderer::unfoldRows(Entry& e, Use use) {
    std::vector<uint32_t> whole(static_cast<size_t>(e.w) * e.h);
    for (int y = 0; y < e.h; ++y) std::fill_n(whole.begin() + static_cast<long>(y) * e.w, e.w, e.pixels[y]);
    bytes_ -= e.bytes;
    e.rows = false;
    e.pixels.clear();
    e.bytes = 0;
    if (use == Use::Pixels) {
        e.pixels = std::move(whole);
        e.bytes = e.pixels.size() * 4;
        bytes_ += e.bytes;
        return true;
    }
    Entry t = makeEntry(e.w, e.h, [&](uint32_t* px, int pitch) { CopyRows(whole.data(), e.w, e.h, px, pitch); }, false);
    if (!t.tex) return false;
    t.lastUsed = e.lastUsed;
    e = std::move(t);
    return true;
}

SdlRenderer::TextRaster SdlRenderer::rasterizeText(const TextKey& key) {
    auto& [text, px, wrap, align] = key;
    Image img = RasterizeText(text, static_cast<float>(px), wrap, align);
    TextRaster t{img.w, img.h, std::vector<uint32_t>(static_cast<size_t>(img.w) * img.h)};
    const uint8_t* p = img.rgba.data();
    for (uint32_t& o : t.argb) {
        o = (uint32_t(p[3]) << 24) | (uint32_t(p[0]) << 16) | (uint32_t(p[1]) << 8) | p[2];
        p += 4;
    }
    return t;
}

SdlRenderer::Entry* SdlRenderer::textTexture(const DrawItem& item, const SDL_Rect& r) {
    TextKey key = textKey(item, r);
    auto it = texts_.find(key);
    if (it == texts_.end()) {
        TextRaster t;
        takeTextsAhead();
        if (auto ahead = textsAhead_.find(key); ahead != textsAhead_.end()) {
            t = std::move(ahead->second);
            textsAhead_.erase(ahead);
            ++preparedTexts_;
        } else {
            t = rasterizeText(key);
        }
        ++textRasters_;
        if (t.argb.empty()) return nullptr;  // nothing visible; not worth a cache slot
        Entry e = makeEntry(t.w, t.h, [&](uint32_t* px, int pitch) { CopyRows(t.argb.data(), t.w, t.h, px, pitch); });
        it = texts_.emplace(std::move(key), e).first;
    }
    it->second.lastUsed = frame_;
    return it->second.tex ? &it->second : nullptr;
}

void SdlRenderer::setClip(const std::optional<Rect>& clip) {
    if (!clip && !region_) {
        if (clipOn_) SDL_RenderSetClipRect(r_, nullptr);
        clipOn_ = false;
        return;
    }
    SDL_Rect c = clip ? PixelRect(*clip) : *region_;
    c.w = std::max(c.w, 0);
    c.h = std::max(c.h, 0);
    if (clip && region_) c = Intersect(c, *region_);
    if (clipOn_ && c.x == clip_.x && c.y == clip_.y && c.w == clip_.w && c.h == clip_.h) return;
    SDL_RenderSetClipRect(r_, &c);
    clip_ = c;
    clipOn_ = true;
}

void SdlRenderer::Draw(const DrawList& list) {
    itemBounds_.assign(list.items.size(), kUnmeasured);
    ++frame_;
    drawn_.reset();
    setTarget(list);
    findCover(list);
    direct_ = outputSurface();
    drawRegion(list, nullptr);
    evict();
    trimStill(list);
}

void SdlRenderer::setTarget(const DrawList& list) {
    int w = 0, h = 0;
    if (SDL_GetRendererOutputSize(r_, &w, &h) != 0) w = h = 0;
    target_ = {0, 0, std::max(w, list.width), std::max(h, list.height)};
}

SDL_Rect SdlRenderer::neededPart(const DrawItem& it, const SDL_Rect& r, const Entry& e) const {
    if (!StraightCopy(it, r) || e.w != r.w || e.h != r.h) return {0, 0, e.w, e.h};
    return Intersect(SDL_Rect{0, 0, e.w, e.h}, SDL_Rect{target_.x - r.x, target_.y - r.y, target_.w, target_.h});
}

void SdlRenderer::trimStill(const DrawList& list) {
    ++ticks_;
    if (!software_) return;
    for (size_t i = cover_; i < list.items.size(); ++i) {
        const DrawItem& it = list.items[i];
        if ((it.dst.w + 1) * (it.dst.h + 1) * 4 < kMinTrimBytes) continue;  // too small to matter
        SDL_Rect r = PixelRect(it.dst);
        if (Contains(target_, r) || !StraightCopy(it, r)) continue;
        SDL_Rect keep = Intersect(r, target_);
        if (static_cast<size_t>(Area(r) - Area(keep)) * 4 < kMinTrimBytes) continue;
        auto found = sprites_.find(spriteKey(it, r));
        if (found == sprites_.end()) continue;
        Entry& e = found->second;
        if (e.placed.x != r.x || e.placed.y != r.y) {
            // Moved (or drawn in two places at once: then it never stays put).
            e.placed = {r.x, r.y};
            e.placedSince = ticks_;
            continue;
        }
        if (ticks_ - e.placedSince >= kStillTicks && e.held.w == 0 && e.tex && !e.coreTex && e.pixels.empty() &&
            e.lastUsed == frame_ && keep.w > 0 && keep.h > 0 && e.w == r.w && e.h == r.h)
            trim(e, {keep.x - r.x, keep.y - r.y, keep.w, keep.h});
    }
}

void SdlRenderer::trim(Entry& e, const SDL_Rect& keep) {
    SDL_Texture* t = SDL_CreateTexture(r_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, keep.w, keep.h);
    void *from = nullptr, *to = nullptr;
    int fromPitch = 0, toPitch = 0;
    if (!t) return;
    if (SDL_LockTexture(e.tex, &keep, &from, &fromPitch) != 0) {
        SDL_DestroyTexture(t);
        return;
    }
    if (SDL_LockTexture(t, nullptr, &to, &toPitch) != 0) {
        SDL_UnlockTexture(e.tex);
        SDL_DestroyTexture(t);
        return;
    }
    CopyRows(static_cast<const uint32_t*>(from), keep.w, keep.h, static_cast<uint32_t*>(to), toPitch, fromPitch);
    SDL_UnlockTexture(t);
    SDL_UnlockTexture(e.tex);
    SDL_SetTextureBlendMode(t, e.mode);
    SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
    SDL_DestroyTexture(e.tex);
    e.tex = t;
    e.held = keep;
    const size_t freed = (static_cast<size_t>(e.w) * e.h - static_cast<size_t>(keep.w) * keep.h) * 4;
    e.bytes -= freed;
    bytes_ -= freed;
}

bool SdlRenderer::hidesAll(const DrawItem& it, const DrawList& list, bool make) {
    const SDL_Rect all{0, 0, list.width, list.height};
    SDL_Rect r = PixelRect(it.dst);
    if (all.w <= 0 || all.h <= 0 || !Contains(r, all) || (it.clip && !Contains(PixelRect(*it.clip), all))) return false;
    if (Byte(it.tint.a) != 255) return false;
    if (!it.sprite) return it.text.empty() && it.fill == FillMethod::None && it.angle == 0;  // a plain fill
    if (!StraightCopy(it, r)) return false;
    Entry* e = nullptr;
    if (make) {
        e = spriteRaster(it, r, Use::Copy);
    } else if (auto found = sprites_.find(spriteKey(it, r)); found != sprites_.end()) {
        e = &found->second;
    }
    if (!e || e->w != r.w || e->h != r.h) return false;
    return e->opaque || Contains({r.x + e->core.x, r.y + e->core.y, e->core.w, e->core.h}, all);
}

std::optional<size_t> SdlRenderer::coverOf(const DrawList& list, bool make) {
    for (size_t i = list.items.size(); i-- > 0;) {
        const Rect& d = list.items[i].dst;
        if (d.w + 1 < list.width || d.h + 1 < list.height) continue;  // too small, rounded as it may
        if (hidesAll(list.items[i], list, make)) return i;
    }
    return std::nullopt;
}

void SdlRenderer::findCover(const DrawList& list) {
    std::optional<size_t> c = coverOf(list, true);
    cover_ = c.value_or(0);
    covered_ = c.has_value();
}

void SdlRenderer::drawRegion(const DrawList& list, const SDL_Rect* region, size_t backdrop, size_t to) {
    const SDL_Rect all{0, 0, list.width, list.height};
    region_ = region;
    SDL_RenderSetClipRect(r_, region);
    clipOn_ = region != nullptr;
    if (region) clip_ = *region;
    SDL_SetRenderDrawBlendMode(r_, SDL_BLENDMODE_NONE);
    to = std::min(to, list.items.size());
    const size_t from = cover_ + backdrop;
    if (backdrop > 0) {
        // The items below `from` are the backdrop's; where the first item drawn over them hides
        // them with its own opaque pixels they need not be copied.
        SDL_Rect hidden = region ? hiddenBy(list, from, *region) : SDL_Rect{};
        if (hidden.w <= 0 || hidden.h <= 0) {
            SDL_RenderCopy(r_, backdrop_, region, region);
        } else {
            const SDL_Rect& g = *region;
            const SDL_Rect around[4] = {{g.x, g.y, g.w, hidden.y - g.y},
                                        {g.x, hidden.y + hidden.h, g.w, g.y + g.h - hidden.y - hidden.h},
                                        {g.x, hidden.y, hidden.x - g.x, hidden.h},
                                        {hidden.x + hidden.w, hidden.y, g.x + g.w - hidden.x - hidden.w, hidden.h}};
            for (const SDL_Rect& a : around)
                if (a.w > 0 && a.h > 0) SDL_RenderCopy(r_, backdrop_, &a, &a);
        }
    } else if (!covered_) {
        SDL_SetRenderDrawColor(r_, Byte(list.clear.r), Byte(list.clear.g), Byte(list.clear.b), Byte(list.clear.a));
        if (region)
            SDL_RenderFillRect(r_, region);  // a clear ignores the clip
        else
            SDL_RenderClear(r_);
    }
    for (auto& [rect, c] : list.viewportClears) {
        if (backdrop > 0 || covered_) break;
        SDL_Rect px = PixelRect(rect);
        SDL_SetRenderDrawColor(r_, Byte(c.r), Byte(c.g), Byte(c.b), Byte(c.a));
        SDL_RenderFillRect(r_, &px);
    }
    for (size_t i = from; i < to; ++i) {
        const DrawItem& it = list.items[i];
        SDL_Rect px = PixelRect(it.dst);
        if (px.w <= 0 || px.h <= 0 || it.tint.a <= 0) continue;
        if (it.fill != FillMethod::None && it.fillAmount <= 0) continue;
        // Nothing to do (nor to rasterize) for what lies off screen or outside the region.
        SDL_Rect b = boundsAt(list, i);
        if (!SDL_HasIntersection(&b, region ? region : &all)) continue;
        setClip(it.clip);
        if (clipOn_ && (clip_.w == 0 || clip_.h == 0)) continue;
        if (!it.text.empty())
            drawText(it, px);
        else if (Composed(it))
            drawComposed(it, px, list);
        else if (it.sprite)
            drawSprite(it, px);
        else
            drawSolid(it, px);
    }
    SDL_RenderSetClipRect(r_, nullptr);
    clipOn_ = false;
    region_ = nullptr;
}

namespace {

SDL_Rect Union(const SDL_Rect& a, const SDL_Rect& b) {
    SDL_Rect r;
    SDL_UnionRect(&a, &b, &r);
    return r;
}

bool SameSize(const PixelSize& a, const PixelSize& b) { return a.w == b.w && a.h == b.h; }

bool SameRect(const SDL_Rect& a, const SDL_Rect& b) { return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h; }

bool SameBytes(const Color& a, const Color& b) {
    return Byte(a.r) == Byte(b.r) && Byte(a.g) == Byte(b.g) && Byte(a.b) == Byte(b.b) && Byte(a.a) == Byte(b.a);
}

// Whether two items give the same pixels: equal, or a sprite or solid that differs only below
// what drawing rounds away (pixel edges, quarter degrees, colour bytes, the pivot of a turned
// sprite to whole pixels), so a pose that moves by less than a pixel redraws nothing.
bool SameDrawing(const DrawItem& a, const DrawItem& b) {
    if (a == b) return true;
    if (a.sprite != b.sprite || a.resized != b.resized || a.flipX != b.flipX || a.flipY != b.flipY ||
        !a.text.empty() || !b.text.empty() || a.fill != FillMethod::None || b.fill != FillMethod::None ||
        a.mask != MaskMode::None || b.mask != MaskMode::None || Scrolled(a) || Scrolled(b))
        return false;
    if (!SameRect(PixelRect(a.dst), PixelRect(b.dst)) || !SameBytes(a.tint, b.tint)) return false;
    if (a.resized && !SameSize(RasterSize(a, PixelRect(a.dst)), RasterSize(b, PixelRect(b.dst)))) return false;
    if (a.clip.has_value() != b.clip.has_value() || (a.clip && !SameRect(PixelRect(*a.clip), PixelRect(*b.clip))))
        return false;
    if (!a.sprite) return a.angle == b.angle && (a.angle == 0 || a.pivot == b.pivot);  // a turned solid is geometry
    if (DrawnAngle(a) != DrawnAngle(b)) return false;
    return DrawnAngle(a) == 0 || (Px(a.pivot.x) == Px(b.pivot.x) && Px(a.pivot.y) == Px(b.pivot.y));
}

// Overlapping (or nearly touching) rectangles become one, and no more than a few remain:
// each rectangle costs a pass over the items.
void MergeRects(std::vector<SDL_Rect>& rs) {
    constexpr int kNear = 8, kMaxRects = 8;
    for (bool merged = true; merged;) {
        merged = false;
        for (size_t i = 0; i < rs.size() && !merged; ++i)
            for (size_t j = i + 1; j < rs.size() && !merged; ++j) {
                SDL_Rect grown{rs[i].x - kNear, rs[i].y - kNear, rs[i].w + 2 * kNear, rs[i].h + 2 * kNear};
                if (!SDL_HasIntersection(&grown, &rs[j])) continue;
                rs[i] = Union(rs[i], rs[j]);
                rs.erase(rs.begin() + static_cast<long>(j));
                merged = true;
            }
    }
    while (rs.size() > kMaxRects) {
        size_t bi = 0, bj = 1;
        long best = -1;
        for (size_t i = 0; i < rs.size(); ++i)
            for (size_t j = i + 1; j < rs.size(); ++j) {
                long extra = Area(Union(rs[i], rs[j])) - Area(rs[i]) - Area(rs[j]);
                if (best < 0 || extra < best) best = extra, bi = i, bj = j;
            }
        rs[bi] = Union(rs[bi], rs[bj]);
        rs.erase(rs.begin() + static_cast<long>(bj));
    }
}

}  // namespace

std::vector<SDL_Rect> SdlRenderer::DrawChanges(const DrawList& list) {
    itemBounds_.assign(list.items.size(), kUnmeasured);
    setTarget(list);
    findCover(list);
    SDL_Rect all{0, 0, list.width, list.height};
    bool full = !drawn_ || drawn_->width != list.width || drawn_->height != list.height ||
                drawn_->clear != list.clear || drawn_->viewportClears != list.viewportClears ||
                drawn_->masks != list.masks || drawn_->maskSets != list.maskSets || drawnCovered_ != covered_;
    std::vector<SDL_Rect> dirty;
    auto add = [&](const SDL_Rect& r) {
        if (SDL_Rect in = Intersect(r, all); in.w > 0 && in.h > 0) dirty.push_back(in);
    };
    size_t first = list.items.size();  // the lowest item that changed
    if (!full) {
        const std::vector<DrawItem>&was = drawn_->items, &now = list.items;
        auto same = [&](size_t i, size_t j) {
            return SameDrawing(was[i], now[j]) && (!now[j].sprite || now[j].sprite->id == drawnIds_[i]);
        };
        // The lists are compared from their covers up (what lies under a cover is none of the
        // picture). Up to the first difference they are matched item by item, after it from
        // their ends: an item shown or hidden (a blink's eyelid) shifts the ones above it.
        const size_t wasFrom = drawnCover_, nowFrom = cover_;
        size_t common = std::min(was.size() - wasFrom, now.size() - nowFrom), head = 0;
        while (head < common && same(wasFrom + head, nowFrom + head)) ++head;
        size_t tail = common - head;
        for (size_t k = 0; k < tail; ++k) {
            size_t i = was.size() - 1 - k, j = now.size() - 1 - k;
            if (same(i, j)) continue;
            first = std::min(first, j);
            add(bounds(was[i]));
            add(boundsAt(list, j));
        }
        if (was.size() - wasFrom != now.size() - nowFrom) first = std::min(first, nowFrom + head);
        for (size_t i = wasFrom + head; i + tail < was.size(); ++i) add(bounds(was[i]));
        for (size_t j = nowFrom + head; j + tail < now.size(); ++j) add(boundsAt(list, j));
        if (dirty.empty()) {
            trimStill(list);
            return {};
        }
        full = !keepsPixels_;
        // A rectangle that cuts an item which cannot be cut exactly takes in the whole item.
        if (!full) MergeRects(dirty);
        for (int round = 0; !full; ++round) {
            bool grown = false;
            for (size_t i = cover_; i < list.items.size(); ++i) {
                if (cuttable(list.items[i])) continue;
                SDL_Rect b = Intersect(boundsAt(list, i), all);
                if (b.w <= 0 || b.h <= 0) continue;
                for (SDL_Rect& r : dirty)
                    if (SDL_HasIntersection(&b, &r) && !Contains(r, b)) r = Union(r, b), grown = true;
            }
            if (!grown) break;
            MergeRects(dirty);
            full = round == 8;
        }
        long area = 0;
        for (const SDL_Rect& r : dirty) area += Area(Intersect(r, all));
        full = full || area * 2 > Area(all);
    }
    ++frame_;
    direct_ = outputSurface();
    if (full) {
        backdropItems_ = 0;
        drawRegion(list, nullptr);
        dirty = {all};
    } else {
        for (SDL_Rect& r : dirty) r = Intersect(r, all);
        std::erase_if(dirty, [](const SDL_Rect& r) { return r.w <= 0 || r.h <= 0; });
        // What lies under every change is drawn once into the backdrop; the changed
        // rectangles start from a copy of it instead of redrawing those items.
        if (first - cover_ < backdropItems_) backdropItems_ = 0;
        if (!backdropItems_ && first - cover_ >= kMinBackdropItems) makeBackdrop(list, first - cover_);
        for (const SDL_Rect& r : dirty) drawRegion(list, &r, backdropItems_);
        // What is on screen but outside the changes is still in use.
        for (size_t i = cover_; i < list.items.size(); ++i) touch(list.items[i], list);
    }
    evict();
    trimStill(list);
    drawn_ = list;
    drawnCover_ = cover_;
    drawnCovered_ = covered_;
    drawnIds_.clear();
    for (const DrawItem& it : list.items) drawnIds_.push_back(it.sprite ? it.sprite->id : 0);
    return dirty;
}

const SDL_Rect& SdlRenderer::boundsAt(const DrawList& list, size_t i) {
    SDL_Rect& b = itemBounds_[i];
    if (b.w == kUnmeasured.w) b = bounds(list.items[i]);
    return b;
}

SDL_Rect SdlRenderer::bounds(const DrawItem& it) {
    SDL_Rect r = PixelRect(it.dst);
    if (resampled(it)) {  // exactly what its raster can reach
        PixelSize size = RasterSize(it, r);
        SDL_Rect b = SdlRect(resampling(it, r).Covers({0, 0, size.w, size.h}));
        return it.clip ? Intersect(b, PixelRect(*it.clip)) : b;
    }
    Vec2 pivot = it.pivot;
    if (!it.text.empty()) {
        Entry* e = textTexture(it, r);
        if (!e) return {};
        SDL_Rect t = textRect(it, r, *e);
        pivot = {r.x + it.pivot.x - t.x, r.y + it.pivot.y - t.y};
        r = t;
    }
    constexpr int kPad = 3;  // rounding of turned and scaled copies
    SDL_Rect b{r.x - kPad, r.y - kPad, r.w + 2 * kPad, r.h + 2 * kPad};
    if (it.angle != 0) {
        Placer place(r, pivot, it.angle);
        float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
        for (auto [u, v] : {std::pair{0.f, 0.f}, {1.f, 0.f}, {1.f, 1.f}, {0.f, 1.f}}) {
            SDL_FPoint p = place.at(u, v);
            x0 = std::min(x0, p.x), y0 = std::min(y0, p.y), x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
        }
        int ix = static_cast<int>(std::floor(x0)) - kPad, iy = static_cast<int>(std::floor(y0)) - kPad;
        b = {ix, iy, static_cast<int>(std::ceil(x1)) + kPad - ix, static_cast<int>(std::ceil(y1)) + kPad - iy};
    }
    if (it.clip) b = Intersect(b, PixelRect(*it.clip));
    return b;
}

bool SdlRenderer::cuttable(const DrawItem& it) {
    if (it.mask != MaskMode::None || it.uvOffset != Vec2{}) return false;
    if (!it.text.empty() || !it.sprite) return it.angle == 0 && !it.flipX && !it.flipY && !Radial(it);
    SDL_Rect r = PixelRect(it.dst);
    if (Radial(it) || r.w > kMaxRasterSide || r.h > kMaxRasterSide) return false;
    return resampled(it) || (!Turned(it) && !it.resized);  // drawResampled cuts exactly
}

void SdlRenderer::drawSolid(const DrawItem& it, const SDL_Rect& r) {
    if (Radial(it)) return drawFan(it, nullptr, r);
    SDL_Color c{Byte(it.tint.r), Byte(it.tint.g), Byte(it.tint.b), Byte(it.tint.a)};
    Span span = FillSpan(it);
    if (it.angle == 0) {
        SDL_Rect part = SpanRect(r, span);
        SDL_SetRenderDrawBlendMode(r_, c.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        SDL_SetRenderDrawColor(r_, c.r, c.g, c.b, c.a);
        SDL_RenderFillRect(r_, &part);
        return;
    }
    drawQuad(it, nullptr, r, span);
}

void SdlRenderer::drawSprite(const DrawItem& it, const SDL_Rect& r) {
    float angle = DrawnAngle(it);
    bool turned = Turned(it);
    if (resampled(it)) {
        if (Entry* e = spriteRaster(it, r, Use::Pixels)) drawResampled(it, *e, r);
        return;
    }
    Span span = FillSpan(it);
    SDL_Rect dst = SpanRect(r, span);
    const PixelSize size = RasterSize(it, r);
    SDL_Rect src{Px(span.u0 * size.w), Px(span.v0 * size.h), 0, 0};
    src.w = std::max(1, Px(span.u1 * size.w) - src.x);
    src.h = std::max(1, Px(span.v1 * size.h) - src.y);
    const bool radial = Radial(it), quad = turned && Trimmed(it);
    const bool straight = !radial && !quad && !turned && src.w == dst.w && src.h == dst.h;
    Entry* e = spriteRaster(it, r, straight ? Use::Copy : Use::Texture);
    if (!e) return;
    if (radial) return drawFan(it, e, r);
    if (quad) return drawQuad(it, e, r, span);
    if (dst.w <= 0 || dst.h <= 0) return;
    if (straight) {
        if (Scrolled(it) && it.fill == FillMethod::None) return copyScrolled(it, *e, dst);
        return copy(it, *e, src, dst.x, dst.y);
    }
    // Turned (from its size class's raster) or mirrored on a GPU, or too big for a raster: the
    // renderer scales, turns and mirrors the raster.
    setMode(*e, SDL_BLENDMODE_BLEND);
    SDL_SetTextureColorMod(e->tex, Byte(it.tint.r), Byte(it.tint.g), Byte(it.tint.b));
    SDL_SetTextureAlphaMod(e->tex, Byte(it.tint.a));
    if (!turned) {
        SDL_RenderCopy(r_, e->tex, &src, &dst);
        return;
    }
    SDL_Point pivot{Px(it.pivot.x), Px(it.pivot.y)};
    int flip = (it.flipX ? SDL_FLIP_HORIZONTAL : 0) | (it.flipY ? SDL_FLIP_VERTICAL : 0);
    SDL_RenderCopyEx(r_, e->tex, &src, &dst, angle, &pivot, static_cast<SDL_RendererFlip>(flip));
}

bool SdlRenderer::resampled(const DrawItem& it) const {
    return software_ && it.sprite && it.text.empty() && !Composed(it) && (Turned(it) || it.resized) && !Radial(it) &&
           !Trimmed(it);
}

AffineMap SdlRenderer::resampling(const DrawItem& it, const SDL_Rect& r) {
    PixelSize size = RasterSize(it, r);
    float angle = DrawnAngle(it);
    Vec2 pivot = angle == 0 ? Vec2{} : Vec2{static_cast<float>(Px(it.pivot.x)), static_cast<float>(Px(it.pivot.y))};
    return AffineMap(size.w, size.h, Box(r), pivot, angle, it.flipX, it.flipY);
}

void SdlRenderer::drawResampled(const DrawItem& it, Entry& raster, const SDL_Rect& r) {
    std::string key = TurnedKey(it);
    auto found = turned_.find(key);
    if (found == turned_.end()) {
        // Worked out at the origin: the same texture serves the item wherever it moves.
        SDL_Rect at{0, 0, r.w, r.h};
        AffineMap map = resampling(it, at);
        PixelBox box = map.Covers(Box(raster.visible));
        Entry e;
        if (!box.empty()) {
            ArgbView src{raster.pixels.data(), raster.w, raster.h, raster.w};
            if (ownCopies_) {
                // Our copies read it from memory: no texture (made, cleared, freed a few times a
                // frame), and the pixels go to a buffer a texture of the last frame left.
                e.pixels = spareBuffer(static_cast<size_t>(box.w) * box.h);
                map.Resample(src, box, e.pixels.data(), box.w);
                e.w = box.w, e.h = box.h;
                e.visible = SdlRect(VisibleBox(e.pixels.data(), box.w, box.h, box.w));
                e.opaque = AllOpaque(e.pixels.data(), box.w, box.h, box.w * 4);
                e.mode = e.opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND;
                e.bytes = e.pixels.size() * 4;
                bytes_ += e.bytes;
            } else {
                e = makeEntry(
                    box.w, box.h, [&](uint32_t* px, int pitch) { map.Resample(src, box, px, pitch / 4); }, false, false);
            }
            e.at = {box.x, box.y};
        }
        found = turned_.emplace(std::move(key), std::move(e)).first;
    }
    Entry& e = found->second;
    e.lastUsed = frame_;
    if (e.tex || !e.pixels.empty()) copy(it, e, {0, 0, e.w, e.h}, r.x + e.at.x, r.y + e.at.y);
}

std::vector<uint32_t> SdlRenderer::spareBuffer(size_t pixels) {
    std::vector<uint32_t> b;
    auto fits = std::find_if(spare_.begin(), spare_.end(), [&](const auto& s) { return s.capacity() >= pixels; });
    if (fits == spare_.end() && !spare_.empty()) fits = spare_.end() - 1;
    if (fits != spare_.end()) {
        b = std::move(*fits);
        spare_.erase(fits);
    }
    b.resize(pixels);
    return b;
}

void SdlRenderer::recycle(std::vector<uint32_t>&& pixels) {
    constexpr size_t kMaxSpare = 6, kMaxSpareBytes = 1u << 20;
    size_t held = pixels.capacity() * 4;
    for (const auto& s : spare_) held += s.capacity() * 4;
    if (pixels.capacity() == 0 || spare_.size() >= kMaxSpare || held > kMaxSpareBytes) return;
    spare_.push_back(std::move(pixels));
}

bool SdlRenderer::giveTexture(Entry& e) {
    e.tex = SDL_CreateTexture(r_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, e.w, e.h);
    if (!e.tex) return false;
    SDL_UpdateTexture(e.tex, nullptr, e.pixels.data(), e.w * 4);
    SDL_SetTextureBlendMode(e.tex, e.mode);
    SDL_SetTextureScaleMode(e.tex, SDL_ScaleModeLinear);
    e.bytes += static_cast<size_t>(e.w) * e.h * 4;
    bytes_ += static_cast<size_t>(e.w) * e.h * 4;
    return true;
}

void SdlRenderer::setMode(Entry& e, SDL_BlendMode mode) {
    if (e.mode == mode) return;
    if (e.tex) SDL_SetTextureBlendMode(e.tex, mode);
    e.mode = mode;
}

void SdlRenderer::copy(const DrawItem& it, Entry& e, const SDL_Rect& src, int x, int y) {
    Uint8 r = Byte(it.tint.r), g = Byte(it.tint.g), b = Byte(it.tint.b), alpha = Byte(it.tint.a);
    auto piece = [&](SDL_Texture* tex, const SDL_Rect& part, int ox, int oy) {
        SDL_Rect p = Intersect(Intersect(part, src), e.visible);  // fully transparent pixels change nothing
        if (p.w <= 0 || p.h <= 0) return;
        SDL_Rect from{p.x - ox, p.y - oy, p.w, p.h}, to{x + p.x - src.x, y + p.y - src.y, p.w, p.h};
        SDL_RenderCopy(r_, tex, &from, &to);
    };
    if (e.opaque) setMode(e, alpha == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    const SDL_Rect held = heldPart(e);  // what its texture holds (the rest falls off the target)
    if (direct_) {
        SDL_Rect p = Intersect(Intersect(src, e.visible), held);
        if (p.w <= 0 || p.h <= 0 || copyOwn(e, p, {x + p.x - src.x, y + p.y - src.y, p.w, p.h}, {r, g, b, alpha}))
            return;
    }
    if (e.rows && (r & g & b & alpha) == 255 && e.opaque) {
        // SDL draws it (into the backdrop): opaque rows of one colour are fills, a run of equal
        // rows at a time, the pixels a copy gives.
        SDL_Rect p = Intersect(src, e.visible);
        SDL_SetRenderDrawBlendMode(r_, SDL_BLENDMODE_NONE);
        for (int row = p.y; row < p.y + p.h;) {
            const uint32_t c = e.pixels[row];
            int end = row + 1;
            while (end < p.y + p.h && e.pixels[end] == c) ++end;
            SDL_SetRenderDrawColor(r_, (c >> 16) & 255, (c >> 8) & 255, c & 255, 255);
            const SDL_Rect run{x + p.x - src.x, y + row - src.y, p.w, end - row};
            SDL_RenderFillRect(r_, &run);
            row = end;
        }
        return;
    }
    if (e.rows && !unfoldRows(e, Use::Texture)) return;
    if (!e.tex && !giveTexture(e)) return;  // SDL draws it (into the backdrop): from a texture
    SDL_SetTextureColorMod(e.tex, r, g, b);
    SDL_SetTextureAlphaMod(e.tex, alpha);
    if (!e.coreTex || alpha != 255) return piece(e.tex, held, held.x, held.y);
    // Opaque pixels come out the same copied or blended; copying them is many times faster,
    // so only the frame around the opaque core is blended.
    const SDL_Rect& c = e.core;
    SDL_SetTextureColorMod(e.coreTex, r, g, b);
    piece(e.coreTex, c, c.x, c.y);
    piece(e.tex, {0, 0, e.w, c.y}, 0, 0);
    piece(e.tex, {0, c.y + c.h, e.w, e.h - c.y - c.h}, 0, 0);
    piece(e.tex, {0, c.y, c.x, c.h}, 0, 0);
    piece(e.tex, {c.x + c.w, c.y, e.w - c.x - c.w, c.h}, 0, 0);
}

SDL_Rect SdlRenderer::hiddenBy(const DrawList& list, size_t from, const SDL_Rect& region) {
    if (!direct_) return {};
    const SDL_Rect all{0, 0, list.width, list.height};
    for (size_t i = from; i < list.items.size(); ++i) {
        const DrawItem& it = list.items[i];
        SDL_Rect r = PixelRect(it.dst);
        // Skipped by drawRegion (see there): the next one is the first drawn.
        if (r.w <= 0 || r.h <= 0 || it.tint.a <= 0 || (it.fill != FillMethod::None && it.fillAmount <= 0)) continue;
        SDL_Rect b = boundsAt(list, i);
        if (!SDL_HasIntersection(&b, &region) || !SDL_HasIntersection(&b, &all)) continue;
        // A plain sprite copied whole, opaque: copyOwn puts its opaque pixels over anything.
        if (!it.sprite || !it.text.empty() || Composed(it) || Turned(it) || it.resized || Scrolled(it) ||
            it.fill != FillMethod::None || Byte(it.tint.a) != 255 || r.w > kMaxRasterSide || r.h > kMaxRasterSide)
            return {};
        Entry* e = spriteRaster(it, r, Use::Copy);
        if (!e || e->w != r.w || e->h != r.h) return {};
        SDL_Rect core{r.x + e->core.x, r.y + e->core.y, e->core.w, e->core.h};
        core = Intersect(core, region);
        if (it.clip) core = Intersect(core, PixelRect(*it.clip));
        return core;
    }
    return {};
}

bool SdlRenderer::copyOwn(Entry& e, const SDL_Rect& from, const SDL_Rect& to, SDL_Color tint) {
    // Cut as SDL cuts a copy: to the clip, then to the surface.
    SDL_Rect d = Intersect(to, {0, 0, direct_->w, direct_->h});
    if (clipOn_) d = Intersect(d, clip_);
    if (d.w <= 0 || d.h <= 0) return true;
    const SDL_Rect part{from.x + d.x - to.x, from.y + d.y - to.y, d.w, d.h};
    void* pixels = nullptr;
    int pitch = e.w * 4;
    SDL_RenderFlush(r_);  // what SDL has queued lies under this
    if (e.rows) return copyRows(e, part, d, tint);
    const SDL_Rect held = heldPart(e);
    const SDL_Rect inTexture{part.x - held.x, part.y - held.y, part.w, part.h};
    if (!e.tex)
        pixels = e.pixels.data() + static_cast<size_t>(part.y) * e.w + part.x;
    else if (SDL_LockTexture(e.tex, &inTexture, &pixels, &pitch) != 0)
        return false;
    auto* out = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(direct_->pixels) + static_cast<size_t>(d.y) * direct_->pitch) + d.x;
    const auto* in = static_cast<const uint32_t*>(pixels);
    const int inPitch = pitch / 4, outPitch = direct_->pitch / 4;
    const bool alpha = direct_->format->format == SDL_PIXELFORMAT_ARGB8888, blend = e.mode != SDL_BLENDMODE_NONE;
    if ((tint.r & tint.g & tint.b & tint.a) != 255)
        TintArgb(in, inPitch, out, outPitch, d.w, d.h, tint.r, tint.g, tint.b, tint.a, blend, alpha);
    else if (blend)
        BlendArgb(in, inPitch, out, outPitch, d.w, d.h);
    else
        CopyArgb(in, inPitch, out, outPitch, d.w, d.h, alpha);
    if (e.tex) SDL_UnlockTexture(e.tex);
    return true;
}

bool SdlRenderer::copyRows(const Entry& e, const SDL_Rect& part, const SDL_Rect& d, SDL_Color tint) {
    auto* out = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(direct_->pixels) + static_cast<size_t>(d.y) * direct_->pitch) + d.x;
    const int outPitch = direct_->pitch / 4;
    const bool alpha = direct_->format->format == SDL_PIXELFORMAT_ARGB8888, blend = e.mode != SDL_BLENDMODE_NONE;
    const bool plain = (tint.r & tint.g & tint.b & tint.a) == 255;
    // Each row as the whole raster's row would be copied: its colour d.w times, then the copy.
    rowScratch_.resize(static_cast<size_t>(d.w));
    for (int i = 0; i < d.h; ++i, out += outPitch) {
        const uint32_t c = e.pixels[part.y + i];
        if (plain && !blend) {
            std::fill_n(out, d.w, alpha ? c : c & 0xFFFFFF);  // CopyArgb's result
            continue;
        }
        std::fill(rowScratch_.begin(), rowScratch_.end(), c);
        if (!plain)
            TintArgb(rowScratch_.data(), d.w, out, outPitch, d.w, 1, tint.r, tint.g, tint.b, tint.a, blend, alpha);
        else
            BlendArgb(rowScratch_.data(), d.w, out, outPitch, d.w, 1);
    }
    return true;
}

void SdlRenderer::prepareGeometry(Entry* e) {
    if (e) {
        setMode(*e, SDL_BLENDMODE_BLEND);
        SDL_SetTextureColorMod(e->tex, 255, 255, 255);  // the vertex colour tints
        SDL_SetTextureAlphaMod(e->tex, 255);
    } else {
        SDL_SetRenderDrawBlendMode(r_, SDL_BLENDMODE_BLEND);
    }
}

void SdlRenderer::drawQuad(const DrawItem& it, Entry* e, const SDL_Rect& r, const Span& span) {
    Placer place(r, it.pivot, it.angle);
    SDL_Color c{Byte(it.tint.r), Byte(it.tint.g), Byte(it.tint.b), Byte(it.tint.a)};
    float us[4] = {span.u0, span.u1, span.u1, span.u0}, vs[4] = {span.v0, span.v0, span.v1, span.v1};
    SDL_Vertex v[4];
    for (int i = 0; i < 4; ++i)
        v[i] = {place.at(us[i], vs[i]), c, {it.flipX ? 1 - us[i] : us[i], it.flipY ? 1 - vs[i] : vs[i]}};
    const int idx[6] = {0, 1, 2, 0, 2, 3};
    prepareGeometry(e);
    SDL_RenderGeometry(r_, e ? e->tex : nullptr, v, 4, idx, 6);
}

void SdlRenderer::drawFan(const DrawItem& it, Entry* e, const SDL_Rect& r) {
    // A fan from the centre over the swept part of the frame.
    float sweep = 360.f * std::clamp(it.fillAmount, 0.f, 1.f);
    float start = it.fillOrigin == 1 ? 0.f : it.fillOrigin == 2 ? 270.f : it.fillOrigin == 3 ? 180.f : 90.f;
    float dir = it.fillClockwise ? 1.f : -1.f;  // screen angles grow clockwise (y down)
    std::vector<float> angles{start};
    // The origins are edge midpoints, so the frame's corners lie 45 + 90k degrees on.
    for (int k = 0; k < 4 && 45.f + 90.f * k < sweep; ++k) angles.push_back(start + dir * (45.f + 90.f * k));
    angles.push_back(start + dir * sweep);

    Placer place(r, it.pivot, it.angle);
    SDL_Color c{Byte(it.tint.r), Byte(it.tint.g), Byte(it.tint.b), Byte(it.tint.a)};
    auto vertex = [&](float u, float v) {
        return SDL_Vertex{place.at(u, v), c, {it.flipX ? 1 - u : u, it.flipY ? 1 - v : v}};
    };
    std::vector<SDL_Vertex> verts{vertex(0.5f, 0.5f)};
    for (float a : angles) {
        float cs = std::cos(a * kDeg2Rad), sn = std::sin(a * kDeg2Rad);
        float t = 0.5f / std::max(std::fabs(cs), std::fabs(sn));
        verts.push_back(vertex(0.5f + cs * t, 0.5f + sn * t));
    }
    std::vector<int> idx;
    for (size_t i = 1; i + 1 < verts.size(); ++i)
        idx.insert(idx.end(), {0, static_cast<int>(i), static_cast<int>(i + 1)});
    prepareGeometry(e);
    SDL_RenderGeometry(r_, e ? e->tex : nullptr, verts.data(), static_cast<int>(verts.size()), idx.data(),
                       static_cast<int>(idx.size()));
}

SDL_Rect SdlRenderer::textRect(const DrawItem& it, const SDL_Rect& r, const Entry& e) {
    int x = it.align == 0 ? r.x : it.align == 2 ? r.x + r.w - e.w : r.x + (r.w - e.w) / 2;
    return {x, r.y + (r.h - e.h) / 2, e.w, e.h};
}

void SdlRenderer::drawText(const DrawItem& it, const SDL_Rect& r) {
    Entry* e = textTexture(it, r);
    if (!e) return;
    SDL_Rect dst = textRect(it, r, *e);
    if (it.angle != 0 || it.flipX || it.flipY) {
        DrawItem turned = it;
        turned.pivot = {r.x + it.pivot.x - dst.x, r.y + it.pivot.y - dst.y};
        return drawQuad(turned, e, dst, Span{});
    }
    copy(it, *e, {0, 0, e->w, e->h}, dst.x, dst.y);
}

void SdlRenderer::copyScrolled(const DrawItem& it, Entry& e, const SDL_Rect& dst) {
    Shift sh = ScrollShift(it.uvOffset, e.w, e.h);
    // Columns: [0, w - sx) shows the raster from sx on, the rest its start; rows likewise.
    const int cols[2][3] = {{0, sh.x, e.w - sh.x}, {e.w - sh.x, 0, sh.x}};
    const int rows[2][3] = {{0, sh.y, e.h - sh.y}, {e.h - sh.y, 0, sh.y}};
    for (auto& c : cols)
        for (auto& r : rows)
            if (c[2] > 0 && r[2] > 0) copy(it, e, {c[1], r[1], c[2], r[2]}, dst.x + c[0], dst.y + r[0]);
}

void SdlRenderer::drawComposed(const DrawItem& it, const SDL_Rect& r, const DrawList& list) {
    if (!it.sprite) return;
    const std::vector<int>* set = MaskSetOf(it, list);
    bool hasMasks = set && !set->empty();
    if (it.mask == MaskMode::Inside && !hasMasks) return;  // nothing to be inside of
    const SDL_Rect& own = r;
    std::string key = ComposedKey(it, own, list);
    auto found = composed_.find(key);
    Placed item;
    if (found == composed_.end()) {
        item = PlaceRaster(it);
        if (item.px.empty()) return;
        if (it.mask != MaskMode::None) {
            std::vector<Placed> shapes;
            if (hasMasks)
                for (int m : *set)
                    if (list.masks.at(m).sprite) shapes.push_back(PlaceRaster(list.masks.at(m)));
            constexpr uint32_t cutoff = static_cast<uint32_t>(kMaskAlphaCutoff * 255 + 0.5f);
            bool inside = it.mask == MaskMode::Inside;
            for (int y = 0; y < item.h; ++y)
                for (int x = 0; x < item.w; ++x) {
                    bool covered = false;
                    for (const Placed& s : shapes)
                        if ((s.at(item.x + x, item.y + y) >> 24) >= cutoff) {
                            covered = true;
                            break;
                        }
                    if (covered != inside) item.px[static_cast<size_t>(y) * item.w + x] = 0;
                }
        }
        Entry e = makeEntry(item.w, item.h, [&](uint32_t* px, int pitch) { CopyRows(item.px.data(), item.w, item.h, px, pitch); });
        found = composed_.emplace(key, e).first;
    }
    Entry& e = found->second;
    e.lastUsed = frame_;
    if (!e.tex) return;
    // Placed as PlaceRaster places it (recomputed: a cache hit has no raster at hand).
    float angle = DrawnAngle(it);
    SDL_FPoint mid = Placer(own, it.pivot, angle).at(0.5f, 0.5f);
    copy(it, e, {0, 0, e.w, e.h}, Px(mid.x - e.w / 2.f), Px(mid.y - e.h / 2.f));
}

void SdlRenderer::evict() {
    // Textures of this frame stay even over budget: dropping them would only rasterize again.
    auto sweep = [&](auto& map, auto over) {
        while (over()) {
            auto oldest = map.end();
            for (auto i = map.begin(); i != map.end(); ++i)
                if (i->second.lastUsed < frame_ &&
                    (oldest == map.end() || i->second.lastUsed < oldest->second.lastUsed))
                    oldest = i;
            if (oldest == map.end()) return;
            destroy(oldest->second);
            map.erase(oldest);
        }
    };
    // A composed or resampled texture not drawn this frame has moved or changed: it is not met
    // again (its pixels' buffer serves the next one).
    for (auto* map : {&composed_, &turned_})
        for (auto i = map->begin(); i != map->end();)
            if (i->second.lastUsed < frame_) {
                if (map == &turned_) recycle(std::move(i->second.pixels));
                destroy(i->second);
                i = map->erase(i);
            } else {
                ++i;
            }
    // The sizes of one sprite that this frame did not draw (a scale tween leaves one a frame)
    // keep kMaxOtherSizesBytes between them: a small pulsing picture keeps its cycle's sizes, a
    // big one growing into place does not push every other picture out. The map holds a
    // sprite's sizes side by side.
    for (auto first = sprites_.begin(); first != sprites_.end();) {
        auto end = first;
        size_t other = 0;
        while (end != sprites_.end() && std::get<0>(end->first) == std::get<0>(first->first)) {
            if (end->second.lastUsed < frame_) other += end->second.bytes;
            ++end;
        }
        while (other > kMaxOtherSizesBytes) {
            auto oldest = end;
            for (auto i = first; i != end; ++i)
                if (i->second.lastUsed < frame_ && (oldest == end || i->second.lastUsed < oldest->second.lastUsed))
                    oldest = i;
            other -= oldest->second.bytes;
            if (oldest == first) ++first;
            destroy(oldest->second);
            sprites_.erase(oldest);
        }
        first = end;
    }
    sweep(texts_, [&] { return texts_.size() > kMaxTexts || bytes_ > budget_; });
    sweep(sprites_, [&] { return bytes_ > budget_; });
}

// ---- off-screen

OffscreenCanvas::OffscreenCanvas(int w, int h) : w_(std::max(w, 1)), h_(std::max(h, 1)) {
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, w_, h_, 32, SDL_PIXELFORMAT_ARGB8888);
    if (surface_) renderer_ = SDL_CreateSoftwareRenderer(surface_);
    if (!renderer_) {
        Log::error("off-screen canvas ", w_, "x", h_, ": ", SDL_GetError());
        return;
    }
    drawer_ = std::make_unique<SdlRenderer>(renderer_, surface_);
}

OffscreenCanvas::~OffscreenCanvas() {
    drawer_.reset();  // its textures belong to the renderer
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (surface_) SDL_FreeSurface(surface_);
}

void OffscreenCanvas::Draw(const DrawList& list) {
    if (!drawer_) return;
    drawer_->Draw(list);
    SDL_RenderFlush(renderer_);
    // A screen has no alpha: blending translucent items leaves the surface's alpha below 255,
    // which a window never shows. Make the picture opaque, as the window reads back.
    auto* px = static_cast<uint32_t*>(surface_->pixels);
    size_t n = static_cast<size_t>(w_) * h_, i = 0;
#if defined(__SSE2__)
    const __m128i opaque = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    for (; i + 4 <= n; i += 4) {
        auto* p = reinterpret_cast<__m128i*>(px + i);
        _mm_storeu_si128(p, _mm_or_si128(_mm_loadu_si128(p), opaque));
    }
#endif
    for (; i < n; ++i) px[i] |= 0xFF000000u;
}

const uint32_t* OffscreenCanvas::pixels() {
    if (!surface_) return nullptr;
    if (renderer_) SDL_RenderFlush(renderer_);
    return static_cast<const uint32_t*>(surface_->pixels);
}

bool OffscreenCanvas::SavePng(const std::string& path, std::string* error) {
    if (!surface_) {
        if (error) *error = path + ": no canvas";
        return false;
    }
    return SavePngArgb(path, w_, h_, pixels(), surface_->pitch, error);
}

}  // namespace tt
