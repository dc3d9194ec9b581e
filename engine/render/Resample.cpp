#include "engine/render/Resample.h"

#include <algorithm>
#include <cmath>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tt {
namespace {

// c0 to c1 by f / 256, all four channels at once (two per 32-bit lane pair).
inline uint32_t Mix(uint32_t c0, uint32_t c1, uint32_t f) {
    uint32_t g = 256 - f;
    uint32_t rb = (((c0 & 0xFF00FFu) * g + (c1 & 0xFF00FFu) * f) >> 8) & 0xFF00FFu;
    uint32_t ag = (((c0 >> 8) & 0xFF00FFu) * g + ((c1 >> 8) & 0xFF00FFu) * f) & 0xFF00FF00u;
    return rb | ag;
}

// The four pixels at p (p[0], p[1] above p[pitch], p[pitch + 1]) mixed by fx across and fy down:
// Mix(Mix(c00, c01, fx), Mix(c10, c11, fx), fy), with the same rounding, in one go.
inline uint32_t Bilinear(const uint32_t* p, int pitch, uint32_t fx, uint32_t fy) {
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const short gx = static_cast<short>(256 - fx), hx = static_cast<short>(fx);
    const short gy = static_cast<short>(256 - fy), hy = static_cast<short>(fy);
    const __m128i wx = _mm_set_epi16(hx, hx, hx, hx, gx, gx, gx, gx), wy = _mm_set_epi16(hy, hy, hy, hy, gy, gy, gy, gy);
    __m128i top = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)), zero);
    __m128i bottom = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p + pitch)), zero);
    top = _mm_mullo_epi16(top, wx);  // each sum stays below 256 * 256
    bottom = _mm_mullo_epi16(bottom, wx);
    __m128i across = _mm_srli_epi16(_mm_add_epi16(_mm_unpacklo_epi64(top, bottom), _mm_unpackhi_epi64(top, bottom)), 8);
    __m128i down = _mm_mullo_epi16(across, wy);
    down = _mm_srli_epi16(_mm_add_epi16(down, _mm_unpackhi_epi64(down, down)), 8);
    return static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(down, zero)));
#else
    return Mix(Mix(p[0], p[1], fx), Mix(p[pitch], p[pitch + 1], fx), fy);
#endif
}

