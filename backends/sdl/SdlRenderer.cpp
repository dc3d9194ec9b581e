#include "backends/sdl/SdlRenderer.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "backends/sdl/Png.h"
#include "engine/core/Log.h"
#include "engine/render/Raster.h"
#include "engine/render/Sprite.h"

namespace tt {
namespace {

constexpr int kMaxRasterSide = 4096;
constexpr size_t kMaxTexts = 512;

Uint8 Byte(float c) { return static_cast<Uint8>(std::lround(std::clamp(c, 0.f, 1.f) * 255)); }
int Px(float v) { return static_cast<int>(std::floor(v + 0.5f)); }

// Both edges rounded on their own, so neighbouring items meet without gaps or overlaps.
SDL_Rect PixelRect(const Rect& r) {
    int x0 = Px(r.x), y0 = Px(r.y), x1 = Px(r.x + r.w), y1 = Px(r.y + r.h);
    return {x0, y0, x1 - x0, y1 - y0};
}

// Screen point of (u, v) in 0..1 across the item's pixel rect, turned clockwise about the pivot.
struct Placer {
    SDL_FRect r;
    float cx, cy, cs, sn;
    Placer(const SDL_Rect& px, const DrawItem& it)
        : r{static_cast<float>(px.x), static_cast<float>(px.y), static_cast<float>(px.w), static_cast<float>(px.h)},
          cx(r.x + it.pivot.x), cy(r.y + it.pivot.y),
          cs(std::cos(it.angle * kDeg2Rad)), sn(std::sin(it.angle * kDeg2Rad)) {}
    SDL_FPoint at(float u, float v) const {
        float dx = r.x + u * r.w - cx, dy = r.y + v * r.h - cy;
        return {cx + dx * cs - dy * sn, cy + dx * sn + dy * cs};
    }
};

// Visible part of an item in 0..1 across its frame: a horizontal or vertical image fill trims
// one side.
struct Span {
    float u0 = 0, u1 = 1, v0 = 0, v1 = 1;
};
Span FillSpan(const DrawItem& it) {
    Span s;
    float f = std::clamp(it.fillAmount, 0.f, 1.f);
    if (it.fill == FillMethod::Horizontal) {
        if (it.fillOrigin == 1) s.u0 = 1 - f;
        else s.u1 = f;
    } else if (it.fill == FillMethod::Vertical) {
        if (it.fillOrigin == 1) s.v1 = f;
        else s.v0 = 1 - f;
    }
    return s;
}

SDL_Rect SpanRect(const SDL_Rect& r, const Span& s) {
    SDL_Rect d{r.x + Px(s.u0 * r.w), r.y + Px(s.v0 * r.h), 0, 0};
    d.w = r.x + Px(s.u1 * r.w) - d.x;
    d.h = r.y + Px(s.v1 * r.h) - d.y;
    return d;
}

}  // namespace

SdlRenderer::SdlRenderer(SDL_Renderer* renderer) : r_(renderer) {}

SdlRenderer::~SdlRenderer() { ClearCache(); }

void SdlRenderer::ClearCache() {
    for (auto& [_, e] : sprites_) SDL_DestroyTexture(e.tex);
    for (auto& [_, e] : texts_) SDL_DestroyTexture(e.tex);
    sprites_.clear();
    texts_.clear();
    bytes_ = 0;
}

SdlRenderer::Stats SdlRenderer::stats() const {
    return {spriteRasters_, textRasters_, bytes_, sprites_.size() + texts_.size()};
}

int SdlRenderer::RasterSize(int n) {
    n = std::clamp(n, 1, kMaxRasterSide);
    if (n < 64) return n;
    int octave = 31 - __builtin_clz(static_cast<unsigned>(n));  // floor(log2 n) >= 6
    int step = 1 << (octave - 5);
    return std::min(kMaxRasterSide, (n + step / 2) / step * step);
}

SdlRenderer::Entry SdlRenderer::makeEntry(const Image& img) {
    Entry e;
    e.w = img.w;
    e.h = img.h;
    e.opaque = img.opaque();
    e.tex = SDL_CreateTexture(r_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, img.w, img.h);
    if (!e.tex) {
        Log::error("texture ", img.w, "x", img.h, ": ", SDL_GetError());
        return e;
    }
    std::vector<uint32_t> argb(static_cast<size_t>(img.w) * img.h);
    const uint8_t* p = img.rgba.data();
    for (auto& px : argb) {
        px = (uint32_t(p[3]) << 24) | (uint32_t(p[0]) << 16) | (uint32_t(p[1]) << 8) | p[2];
        p += 4;
    }
    SDL_UpdateTexture(e.tex, nullptr, argb.data(), img.w * 4);
    SDL_SetTextureBlendMode(e.tex, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(e.tex, SDL_ScaleModeNearest);
    e.bytes = argb.size() * 4;
    bytes_ += e.bytes;
    return e;
}

SdlRenderer::Entry* SdlRenderer::spriteTexture(const Sprite& s, int w, int h) {
    SpriteKey key{s.id, RasterSize(w), RasterSize(h)};
    auto it = sprites_.find(key);
    if (it == sprites_.end()) {
        Image img = Rasterize(s, std::get<1>(key), std::get<2>(key));
        ++spriteRasters_;
        it = sprites_.emplace(key, makeEntry(img)).first;
    }
    it->second.lastUsed = frame_;
    return it->second.tex ? &it->second : nullptr;
}

SdlRenderer::Entry* SdlRenderer::textTexture(const std::string& text, int px, int wrap, int align) {
    TextKey key{text, px, wrap, wrap > 0 || text.find('\n') != std::string::npos ? align : 1};
    auto it = texts_.find(key);
    if (it == texts_.end()) {
        Image img = RasterizeText(text, static_cast<float>(px), wrap, align);
        ++textRasters_;
        if (img.empty()) return nullptr;  // nothing visible; not worth a cache slot
        it = texts_.emplace(std::move(key), makeEntry(img)).first;
    }
    it->second.lastUsed = frame_;
    return it->second.tex ? &it->second : nullptr;
}

void SdlRenderer::setClip(const std::optional<Rect>& clip) {
    if (!clip) {
        if (clipOn_) SDL_RenderSetClipRect(r_, nullptr);
        clipOn_ = false;
        return;
    }
    SDL_Rect c = PixelRect(*clip);
    c.w = std::max(c.w, 0);
    c.h = std::max(c.h, 0);
    if (clipOn_ && c.x == clip_.x && c.y == clip_.y && c.w == clip_.w && c.h == clip_.h) return;
    SDL_RenderSetClipRect(r_, &c);
    clip_ = c;
    clipOn_ = true;
}

void SdlRenderer::setLinear(Entry& e, bool linear) {
    if (e.linear == linear) return;
    // The scale mode is read when queued draws run, so draws already queued with this texture
    // must run before it changes.
    SDL_RenderFlush(r_);
    SDL_SetTextureScaleMode(e.tex, linear ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
    e.linear = linear;
}

void SdlRenderer::Draw(const DrawList& list) {
    ++frame_;
    SDL_RenderSetClipRect(r_, nullptr);
    clipOn_ = false;
    SDL_SetRenderDrawBlendMode(r_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(r_, Byte(list.clear.r), Byte(list.clear.g), Byte(list.clear.b), Byte(list.clear.a));
    SDL_RenderClear(r_);
    for (auto& [rect, c] : list.viewportClears) {
        SDL_Rect px = PixelRect(rect);
        SDL_SetRenderDrawColor(r_, Byte(c.r), Byte(c.g), Byte(c.b), Byte(c.a));
        SDL_RenderFillRect(r_, &px);
    }
    for (const DrawItem& it : list.items) {
        SDL_Rect px = PixelRect(it.dst);
        if (px.w <= 0 || px.h <= 0 || it.tint.a <= 0) continue;
        if (it.fill != FillMethod::None && it.fillAmount <= 0) continue;
        setClip(it.clip);
        if (clipOn_ && (clip_.w == 0 || clip_.h == 0)) continue;
        if (!it.text.empty()) {
            drawText(it, px);
            continue;
        }
        bool radial = it.fill == FillMethod::Radial360 && it.fillAmount < 1;
        Entry* e = it.sprite ? spriteTexture(*it.sprite, px.w, px.h) : nullptr;
        if (it.sprite && !e) continue;
        if (radial) drawRadial(it, e, px);
        else if (e) drawTexture(it, *e, px);
        else drawSolid(it, px);
    }
    SDL_RenderSetClipRect(r_, nullptr);
    clipOn_ = false;
    evict();
}

void SdlRenderer::drawSolid(const DrawItem& it, const SDL_Rect& r) {
    SDL_Color c{Byte(it.tint.r), Byte(it.tint.g), Byte(it.tint.b), Byte(it.tint.a)};
    Span span = FillSpan(it);
    if (it.angle == 0) {
        SDL_Rect part = SpanRect(r, span);
        SDL_SetRenderDrawBlendMode(r_, c.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        SDL_SetRenderDrawColor(r_, c.r, c.g, c.b, c.a);
        SDL_RenderFillRect(r_, &part);
        return;
    }
    Placer place(r, it);
    SDL_Vertex v[4];
    float us[4] = {span.u0, span.u1, span.u1, span.u0}, vs[4] = {span.v0, span.v0, span.v1, span.v1};
    for (int i = 0; i < 4; ++i) v[i] = {place.at(us[i], vs[i]), c, {0, 0}};
    const int idx[6] = {0, 1, 2, 0, 2, 3};
    SDL_SetRenderDrawBlendMode(r_, SDL_BLENDMODE_BLEND);
    SDL_RenderGeometry(r_, nullptr, v, 4, idx, 6);
}

void SdlRenderer::drawTexture(const DrawItem& it, Entry& e, const SDL_Rect& r) {
    Span span = FillSpan(it);
    SDL_Rect dst = SpanRect(r, span);
    if (dst.w <= 0 || dst.h <= 0) return;
    // The texture part under it; a flipped image shows its other end there.
    float su0 = it.flipX ? 1 - span.u1 : span.u0, su1 = it.flipX ? 1 - span.u0 : span.u1;
    float sv0 = it.flipY ? 1 - span.v1 : span.v0, sv1 = it.flipY ? 1 - span.v0 : span.v1;
    SDL_Rect src{Px(su0 * e.w), Px(sv0 * e.h), 0, 0};
    src.w = std::max(1, Px(su1 * e.w) - src.x);
    src.h = std::max(1, Px(sv1 * e.h) - src.y);

    Uint8 alpha = Byte(it.tint.a);
    bool turned = it.angle != 0 || it.flipX || it.flipY;
    SDL_SetTextureColorMod(e.tex, Byte(it.tint.r), Byte(it.tint.g), Byte(it.tint.b));
    SDL_SetTextureAlphaMod(e.tex, alpha);
    // Fully opaque pictures are copied, not blended: the same pixels, much faster.
    SDL_SetTextureBlendMode(e.tex, e.opaque && alpha == 255 && !turned ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    setLinear(e, it.angle != 0);
    if (!turned) {
        SDL_RenderCopy(r_, e.tex, &src, &dst);
        return;
    }
    SDL_FRect fdst{static_cast<float>(dst.x), static_cast<float>(dst.y), static_cast<float>(dst.w), static_cast<float>(dst.h)};
    SDL_FPoint centre{r.x + it.pivot.x - dst.x, r.y + it.pivot.y - dst.y};
    int flip = (it.flipX ? SDL_FLIP_HORIZONTAL : 0) | (it.flipY ? SDL_FLIP_VERTICAL : 0);
    SDL_RenderCopyExF(r_, e.tex, &src, &fdst, it.angle, &centre, static_cast<SDL_RendererFlip>(flip));
}

void SdlRenderer::drawRadial(const DrawItem& it, Entry* e, const SDL_Rect& r) {
    // A fan from the centre over the swept part of the frame, textured with the sprite.
    float sweep = 360.f * std::clamp(it.fillAmount, 0.f, 1.f);
    float start = it.fillOrigin == 1 ? 0.f : it.fillOrigin == 2 ? 270.f : it.fillOrigin == 3 ? 180.f : 90.f;
    float dir = it.fillClockwise ? 1.f : -1.f;  // screen angles grow clockwise (y down)
    std::vector<float> angles{start};
    // The origins are edge midpoints, so the frame's corners lie 45 + 90k degrees on.
    for (int k = 0; k < 4 && 45.f + 90.f * k < sweep; ++k) angles.push_back(start + dir * (45.f + 90.f * k));
    angles.push_back(start + dir * sweep);

    Placer place(r, it);
    SDL_Color c{Byte(it.tint.r), Byte(it.tint.g), Byte(it.tint.b), Byte(it.tint.a)};
    auto vertex = [&](float u, float v) {
        float tu = it.flipX ? 1 - u : u, tv = it.flipY ? 1 - v : v;
        return SDL_Vertex{place.at(u, v), c, {tu, tv}};
    };
    std::vector<SDL_Vertex> verts{vertex(0.5f, 0.5f)};
    for (float a : angles) {
        float cs = std::cos(a * kDeg2Rad), sn = std::sin(a * kDeg2Rad);
        float t = 0.5f / std::max(std::fabs(cs), std::fabs(sn));
        verts.push_back(vertex(0.5f + cs * t, 0.5f + sn * t));
    }
    std::vector<int> idx;
    for (size_t i = 1; i + 1 < verts.size(); ++i) idx.insert(idx.end(), {0, static_cast<int>(i), static_cast<int>(i + 1)});
    if (e) {
        SDL_SetTextureColorMod(e->tex, 255, 255, 255);  // the vertex colour tints
        SDL_SetTextureAlphaMod(e->tex, 255);
        SDL_SetTextureBlendMode(e->tex, SDL_BLENDMODE_BLEND);
        setLinear(*e, false);
    } else {
        SDL_SetRenderDrawBlendMode(r_, SDL_BLENDMODE_BLEND);
    }
    SDL_RenderGeometry(r_, e ? e->tex : nullptr, verts.data(), static_cast<int>(verts.size()), idx.data(),
                       static_cast<int>(idx.size()));
}

void SdlRenderer::drawText(const DrawItem& it, const SDL_Rect& r) {
    int px = std::max(1, Px(it.fontSize > 0 ? it.fontSize : r.h * 0.6f));
    Entry* e = textTexture(it.text, px, it.wrap ? r.w : 0, it.align);
    if (!e) return;
    SDL_Rect dst{it.align == 0 ? r.x : it.align == 2 ? r.x + r.w - e->w : r.x + (r.w - e->w) / 2,
                 r.y + (r.h - e->h) / 2, e->w, e->h};
    SDL_SetTextureColorMod(e->tex, Byte(it.tint.r), Byte(it.tint.g), Byte(it.tint.b));
    SDL_SetTextureAlphaMod(e->tex, Byte(it.tint.a));
    SDL_SetTextureBlendMode(e->tex, SDL_BLENDMODE_BLEND);
    setLinear(*e, it.angle != 0);
    if (it.angle == 0 && !it.flipX && !it.flipY) {
        SDL_RenderCopy(r_, e->tex, nullptr, &dst);
        return;
    }
    SDL_FRect fdst{static_cast<float>(dst.x), static_cast<float>(dst.y), static_cast<float>(dst.w), static_cast<float>(dst.h)};
    SDL_FPoint centre{r.x + it.pivot.x - dst.x, r.y + it.pivot.y - dst.y};
    int flip = (it.flipX ? SDL_FLIP_HORIZONTAL : 0) | (it.flipY ? SDL_FLIP_VERTICAL : 0);
    SDL_RenderCopyExF(r_, e->tex, nullptr, &fdst, it.angle, &centre, static_cast<SDL_RendererFlip>(flip));
}

void SdlRenderer::evict() {
    // Textures of this frame stay even over budget: dropping them would only rasterize again.
    auto sweep = [&](auto& map, auto over) {
        while (over()) {
            auto oldest = map.end();
            for (auto i = map.begin(); i != map.end(); ++i)
                if (i->second.lastUsed < frame_ && (oldest == map.end() || i->second.lastUsed < oldest->second.lastUsed))
                    oldest = i;
            if (oldest == map.end()) return;
            SDL_DestroyTexture(oldest->second.tex);
            bytes_ -= oldest->second.bytes;
            map.erase(oldest);
        }
    };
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
    drawer_ = std::make_unique<SdlRenderer>(renderer_);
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
