#include "engine/render/Raster.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <cairo.h>
#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <map>
#include <mutex>
#include <tuple>

#include "engine/core/Log.h"
#include "engine/render/Svg.h"

namespace tt {
namespace {

constexpr double kPi = 3.14159265358979323846;

// ---- fonts

std::mutex& FontMutex() {
    static std::mutex m;
    return m;
}

// One open font, set to the pixel size each caller asks for: a face per size would cost a
// few hundred kilobytes each, and a label shown at a growing or shrinking size asks for many.
// Callers hold FontMutex. The font lives as long as the process (never closed after the font
// library may have shut down).
TTF_Font* FontAt(int px) {
    static TTF_Font* font = nullptr;
    static int size = 0;
    static bool ttfReady = TTF_WasInit() > 0 || TTF_Init() == 0;
    if (!ttfReady || LabelFontPath().empty()) return nullptr;
    px = std::clamp(px, 1, 1024);
    if (!font) {
        font = TTF_OpenFont(LabelFontPath().c_str(), px);
        if (!font) {
            Log::error("font ", LabelFontPath(), ": ", TTF_GetError());
            return nullptr;
        }
        TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
        size = px;
    }
    if (px != size) {
        if (TTF_SetFontSize(font, px) != 0) {
            Log::error("font ", LabelFontPath(), " at ", px, " px: ", TTF_GetError());
            size = 0;
            return nullptr;
        }
        size = px;
    }
    return font;
}

// ---- pixel conversions

Image FromSurface(SDL_Surface* src) {
    Image img;
    SDL_Surface* s = SDL_ConvertSurfaceFormat(src, SDL_PIXELFORMAT_RGBA32, 0);
    if (!s) return img;
    img.w = s->w;
    img.h = s->h;
    img.rgba.resize(static_cast<size_t>(img.w) * img.h * 4);
    SDL_LockSurface(s);
    for (int y = 0; y < img.h; ++y)
        std::memcpy(&img.rgba[static_cast<size_t>(y) * img.w * 4], static_cast<uint8_t*>(s->pixels) + y * s->pitch,
                    static_cast<size_t>(img.w) * 4);
    SDL_UnlockSurface(s);
    SDL_FreeSurface(s);
    return img;
}

// Straight RGBA -> cairo's premultiplied native-endian ARGB32.
cairo_surface_t* ToCairo(const Image& img) {
    cairo_surface_t* cs = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, std::max(img.w, 1), std::max(img.h, 1));
    cairo_surface_flush(cs);
    uint8_t* data = cairo_image_surface_get_data(cs);
    int stride = cairo_image_surface_get_stride(cs);
    for (int y = 0; y < img.h; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(data + y * stride);
        for (int x = 0; x < img.w; ++x) {
            const uint8_t* p = img.at(x, y);
            uint32_t a = p[3];
            auto pm = [a](uint32_t c) { return (c * a + 127) / 255; };
            row[x] = (a << 24) | (pm(p[0]) << 16) | (pm(p[1]) << 8) | pm(p[2]);
        }
    }
    cairo_surface_mark_dirty(cs);
    return cs;
}

// cairo's premultiplied ARGB32 -> straight ARGB, in place. Most pixels are fully in or out;
// only the antialiased rim needs the division.
void Unpremultiply(uint32_t* pixels, int w, int h, int pitch) {
    for (int y = 0; y < h; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(reinterpret_cast<uint8_t*>(pixels) + static_cast<size_t>(y) * pitch);
        for (int x = 0; x < w; ++x) {
            uint32_t px = row[x], a = px >> 24;
            if (a == 255 || a == 0) continue;
            auto un = [a](uint32_t c) { return std::min<uint32_t>(255, (c * 255 + a / 2) / a); };
            row[x] = (a << 24) | (un((px >> 16) & 255) << 16) | (un((px >> 8) & 255) << 8) | un(px & 255);
        }
    }
}

// ---- shapes (in the sprite's own pixel space; the context is already scaled to the target)

void SetColor(cairo_t* cr, Color c) { cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a); }