#if defined(__SSE2__)
// Four destination pixels at once, each as the loop below makes it on its own (Bilinear, or
// clear where all four of its taps are): tap pairs (p[k][0], p[k][1]) above (p[k][pitch],
// p[k][pitch + 1]), weights fx, fy (0..255) in 32-bit lanes.
inline __m128i Bilinear4(const uint32_t* const p[4], int pitch, __m128i fx, __m128i fy) {
    auto pair = [](const uint32_t* q) { return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(q)); };
    // Each pixel's left taps in one register, its right taps in another.
    auto split = [&](int row, __m128i& left, __m128i& right) {
        __m128i a = _mm_shuffle_epi32(_mm_unpacklo_epi64(pair(p[0] + row), pair(p[1] + row)), _MM_SHUFFLE(3, 1, 2, 0));
        __m128i b = _mm_shuffle_epi32(_mm_unpacklo_epi64(pair(p[2] + row), pair(p[3] + row)), _MM_SHUFFLE(3, 1, 2, 0));
        left = _mm_unpacklo_epi64(a, b);
        right = _mm_unpackhi_epi64(a, b);
    };
    __m128i c00, c01, c10, c11;
    split(0, c00, c01);
    split(pitch, c10, c11);
    const __m128i zero = _mm_setzero_si128();
    const __m128i clear = _mm_cmpeq_epi32(
        _mm_srli_epi32(_mm_or_si128(_mm_or_si128(c00, c01), _mm_or_si128(c10, c11)), 24), zero);
    if (_mm_movemask_epi8(clear) == 0xFFFF) return zero;
    // Flat colour (most of a cartoon's pixels) mixes to itself.
    const __m128i flat = _mm_and_si128(_mm_cmpeq_epi32(c00, c01), _mm_and_si128(_mm_cmpeq_epi32(c00, c10), _mm_cmpeq_epi32(c00, c11)));
    if (_mm_movemask_epi8(_mm_or_si128(flat, clear)) == 0xFFFF) return _mm_andnot_si128(clear, c00);
    // A weight per pixel in the four 16-bit lanes of its channels: pixels 0, 1 (lo) and 2, 3 (hi).
    const __m128i full = _mm_set1_epi32(256);
    auto lanes = [](__m128i w, bool hi) {
        w = _mm_or_si128(w, _mm_slli_epi32(w, 16));
        return hi ? _mm_unpackhi_epi32(w, w) : _mm_unpacklo_epi32(w, w);
    };
    const __m128i gx = _mm_sub_epi32(full, fx), gy = _mm_sub_epi32(full, fy);
    auto half = [&](bool hi) {
        auto bytes = [&](__m128i v) { return hi ? _mm_unpackhi_epi8(v, zero) : _mm_unpacklo_epi8(v, zero); };
        const __m128i wgx = lanes(gx, hi), whx = lanes(fx, hi), wgy = lanes(gy, hi), why = lanes(fy, hi);
        // Each sum stays below 256 * 256.
        __m128i top = _mm_add_epi16(_mm_mullo_epi16(bytes(c00), wgx), _mm_mullo_epi16(bytes(c01), whx));
        __m128i bottom = _mm_add_epi16(_mm_mullo_epi16(bytes(c10), wgx), _mm_mullo_epi16(bytes(c11), whx));
        top = _mm_srli_epi16(top, 8);
        bottom = _mm_srli_epi16(bottom, 8);
        return _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(top, wgy), _mm_mullo_epi16(bottom, why)), 8);
    };
    return _mm_andnot_si128(clear, _mm_packus_epi16(half(false), half(true)));
}
#endif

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

namespace {

int64_t FloorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }  // b != 0

// The columns [x0, x1) of [0, n) whose point v0 + x * dv (16.16) has its whole part in [lo, hi].
void Columns(int64_t v0, int64_t dv, int lo, int hi, int n, int& x0, int& x1) {
    const int64_t l = static_cast<int64_t>(lo) << 16, h = (static_cast<int64_t>(hi + 1) << 16) - 1;
    int64_t a = 0, b = n;
    if (dv > 0) {
        a = -FloorDiv(v0 - l, dv);  // the first x with v >= l
        b = FloorDiv(h - v0, dv) + 1;
    } else if (dv < 0) {
        a = -FloorDiv(h - v0, -dv);
        b = FloorDiv(v0 - l, -dv) + 1;
    } else if (v0 < l || v0 > h) {
        b = 0;
    }
    x0 = static_cast<int>(std::clamp<int64_t>(a, 0, n));
    x1 = static_cast<int>(std::clamp<int64_t>(b, x0, n));
}

}  // namespace

