#include "engine/render/Resample.h"

#include <algorithm>
#include <cmath>

namespace tt {
namespace {

// c0 to c1 by f / 256, all four channels at once (two per 32-bit lane pair).
inline uint32_t Mix(uint32_t c0, uint32_t c1, uint32_t f) {
    uint32_t g = 256 - f;
    uint32_t rb = (((c0 & 0xFF00FFu) * g + (c1 & 0xFF00FFu) * f) >> 8) & 0xFF00FFu;
    uint32_t ag = (((c0 >> 8) & 0xFF00FFu) * g + ((c1 >> 8) & 0xFF00FFu) * f) & 0xFF00FF00u;
    return rb | ag;
}

}  // namespace

PixelBox Intersect(const PixelBox& a, const PixelBox& b) {
    int x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    int x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
    if (x1 <= x0 || y1 <= y0) return {};
    return {x0, y0, x1 - x0, y1 - y0};
}

PixelBox VisibleBox(const uint32_t* px, int w, int h, int pitch) {
    int x0 = w, x1 = 0, y0 = h, y1 = 0;
    for (int y = 0; y < h; ++y) {
        const uint32_t* row = px + static_cast<size_t>(y) * pitch;
        int l = 0;
        while (l < w && !(row[l] >> 24)) ++l;
        if (l == w) continue;
        int r = w;
        while (!(row[r - 1] >> 24)) --r;
        x0 = std::min(x0, l), x1 = std::max(x1, r), y0 = std::min(y0, y), y1 = y + 1;
    }
    if (x1 <= x0) return {};
    return {x0, y0, x1 - x0, y1 - y0};
}

AffineMap::AffineMap(int srcW, int srcH, const PixelBox& dst, Vec2 pivot, float angle, bool flipX, bool flipY)
    : srcW_(std::max(srcW, 1)), srcH_(std::max(srcH, 1)), ox_(dst.x), oy_(dst.y) {
    double a = static_cast<double>(angle) * 3.14159265358979323846 / 180.0;
    double cs = std::cos(a), sn = std::sin(a);
    double dw = std::max(dst.w, 1), dh = std::max(dst.h, 1);
    // Worked out with dst at the origin: the pixels come out the same wherever it is moved by whole pixels.
    double cx = pivot.x, cy = pivot.y;
    // Source point (u, v) to the screen: stretched over dst, mirrored there, turned about the pivot.
    auto forward = [&](double u, double v, double& x, double& y) {
        double qx = u * dw / srcW_, qy = v * dh / srcH_;
        if (flipX) qx = dw - qx;
        if (flipY) qy = dh - qy;
        double dx = qx - pivot.x, dy = qy - pivot.y;
        x = cx + dx * cs - dy * sn;
        y = cy + dx * sn + dy * cs;
    };
    // A screen pixel's centre back to the source, in pixel-centre units (0 is the first pixel's centre).
    auto back = [&](double px, double py, double& s, double& t) {
        double dx = px + 0.5 - cx, dy = py + 0.5 - cy;
        double qx = pivot.x + dx * cs + dy * sn, qy = pivot.y - dx * sn + dy * cs;
        if (flipX) qx = dw - qx;
        if (flipY) qy = dh - qy;
        s = qx * srcW_ / dw - 0.5;
        t = qy * srcH_ / dh - 0.5;
    };
    double s1, t1, s2, t2;
    back(0, 0, s0_, t0_);
    back(1, 0, s1, t1);
    back(0, 1, s2, t2);
    sx_ = s1 - s0_, tx_ = t1 - t0_, sy_ = s2 - s0_, ty_ = t2 - t0_;
    double x1, y1, x2, y2;
    forward(0, 0, fx0_, fy0_);
    forward(1, 0, x1, y1);
    forward(0, 1, x2, y2);
    fxu_ = x1 - fx0_, fyu_ = y1 - fy0_, fxv_ = x2 - fx0_, fyv_ = y2 - fy0_;
}

PixelBox AffineMap::Covers(const PixelBox& src) const {
    if (src.empty()) return {};
    // A destination pixel samples four source pixels around its point: half a pixel beyond the
    // box's edge still reaches into it.
    double u0 = src.x - 0.5, v0 = src.y - 0.5, u1 = src.x + src.w + 0.5, v1 = src.y + src.h + 0.5;
    double x0 = 1e300, y0 = 1e300, x1 = -1e300, y1 = -1e300;
    for (auto [u, v] : {std::pair{u0, v0}, {u1, v0}, {u0, v1}, {u1, v1}}) {
        double x = fx0_ + fxu_ * u + fxv_ * v, y = fy0_ + fyu_ * u + fyv_ * v;
        x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
    }
    int ix = static_cast<int>(std::floor(x0)), iy = static_cast<int>(std::floor(y0));
    return {ox_ + ix, oy_ + iy, static_cast<int>(std::ceil(x1)) - ix, static_cast<int>(std::ceil(y1)) - iy};
}

void AffineMap::Resample(const ArgbView& src, const PixelBox& box, uint32_t* out, int outPitch) const {
    // 16.16 fixed point. A pixel's point is its row's start plus whole steps along the row,
    // both fixed by the pixel's own place, never by where the box starts.
    const int64_t ds = std::llround(sx_ * 65536), dt = std::llround(tx_ * 65536);
    const int w = src.w, h = src.h;
    for (int y = 0; y < box.h; ++y) {
        const int sy = box.y - oy_ + y;
        const int64_t rowS = std::llround((s0_ + sy * sy_) * 65536), rowT = std::llround((t0_ + sy * ty_) * 65536);
        uint32_t* o = out + static_cast<size_t>(y) * outPitch;
        int64_t s = rowS + ds * (box.x - ox_), t = rowT + dt * (box.x - ox_);
        for (int x = 0; x < box.w; ++x, s += ds, t += dt) {
            const int i = static_cast<int>(s >> 16), j = static_cast<int>(t >> 16);
            if (i < -1 || j < -1 || i >= w || j >= h) {
                o[x] = 0;
                continue;
            }
            const uint32_t fx = static_cast<uint32_t>(s >> 8) & 255u, fy = static_cast<uint32_t>(t >> 8) & 255u;
            uint32_t c00, c01, c10, c11;
            if (i >= 0 && j >= 0 && i + 1 < w && j + 1 < h) {
                const uint32_t* p = src.px + static_cast<size_t>(j) * src.pitch + i;
                c00 = p[0], c01 = p[1], c10 = p[src.pitch], c11 = p[src.pitch + 1];
            } else {
                // At the edge: a tap outside keeps its nearest pixel's colour with no alpha.
                auto tap = [&](int ti, int tj) {
                    uint32_t c = src.px[static_cast<size_t>(std::clamp(tj, 0, h - 1)) * src.pitch + std::clamp(ti, 0, w - 1)];
                    return ti < 0 || tj < 0 || ti >= w || tj >= h ? c & 0xFFFFFFu : c;
                };
                c00 = tap(i, j), c01 = tap(i + 1, j), c10 = tap(i, j + 1), c11 = tap(i + 1, j + 1);
            }
            // Flat colour and clear space (most of a cartoon's pixels) need no mixing.
            if (c00 == c01 && c00 == c10 && c00 == c11)
                o[x] = c00;
            else if (!((c00 | c01 | c10 | c11) >> 24))
                o[x] = 0;
            else
                o[x] = Mix(Mix(c00, c01, fx), Mix(c10, c11, fx), fy);
        }
    }
}

}  // namespace tt