void RoundRectPath(cairo_t* cr, double w, double h, double r) {
    r = std::clamp(r, 0.0, std::min(w, h) / 2);
    cairo_new_sub_path(cr);
    cairo_arc(cr, w - r, r, r, -kPi / 2, 0);
    cairo_arc(cr, w - r, h - r, r, 0, kPi / 2);
    cairo_arc(cr, r, h - r, r, kPi / 2, kPi);
    cairo_arc(cr, r, r, r, kPi, 3 * kPi / 2);
    cairo_close_path(cr);
}

void EllipsePath(cairo_t* cr, double cx, double cy, double rx, double ry) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, rx, ry);
    cairo_new_sub_path(cr);
    cairo_arc(cr, 0, 0, 1, 0, 2 * kPi);
    cairo_close_path(cr);
    cairo_restore(cr);
}

// Corners softened by a curve that starts `r` before each corner (less on short edges).
void PolygonPath(cairo_t* cr, const std::vector<Vec2>& pts, double r) {
    size_t n = pts.size();
    if (n < 3) return;
    if (r <= 0) {
        cairo_move_to(cr, pts[0].x, pts[0].y);
        for (size_t i = 1; i < n; ++i) cairo_line_to(cr, pts[i].x, pts[i].y);
        cairo_close_path(cr);
        return;
    }
    auto towards = [](Vec2 from, Vec2 to, double d) {
        Vec2 v = to - from;
        double len = v.length();
        if (len <= 0) return from;
        double t = std::min(d, len / 2) / len;
        return Vec2{static_cast<float>(from.x + v.x * t), static_cast<float>(from.y + v.y * t)};
    };
    constexpr double k = 0.55;  // cubic handle length of a near-circular corner
    for (size_t i = 0; i < n; ++i) {
        Vec2 prev = pts[(i + n - 1) % n], v = pts[i], next = pts[(i + 1) % n];
        Vec2 a = towards(v, prev, r), b = towards(v, next, r);
        if (i == 0)
            cairo_move_to(cr, a.x, a.y);
        else
            cairo_line_to(cr, a.x, a.y);
        cairo_curve_to(cr, a.x + (v.x - a.x) * k, a.y + (v.y - a.y) * k, b.x + (v.x - b.x) * k, b.y + (v.y - b.y) * k,
                       b.x, b.y);
    }
    cairo_close_path(cr);
}

// Unit-circle corners fitted into the box keeping their proportions, centred.
std::vector<Vec2> FitInBox(std::vector<Vec2> pts, Vec2 box) {
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    for (auto p : pts) {
        x0 = std::min(x0, p.x), y0 = std::min(y0, p.y), x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
    }
    float s = std::min(box.x / (x1 - x0), box.y / (y1 - y0));
    Vec2 off{(box.x - (x1 - x0) * s) / 2 - x0 * s, (box.y - (y1 - y0) * s) / 2 - y0 * s};
    for (auto& p : pts) p = Vec2{p.x * s, p.y * s} + off;
    return pts;
}

std::vector<Vec2> RegularCorners(int n, float inner) {
    std::vector<Vec2> pts;
    int count = inner > 0 ? n * 2 : n;
    for (int i = 0; i < count; ++i) {
        double a = -kPi / 2 + 2 * kPi * i / count;
        double r = (inner > 0 && i % 2) ? inner : 1.0;
        pts.push_back({static_cast<float>(std::cos(a) * r), static_cast<float>(std::sin(a) * r)});
    }
    return pts;
}