void AffineMap::Resample(const ArgbView& src, const PixelBox& box, uint32_t* out, int outPitch) const {
    // 16.16 fixed point. A pixel's point is its row's start plus whole steps along the row,
    // both fixed by the pixel's own place, never by where the box starts.
    const int64_t ds = std::llround(sx_ * 65536), dt = std::llround(tx_ * 65536);
    const int w = src.w, h = src.h, pitch = src.pitch;
    auto edge = [&](int64_t s, int64_t t) {  // a point whose four pixels are not all in the source
        const int i = static_cast<int>(s >> 16), j = static_cast<int>(t >> 16);
        const uint32_t fx = static_cast<uint32_t>(s >> 8) & 255u, fy = static_cast<uint32_t>(t >> 8) & 255u;
        // A tap outside keeps its nearest pixel's colour with no alpha.
        auto tap = [&](int ti, int tj) {
            uint32_t c = src.px[static_cast<size_t>(std::clamp(tj, 0, h - 1)) * pitch + std::clamp(ti, 0, w - 1)];
            return ti < 0 || tj < 0 || ti >= w || tj >= h ? c & 0xFFFFFFu : c;
        };
        uint32_t c00 = tap(i, j), c01 = tap(i + 1, j), c10 = tap(i, j + 1), c11 = tap(i + 1, j + 1);
        if (!((c00 | c01 | c10 | c11) >> 24)) return 0u;
        return Mix(Mix(c00, c01, fx), Mix(c10, c11, fx), fy);
    };
    for (int y = 0; y < box.h; ++y) {
        const int sy = box.y - oy_ + y;
        const int64_t rowS = std::llround((s0_ + sy * sy_) * 65536), rowT = std::llround((t0_ + sy * ty_) * 65536);
        uint32_t* o = out + static_cast<size_t>(y) * outPitch;
        const int64_t s0 = rowS + ds * (box.x - ox_), t0 = rowT + dt * (box.x - ox_);
        // Along the row: nothing, then the source's edge, its inside, its edge again, nothing.
        int a0, a1, b0, b1, c0, c1, d0, d1;
        Columns(s0, ds, -1, w - 1, box.w, a0, a1);
        Columns(t0, dt, -1, h - 1, box.w, b0, b1);
        const int reach0 = std::max(a0, b0), reach1 = std::max(reach0, std::min(a1, b1));
        Columns(s0, ds, 0, w - 2, box.w, c0, c1);
        Columns(t0, dt, 0, h - 2, box.w, d0, d1);
        const int in0 = std::clamp(std::max(c0, d0), reach0, reach1);
        const int in1 = std::clamp(std::min(c1, d1), in0, reach1);
        std::fill(o, o + reach0, 0u);
        for (int x = reach0; x < in0; ++x) o[x] = edge(s0 + ds * x, t0 + dt * x);
        int64_t s = s0 + ds * in0, t = t0 + dt * in0;
        int x = in0;
#if defined(__SSE2__)
        if (in1 - x >= 4) {
            // The weights are bits 8..15 of the points, which their low 32 bits hold.
            auto low = [](int64_t v) { return static_cast<int>(static_cast<uint32_t>(v)); };
            const __m128i byte = _mm_set1_epi32(255);
            __m128i sv = _mm_set_epi32(low(s + 3 * ds), low(s + 2 * ds), low(s + ds), low(s));
            __m128i tv = _mm_set_epi32(low(t + 3 * dt), low(t + 2 * dt), low(t + dt), low(t));
            const __m128i ds4 = _mm_set1_epi32(low(4 * ds)), dt4 = _mm_set1_epi32(low(4 * dt));
            for (; x + 4 <= in1; x += 4) {
                const uint32_t* p[4];
                for (int k = 0; k < 4; ++k, s += ds, t += dt)
                    p[k] = src.px + static_cast<size_t>(t >> 16) * pitch + static_cast<int>(s >> 16);
                const __m128i fx = _mm_and_si128(_mm_srli_epi32(sv, 8), byte), fy = _mm_and_si128(_mm_srli_epi32(tv, 8), byte);
                _mm_storeu_si128(reinterpret_cast<__m128i*>(o + x), Bilinear4(p, pitch, fx, fy));
                sv = _mm_add_epi32(sv, ds4);
                tv = _mm_add_epi32(tv, dt4);
            }
        }
#endif
        for (; x < in1; ++x, s += ds, t += dt) {
            const uint32_t* p = src.px + static_cast<size_t>(t >> 16) * pitch + static_cast<int>(s >> 16);
            const uint32_t c00 = p[0], c01 = p[1], c10 = p[pitch], c11 = p[pitch + 1];
            // Flat colour and clear space (most of a cartoon's pixels) need no mixing.
            if (c00 == c01 && c00 == c10 && c00 == c11)
                o[x] = c00;
            else if (!((c00 | c01 | c10 | c11) >> 24))
                o[x] = 0;
            else
                o[x] = Bilinear(p, pitch, static_cast<uint32_t>(s >> 8) & 255u, static_cast<uint32_t>(t >> 8) & 255u);
        }
        for (int x = in1; x < reach1; ++x) o[x] = edge(s0 + ds * x, t0 + dt * x);
        std::fill(o + reach1, o + box.w, 0u);
    }
}

}  // namespace tt
