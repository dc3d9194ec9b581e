/*
 * Copies, blends and tints rectangles of 32-bit pixels with alpha in the top byte, row by row from
 * a source to a destination. Where SSE2 is there, four pixels go at a time and the scalar helpers
 * finish the rest of the row, so both paths must give the same bytes or the right edge would show
 * a seam. Blending divides by 256 through a shift, while tinting divides by 255 exactly, so the
 * two do not give equal results for the same pixels.
 */
#include "backends/sdl/Blit.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tt {
namespace {

// Clear and opaque pixels leave early because the shift by 8 loses a little: at alpha 255 a
// channel of 255 would come out as 254. In between the loss stays, so white over white at alpha
// 128 gives 127 + 126 = 253.
inline uint32_t BlendPixel(uint32_t s, uint32_t d) {
    const uint32_t a = s >> 24;
    if (a == 0) return d;
    if (a == 255) return s;
    const uint32_t na = 255 - a;
    uint32_t out = 0;
    for (int shift = 0; shift < 24; shift += 8)
        out |= ((((s >> shift) & 255) * a >> 8) + (((d >> shift) & 255) * na >> 8)) << shift;
    // The source alpha is weighted by 255 and not by itself, so alpha 128 adds 127 to the result
    // and not 64.
    return out | ((((s >> 24) * 255 >> 8) + ((d >> 24) * na >> 8)) << 24);
}

inline uint32_t Div255(uint32_t x) { return x / 255; }

// Multiplies the source by the tint first, then blends with the tinted alpha. mod is in the order
// b, g, r, a to match the byte shifts.
inline uint32_t TintPixel(uint32_t s, uint32_t d, const uint32_t mod[4], bool blend, bool dstAlpha) {
    uint32_t c[4], o[4];
    for (int i = 0; i < 4; ++i) c[i] = Div255(((s >> (8 * i)) & 255) * mod[i]);  // b, g, r, a
    if (blend) {
        const uint32_t sa = c[3];
        // The two products are divided separately and both round down. One division of their sum
        // could differ by one from the SSE2 path.
        for (int i = 0; i < 3; ++i) o[i] = Div255(c[i] * sa) + Div255((255 - sa) * ((d >> (8 * i)) & 255));
        o[3] = sa + Div255((255 - sa) * (d >> 24));
    } else {
        for (int i = 0; i < 4; ++i) o[i] = c[i];
    }
    return (dstAlpha ? o[3] << 24 : 0) | o[2] << 16 | o[1] << 8 | o[0];
}

#if defined(__SSE2__)
// x / 255 for 16-bit lanes up to 255 * 255, exactly.
inline __m128i Div255(__m128i x) {
    // For 65025 this is (65025 + 1 + 254) >> 8 = 65280 >> 8 = 255. The sum still fits an unsigned
    // 16-bit lane.
    return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(x, _mm_set1_epi16(1)), _mm_srli_epi16(x, 8)), 8);
}
#endif

}  // namespace

void TintArgb(const uint32_t* src, int srcPitch, uint32_t* dst, int dstPitch, int w, int h, uint32_t r, uint32_t g,
              uint32_t b, uint32_t a, bool blend, bool dstAlpha) {
    // Pitches count pixels, not bytes, because they are added to uint32_t pointers. Tint values
    // must lie in 0 to 255, or the 16-bit products below overflow.
    const uint32_t mod[4] = {b, g, r, a};
    for (int y = 0; y < h; ++y, src += srcPitch, dst += dstPitch) {
        int x = 0;
#if defined(__SSE2__)
        const __m128i zero = _mm_setzero_si128(), low = _mm_set1_epi16(255);
        // The arguments run from the highest lane down, so from the lowest lane up they read b, g,
        // r, a, as the unpacked pixels do.
        const __m128i tint = _mm_set_epi16(static_cast<short>(a), static_cast<short>(r), static_cast<short>(g),
                                           static_cast<short>(b), static_cast<short>(a), static_cast<short>(r),
                                           static_cast<short>(g), static_cast<short>(b));
        const __m128i alphaLane = _mm_set_epi16(255, 0, 0, 0, 255, 0, 0, 0);
        const __m128i keep = _mm_set1_epi32(dstAlpha ? -1 : 0x00FFFFFF);
        auto half = [&](__m128i sv, __m128i dv) {
            __m128i c = Div255(_mm_mullo_epi16(sv, tint));
            if (!blend) return c;
            // Each pixel's alpha across its four lanes; its own lane multiplies by 255 (kept).
            __m128i sa = _mm_shufflehi_epi16(_mm_shufflelo_epi16(c, 0xFF), 0xFF);
            __m128i pre = Div255(_mm_mullo_epi16(c, _mm_or_si128(sa, alphaLane)));
            // For values from 0 to 255, the exclusive or with 255 is the same as 255 minus the
            // value.
            return _mm_add_epi16(pre, Div255(_mm_mullo_epi16(_mm_xor_si128(sa, low), dv)));
        };
        const __m128i opaqueAlpha = _mm_set1_epi32(static_cast<int>(0xFF000000u));
        for (; x + 4 <= w; x += 4) {
            const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + x));
            auto* out = reinterpret_cast<__m128i*>(dst + x);
            if (blend) {
                // Shortcuts with the same bytes: four clear pixels leave the destination (its top
                // byte cleared on XRGB8888); four opaque ones, unfaded, are the tinted source.
                const __m128i sa = _mm_and_si128(s, opaqueAlpha);
                const int clear = _mm_movemask_epi8(_mm_cmpeq_epi32(sa, zero));
                if (clear == 0xFFFF) {
                    if (!dstAlpha) _mm_storeu_si128(out, _mm_and_si128(_mm_loadu_si128(out), keep));
                    continue;
                }
                // The tint alpha must be 255 too, since a faded opaque pixel has to be blended.
                if (a == 255 && _mm_movemask_epi8(_mm_cmpeq_epi32(sa, opaqueAlpha)) == 0xFFFF) {
                    __m128i lo = Div255(_mm_mullo_epi16(_mm_unpacklo_epi8(s, zero), tint));
                    __m128i hi = Div255(_mm_mullo_epi16(_mm_unpackhi_epi8(s, zero), tint));
                    _mm_storeu_si128(out, _mm_and_si128(_mm_packus_epi16(lo, hi), keep));
                    continue;
                }
            }
            // Without blending the destination is not read.
            const __m128i d = blend ? _mm_loadu_si128(out) : zero;
            __m128i lo = half(_mm_unpacklo_epi8(s, zero), _mm_unpacklo_epi8(d, zero));
            __m128i hi = half(_mm_unpackhi_epi8(s, zero), _mm_unpackhi_epi8(d, zero));
            _mm_storeu_si128(out, _mm_and_si128(_mm_packus_epi16(lo, hi), keep));
        }