void ShapePath(cairo_t* cr, const Sprite& s) {
    double w = s.size.x, h = s.size.y, m = std::min(w, h);
    cairo_new_path(cr);
    switch (s.shape) {
        case SpriteShape::Rect: cairo_rectangle(cr, 0, 0, w, h); break;
        case SpriteShape::RoundRect: RoundRectPath(cr, w, h, s.radius); break;
        case SpriteShape::Circle: EllipsePath(cr, w / 2, h / 2, m / 2, m / 2); break;
        case SpriteShape::Ellipse: EllipsePath(cr, w / 2, h / 2, w / 2, h / 2); break;
        case SpriteShape::Polygon:
            if (!s.points.empty())
                PolygonPath(cr, s.points, 0);
            else
                PolygonPath(cr, FitInBox(RegularCorners(s.sides, 0), s.size), m * 0.08);
            break;
        case SpriteShape::Star:
            PolygonPath(cr, FitInBox(RegularCorners(s.starPoints, s.starInner), s.size), m * 0.05);
            break;
        case SpriteShape::Png:
        case SpriteShape::Svg: break;
    }
}

// The memory a raster is drawn into, for the steps that are cheaper done on the pixels.
struct Target {
    uint32_t* pixels;
    int w, h, pitch;
    bool upright;  // not turned: device rows are rows of the sprite
    bool flipY;
    double sy;  // device pixels per sprite pixel, vertically
};

// A top-to-bottom gradient on an upright raster: the shape is filled white, then each row is
// tinted with its colour, several times faster than a gradient pattern.
void GradientRows(cairo_t* cr, const Sprite& s, const Target& t) {
    cairo_surface_t* cs = cairo_get_target(cr);
    cairo_surface_flush(cs);
    for (int y = 0; y < t.h; ++y) {
        double sy = (y + 0.5) / t.sy;
        double f = std::clamp((t.flipY ? s.size.y - sy : sy) / s.size.y, 0.0, 1.0);
        Color c = Lerp(s.fill, *s.gradient, static_cast<float>(f));
        uint32_t ca = static_cast<uint32_t>(std::lround(c.a * 255)),
                 cr8 = static_cast<uint32_t>(std::lround(c.r * c.a * 255)),
                 cg = static_cast<uint32_t>(std::lround(c.g * c.a * 255)),
                 cb = static_cast<uint32_t>(std::lround(c.b * c.a * 255));
        auto* row =
            reinterpret_cast<uint32_t*>(reinterpret_cast<uint8_t*>(t.pixels) + static_cast<size_t>(y) * t.pitch);
        uint32_t full = (ca << 24) | (cr8 << 16) | (cg << 8) | cb;
        for (int x = 0; x < t.w; ++x) {
            uint32_t a = row[x] >> 24;
            if (a == 255) {
                row[x] = full;
            } else if (a != 0) {
                auto mul = [a](uint32_t v) { return (a * v + 127) / 255; };
                row[x] = (mul(ca) << 24) | (mul(cr8) << 16) | (mul(cg) << 8) | mul(cb);
            }
        }
    }
    cairo_surface_mark_dirty(cs);
}

void FillShape(cairo_t* cr, const Sprite& s, const Target& t) {
    ShapePath(cr, s);
    if (s.gradient && t.upright) {
        cairo_set_source_rgba(cr, 1, 1, 1, 1);
        cairo_fill(cr);
        GradientRows(cr, s, t);
    } else if (s.gradient) {
        cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, 0, s.size.y);
        cairo_pattern_add_color_stop_rgba(g, 0, s.fill.r, s.fill.g, s.fill.b, s.fill.a);
        cairo_pattern_add_color_stop_rgba(g, 1, s.gradient->r, s.gradient->g, s.gradient->b, s.gradient->a);
        cairo_set_source(cr, g);
        cairo_fill(cr);
        cairo_pattern_destroy(g);
    } else {
        SetColor(cr, s.fill);
        cairo_fill(cr);
    }
    if (s.outline && s.outlineWidth > 0) {
        // A stroke twice as wide, clipped to the shape, keeps the outline inside the size box
        // for every shape, stars included.
        cairo_save(cr);
        ShapePath(cr, s);
        cairo_clip(cr);
        ShapePath(cr, s);
        cairo_set_line_width(cr, s.outlineWidth * 2);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        SetColor(cr, *s.outline);
        cairo_stroke(cr);
        cairo_restore(cr);
    }
}

// Two friendly eyes in the upper half: white, a big pupil looking slightly down, a glint.
void DrawEyes(cairo_t* cr, const Sprite& s) {
    double w = s.size.x, h = s.size.y, m = std::min(w, h);
    double er = m * 0.13, gap = m * 0.19;
    double ey = h / 2 - m * (s.label.empty() ? 0.08 : 0.16);
    for (int side = -1; side <= 1; side += 2) {
        double ex = w / 2 + side * gap;
        double rim = std::max(1.0, er * 0.1);  // a soft dark rim: a larger ellipse under the white
        EllipsePath(cr, ex, ey, er + rim / 2, er * 1.12 + rim / 2);
        cairo_set_source_rgba(cr, 0.12, 0.1, 0.2, 0.35);
        cairo_fill(cr);
        EllipsePath(cr, ex, ey, er - rim / 2, er * 1.12 - rim / 2);
        cairo_set_source_rgba(cr, 1, 1, 1, 1);
        cairo_fill(cr);
        double px = ex - side * er * 0.1, py = ey + er * 0.18, pr = er * 0.6;
        EllipsePath(cr, px, py, pr, pr);
        cairo_set_source_rgba(cr, 0.13, 0.11, 0.2, 1);
        cairo_fill(cr);
        EllipsePath(cr, px - pr * 0.35, py - pr * 0.38, pr * 0.33, pr * 0.33);
        cairo_set_source_rgba(cr, 1, 1, 1, 0.95);
        cairo_fill(cr);
    }
}

void DrawSmile(cairo_t* cr, const Sprite& s) {
    double w = s.size.x, h = s.size.y, m = std::min(w, h);
    double er = m * 0.13;
    double ey = h / 2 - m * (s.label.empty() ? 0.08 : 0.16);
    double my = ey + er * 1.25;
    for (int side = -1; side <= 1; side += 2) {
        EllipsePath(cr, w / 2 + side * m * 0.31, my + er * 0.15, er * 0.5, er * 0.34);
        cairo_set_source_rgba(cr, 1, 0.5, 0.62, 0.75);
        cairo_fill(cr);
    }
    cairo_new_path(cr);
    cairo_arc(cr, w / 2, my - er * 0.35, er * 0.85, kPi * 0.2, kPi * 0.8);
    cairo_set_source_rgba(cr, 0.13, 0.11, 0.2, 1);
    cairo_set_line_width(cr, std::max(1.0, er * 0.28));
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke(cr);
}

// Rendered label text, kept because a sprite shown at a changing size is rasterized again
// and again with the same words. Callers hold FontMutex.
cairo_surface_t* LabelGlyphs(TTF_Font* font, const std::string& text, int px, Color color) {
    using Key = std::tuple<std::string, int, uint32_t>;
    static auto& cache = *new std::map<Key, cairo_surface_t*>;
    SDL_Color c{static_cast<Uint8>(std::lround(color.r * 255)), static_cast<Uint8>(std::lround(color.g * 255)),
                static_cast<Uint8>(std::lround(color.b * 255)), 255};
    Key key{text, px, (uint32_t(c.r) << 16) | (uint32_t(c.g) << 8) | c.b};
    if (auto it = cache.find(key); it != cache.end()) return it->second;
    if (cache.size() >= 64) {
        for (auto& [_, surface] : cache) cairo_surface_destroy(surface);
        cache.clear();
    }
    SDL_Surface* rendered = TTF_RenderUTF8_Blended(font, text.c_str(), c);
    if (!rendered) return nullptr;
    Image img = FromSurface(rendered);
    SDL_FreeSurface(rendered);
    return cache[key] = ToCairo(img);
}