#endif
        // Takes the last w % 4 pixels: of 10, eight are done above and two here. Without SSE2 it
        // does the whole row.
        for (; x < w; ++x) dst[x] = TintPixel(src[x], dst[x], mod, blend, dstAlpha);
    }
}

void BlendArgb(const uint32_t* src, int srcPitch, uint32_t* dst, int dstPitch, int w, int h) {
    for (int y = 0; y < h; ++y, src += srcPitch, dst += dstPitch) {
        int x = 0;
#if defined(__SSE2__)
        const __m128i zero = _mm_setzero_si128(), full = _mm_set1_epi32(255);
        const __m128i low = _mm_set1_epi16(255);                              // 255 in every lane
        const __m128i alphaLane = _mm_set_epi16(255, 0, 0, 0, 255, 0, 0, 0);  // the alpha byte's lanes
        for (; x + 4 <= w; x += 4) {
            const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + x));
            const __m128i a = _mm_srli_epi32(s, 24);
            const __m128i clear = _mm_cmpeq_epi32(a, zero), opaque = _mm_cmpeq_epi32(a, full);
            if (_mm_movemask_epi8(clear) == 0xFFFF) continue;
            auto* out = reinterpret_cast<__m128i*>(dst + x);
            if (_mm_movemask_epi8(opaque) == 0xFFFF) {
                _mm_storeu_si128(out, s);
                continue;
            }
            const __m128i d = _mm_loadu_si128(out);
            const __m128i a2 = _mm_or_si128(a, _mm_slli_epi32(a, 16));  // a in both 16-bit halves
            // Doubling the 32-bit lanes spreads a pixel's alpha over its four 16-bit channels, two
            // pixels per register.
            const __m128i alo = _mm_unpacklo_epi32(a2, a2), ahi = _mm_unpackhi_epi32(a2, a2);
            auto mix = [&](__m128i sv, __m128i dv, __m128i av) {
                const __m128i sm = _mm_srli_epi16(_mm_mullo_epi16(sv, _mm_or_si128(av, alphaLane)), 8);
                const __m128i dm = _mm_srli_epi16(_mm_mullo_epi16(dv, _mm_xor_si128(av, low)), 8);
                return _mm_add_epi16(sm, dm);
            };
            const __m128i lo = mix(_mm_unpacklo_epi8(s, zero), _mm_unpacklo_epi8(d, zero), alo);
            const __m128i hi = mix(_mm_unpackhi_epi8(s, zero), _mm_unpackhi_epi8(d, zero), ahi);
            __m128i r = _mm_packus_epi16(lo, hi);
            // Groups can mix kinds of pixel. The formula would turn an opaque 255 into 254, so
            // opaque pixels are put back from the source and clear ones from the destination, as
            // BlendPixel does.
            r = _mm_or_si128(_mm_and_si128(opaque, s), _mm_andnot_si128(opaque, r));
            r = _mm_or_si128(_mm_and_si128(clear, d), _mm_andnot_si128(clear, r));
            _mm_storeu_si128(out, r);
        }
#endif
        for (; x < w; ++x) dst[x] = BlendPixel(src[x], dst[x]);
    }
}

void CopyArgb(const uint32_t* src, int srcPitch, uint32_t* dst, int dstPitch, int w, int h, bool dstAlpha) {
    for (int y = 0; y < h; ++y, src += srcPitch, dst += dstPitch) {
        if (dstAlpha) {
            // memcpy requires that the two rows do not overlap and that w is not negative.
            std::memcpy(dst, src, static_cast<size_t>(w) * 4);
            continue;
        }
        int x = 0;
#if defined(__SSE2__)
        // Clears the top byte, which holds no alpha when dstAlpha is false.
        const __m128i colour = _mm_set1_epi32(0x00FFFFFF);
        for (; x + 4 <= w; x += 4)
            _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + x),
                             _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(src + x)), colour));
#endif
        for (; x < w; ++x) dst[x] = src[x] & 0x00FFFFFFu;
    }
}

}  // namespace tt