// The label in the device's own pixels (sharp glyphs), squeezed when the box is non-uniformly
// scaled, shrunk to fit the width, with a soft shadow for contrast on bright fills.
void DrawLabel(cairo_t* cr, const cairo_matrix_t& base, const Sprite& s, double sx, double sy) {
    double w = s.size.x, h = s.size.y;
    double pad = std::max<double>(s.outlineWidth, w * 0.06);
    double availW = std::max(1.0, w - 2 * pad);
    double size = s.labelSize > 0 ? s.labelSize : std::min(h * 0.36, w * 0.3);
    Vec2 measured = MeasureText(s.label, static_cast<float>(size));
    if (measured.x > availW) size *= availW / measured.x;
    int px = std::max(1, static_cast<int>(std::lround(size * sy)));

    std::lock_guard lock(FontMutex());
    TTF_Font* font = FontAt(px);
    if (!font) return;
    cairo_surface_t* glyphs = LabelGlyphs(font, s.label, px, s.labelColor);
    if (!glyphs) return;
    int glyphW = cairo_image_surface_get_width(glyphs);

    // Centre the capitals (not the whole line box, whose descender space would push it up).
    double ascent = TTF_FontAscent(font), cap = px * 0.73;
    double cy = (s.eyes ? h * 0.5 + std::min(w, h) * 0.24 : h / 2) * sy;
    double cx = w / 2 * sx;
    double top = std::round(cy - (ascent - cap / 2));
    double xs = sx / sy;
    cairo_save(cr);
    cairo_set_matrix(cr, &base);
    cairo_translate(cr, std::round(cx), 0);
    cairo_scale(cr, xs, 1);
    double left = std::round(-glyphW / 2.0);
    double shadow = std::max(1.0, px / 18.0);
    cairo_set_source_rgba(cr, 0.1, 0.05, 0.2, 0.22 * s.labelColor.a);
    cairo_mask_surface(cr, glyphs, left, top + shadow);
    cairo_set_source_surface(cr, glyphs, left, top);
    cairo_paint_with_alpha(cr, s.labelColor.a);
    cairo_restore(cr);
}

// Target pixels of the w x h box -> the output surface: mirrored, then turned about the middle.
cairo_matrix_t BaseMatrix(int w, int h, int outW, int outH, float angle, bool flipX, bool flipY) {
    cairo_matrix_t m;
    cairo_matrix_init_translate(&m, outW / 2.0, outH / 2.0);
    cairo_matrix_rotate(&m, angle * kPi / 180);
    cairo_matrix_scale(&m, flipX ? -1 : 1, flipY ? -1 : 1);
    cairo_matrix_translate(&m, -w / 2.0, -h / 2.0);
    return m;
}

void PaintPixels(cairo_t* cr, const Image& src, int w, int h) {
    cairo_surface_t* from = ToCairo(src);
    // Padding the picture and clipping to its box keeps the borders opaque, turned or not.
    cairo_rectangle(cr, 0, 0, w, h);
    cairo_clip(cr);
    cairo_scale(cr, static_cast<double>(w) / src.w, static_cast<double>(h) / src.h);
    cairo_set_source_surface(cr, from, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
    cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
    cairo_paint(cr);
    cairo_surface_destroy(from);
}

// The picture fills the box when the shapes agree (a sprite at its own proportions rounded to
// whole pixels) or when it is a rig's part; otherwise it is fitted and centred, never stretched.
void PaintSvg(cairo_t* cr, const Sprite& s, int w, int h) {
    Rect box = s.svgBox;
    double bw = w, bh = h;
    double scale = std::min(w / box.w, h / box.h);
    if (!s.stretch && std::fabs(w / box.w - h / box.h) > 0.02 * scale) {
        bw = box.w * scale, bh = box.h * scale;
        cairo_translate(cr, (w - bw) / 2, (h - bh) / 2);
    }
    s.svg->Render(cr, box, bw, bh, s.svgPart);
}

}  // namespace

bool Image::opaque() const {
    for (size_t i = 3; i < rgba.size(); i += 4)
        if (rgba[i] != 255) return false;
    return true;
}

const std::string& LabelFontPath() {
    static const std::string path = [] {
        for (const char* p : {"/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
                              "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"}) {
            if (std::filesystem::exists(p)) return std::string(p);
        }
        Log::error("no DejaVu font found (package fonts-dejavu-core): labels are not drawn");
        return std::string();
    }();
    return path;
}

Image Rasterize(const Sprite& s) {
    return Rasterize(s, std::max(1, static_cast<int>(std::lround(s.size.x))),
                     std::max(1, static_cast<int>(std::lround(s.size.y))));
}

Image Rasterize(const Sprite& s, int w, int h) { return Rasterize(s, w, h, 0, false, false); }

PixelSize TurnedSize(int w, int h, float angle) {
    if (angle == 0) return {w, h};
    double a = angle * kPi / 180, c = std::fabs(std::cos(a)), sn = std::fabs(std::sin(a));
    // The small slack keeps 90-degree turns from growing a pixel through rounding noise.
    return {std::max(1, static_cast<int>(std::ceil(w * c + h * sn - 1e-3))),
            std::max(1, static_cast<int>(std::ceil(w * sn + h * c - 1e-3)))};
}

void RasterizeArgb(const Sprite& s, int w, int h, float angle, bool flipX, bool flipY, uint32_t* pixels, int pitch) {
    w = std::max(w, 1);
    h = std::max(h, 1);
    PixelSize out = TurnedSize(w, h, angle);
    auto row = [&](int y) {
        return reinterpret_cast<uint32_t*>(reinterpret_cast<uint8_t*>(pixels) + static_cast<size_t>(y) * pitch);
    };
    bool plain = angle == 0 && !flipX && !flipY;
    if (s.shape == SpriteShape::Png && plain && s.pixels && s.pixels->w == w && s.pixels->h == h) {
        for (int y = 0; y < h; ++y) {
            const uint8_t* p = s.pixels->at(0, y);
            uint32_t* o = row(y);
            for (int x = 0; x < w; ++x, p += 4)
                o[x] = (uint32_t(p[3]) << 24) | (uint32_t(p[0]) << 16) | (uint32_t(p[1]) << 8) | p[2];
        }
        return;
    }
    for (int y = 0; y < out.h; ++y) std::memset(row(y), 0, static_cast<size_t>(out.w) * 4);
    cairo_surface_t* cs = cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(pixels),
                                                              CAIRO_FORMAT_ARGB32, out.w, out.h, pitch);
    cairo_t* cr = cairo_create(cs);
    cairo_matrix_t base = BaseMatrix(w, h, out.w, out.h, angle, flipX, flipY);
    cairo_set_matrix(cr, &base);
    if (s.shape == SpriteShape::Png) {
        if (s.pixels && !s.pixels->empty()) PaintPixels(cr, *s.pixels, w, h);
    } else if (s.shape == SpriteShape::Svg) {
        if (s.svg) PaintSvg(cr, s, w, h);
    } else {
        // Drawn at the box's own size so that corners stay round, circles circular and outlines
        // even when the box has another shape than the sprite; only shapes given by their
        // corners (and ellipses) stretch with it.
        double sx = w / std::max(1.0f, s.size.x), sy = h / std::max(1.0f, s.size.y);
        bool stretch = s.shape == SpriteShape::Ellipse || (s.shape == SpriteShape::Polygon && !s.points.empty());
        Sprite fitted;
        const Sprite* d = &s;
        if (!stretch && std::fabs(sx - sy) > 1e-3 * std::max(sx, sy)) {
            fitted = s;
            float k = static_cast<float>(std::min(sx, sy));
            fitted.size = {static_cast<float>(w), static_cast<float>(h)};
            fitted.radius *= k;
            fitted.outlineWidth *= k;
            fitted.labelSize *= k;
            d = &fitted;
            sx = sy = 1;
        }
        cairo_scale(cr, sx, sy);
        FillShape(cr, *d, Target{pixels, out.w, out.h, pitch, angle == 0, flipY, sy});
        if (d->eyes) DrawEyes(cr, *d);
        if (d->smile) DrawSmile(cr, *d);
        if (!d->label.empty()) DrawLabel(cr, base, *d, sx, sy);
    }
    cairo_destroy(cr);
    cairo_surface_flush(cs);
    cairo_surface_destroy(cs);
    Unpremultiply(pixels, out.w, out.h, pitch);
}

Image Rasterize(const Sprite& s, int w, int h, float angle, bool flipX, bool flipY) {
    w = std::max(w, 1);
    h = std::max(h, 1);
    PixelSize out = TurnedSize(w, h, angle);
    std::vector<uint32_t> argb(static_cast<size_t>(out.w) * out.h);
    RasterizeArgb(s, w, h, angle, flipX, flipY, argb.data(), out.w * 4);
    Image img{out.w, out.h, std::vector<uint8_t>(argb.size() * 4)};
    uint8_t* o = img.rgba.data();
    for (uint32_t px : argb) {
        *o++ = static_cast<uint8_t>(px >> 16), *o++ = static_cast<uint8_t>(px >> 8), *o++ = static_cast<uint8_t>(px);
        *o++ = static_cast<uint8_t>(px >> 24);
    }
    return img;
}

Image RasterizeText(const std::string& text, float pixelSize, int wrapWidth, int align) {
    if (text.empty() || pixelSize <= 0) return {};
    std::lock_guard lock(FontMutex());
    TTF_Font* font = FontAt(static_cast<int>(std::lround(pixelSize)));
    if (!font) return {};
    SDL_Color white{255, 255, 255, 255};
    bool multiline = wrapWidth > 0 || text.find('\n') != std::string::npos;
    SDL_Surface* s = nullptr;
    if (multiline) {
        TTF_SetFontWrappedAlign(font, align == 0   ? TTF_WRAPPED_ALIGN_LEFT
                                      : align == 2 ? TTF_WRAPPED_ALIGN_RIGHT
                                                   : TTF_WRAPPED_ALIGN_CENTER);
        s = TTF_RenderUTF8_Blended_Wrapped(font, text.c_str(), white, static_cast<Uint32>(std::max(0, wrapWidth)));
    } else {
        s = TTF_RenderUTF8_Blended(font, text.c_str(), white);
    }
    if (!s) return {};
    Image img = FromSurface(s);
    SDL_FreeSurface(s);
    return img;
}

void OpenLabelFont() {
    std::lock_guard lock(FontMutex());
    FontAt(16);
}

Vec2 MeasureText(const std::string& text, float pixelSize) {
    if (text.empty() || pixelSize <= 0) return {};
    std::lock_guard lock(FontMutex());
    TTF_Font* font = FontAt(static_cast<int>(std::lround(pixelSize)));
    int w = 0, h = 0;
    if (!font || TTF_SizeUTF8(font, text.c_str(), &w, &h) != 0) return {};
    return {static_cast<float>(w), static_cast<float>(h)};
}

std::optional<Image> LoadImageFile(const std::string& path, std::string* error) {
    auto fail = [&](const std::string& msg) -> std::optional<Image> {
        if (error) *error = path + ": " + msg;
        return std::nullopt;
    };
    if (!std::filesystem::is_regular_file(path)) return fail("no such file");
    // libpng's simple reader: any bit depth, palette or grey, to 8-bit straight RGBA.
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&png, path.c_str())) return fail(std::string("cannot decode: ") + png.message);
    constexpr png_uint_32 kMaxSide = 16384;
    if (png.width > kMaxSide || png.height > kMaxSide) {
        png_image_free(&png);
        return fail("too large (" + std::to_string(png.width) + "x" + std::to_string(png.height) + ")");
    }
    png.format = PNG_FORMAT_RGBA;
    Image img;
    img.w = static_cast<int>(png.width);
    img.h = static_cast<int>(png.height);
    img.rgba.resize(PNG_IMAGE_SIZE(png));
    if (!png_image_finish_read(&png, nullptr, img.rgba.data(), 0, nullptr)) {
        std::string why = png.message;
        png_image_free(&png);
        return fail("cannot decode: " + why);
    }
    if (img.empty()) return fail("empty picture");
    return img;
}

}  // namespace tt
