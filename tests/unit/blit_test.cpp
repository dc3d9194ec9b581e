// The software renderer's own straight copies (BlendArgb, CopyArgb, TintArgb) against SDL's software
// renderer drawing the same texture onto the same surface: every alpha, source and destination
// byte value, onto both surface formats a window or an off-screen canvas has, in rows whose
// width is no multiple of the four pixels done at once.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstring>
#include <vector>

#include "backends/sdl/Blit.h"

namespace tt {
namespace {

// Draws src (w x h, ARGB8888) over dst with SDL's software renderer on a surface of `format`.
struct Tint {
    Uint8 r = 255, g = 255, b = 255, a = 255;
};

std::vector<uint32_t> SdlDraws(const std::vector<uint32_t>& src, std::vector<uint32_t> dst, int w, int h,
                               Uint32 format, SDL_BlendMode mode, Tint tint = {}) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, format);
    SDL_Renderer* r = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
    SDL_Texture* t = r ? SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, w, h) : nullptr;
    EXPECT_TRUE(t) << SDL_GetError();
    if (t) {
        for (int y = 0; y < h; ++y)
            std::memcpy(static_cast<uint8_t*>(surface->pixels) + static_cast<size_t>(y) * surface->pitch,
                        dst.data() + static_cast<size_t>(y) * w, static_cast<size_t>(w) * 4);
        SDL_UpdateTexture(t, nullptr, src.data(), w * 4);
        SDL_SetTextureBlendMode(t, mode);
        SDL_SetTextureColorMod(t, tint.r, tint.g, tint.b);
        SDL_SetTextureAlphaMod(t, tint.a);
        SDL_RenderCopy(r, t, nullptr, nullptr);
        SDL_RenderFlush(r);
        for (int y = 0; y < h; ++y)
            std::memcpy(dst.data() + static_cast<size_t>(y) * w,
                        static_cast<uint8_t*>(surface->pixels) + static_cast<size_t>(y) * surface->pitch,
                        static_cast<size_t>(w) * 4);
    }
    if (t) SDL_DestroyTexture(t);
    if (r) SDL_DestroyRenderer(r);
    if (surface) SDL_FreeSurface(surface);
    return dst;
}

void ExpectSame(const std::vector<uint32_t>& want, const std::vector<uint32_t>& got, const std::vector<uint32_t>& src,
                const char* what) {
    ASSERT_EQ(want.size(), got.size());
    for (size_t i = 0; i < want.size(); ++i)
        ASSERT_EQ(got[i], want[i]) << what << ": pixel " << i << " source " << std::hex << src[i];
}

// Calls f(src, dst, w, h) over pictures in which pixel i stands for alpha i >> 16, source
// colour i >> 8 and destination colour i (red; the other channels and the destination's alpha
// take other values of the same bytes): every combination, a million pixels at a time.
template <class F> void EveryValue(F&& f) {
    constexpr int w = 1021, h = 1024;
    constexpr uint32_t total = 1u << 24;
    for (uint32_t start = 0; start < total; start += w * h) {
        std::vector<uint32_t> src(static_cast<size_t>(w) * h), dst(src.size());
        for (size_t k = 0; k < src.size(); ++k) {
            uint32_t i = (start + static_cast<uint32_t>(k)) % total;
            uint32_t a = i >> 16, s = (i >> 8) & 255, d = i & 255;
            src[k] = a << 24 | s << 16 | (255 - s) << 8 | (s ^ 0x5A);
            dst[k] = d << 24 | d << 16 | (d ^ 0xA5) << 8 | (255 - d);
        }
        f(src, dst, w, h);
        if (testing::Test::HasFatalFailure()) return;
    }
}

constexpr Uint32 kFormats[] = {SDL_PIXELFORMAT_RGB888, SDL_PIXELFORMAT_ARGB8888};

TEST(Blit, BlendingGivesSdlsBytesForEveryAlphaSourceAndDestination) {
    for (Uint32 format : kFormats)
        EveryValue([&](const std::vector<uint32_t>& src, std::vector<uint32_t>& dst, int w, int h) {
            std::vector<uint32_t> want = SdlDraws(src, dst, w, h, format, SDL_BLENDMODE_BLEND);
            BlendArgb(src.data(), w, dst.data(), w, w, h);
            ExpectSame(want, dst, src, format == SDL_PIXELFORMAT_RGB888 ? "blend onto RGB888" : "blend onto ARGB8888");
        });
}

TEST(Blit, TintedAndFadedCopiesGiveSdlsBytesForEveryAlphaSourceAndDestination) {
    // A card's colour, a fade alone, and both.
    for (Tint tint : {Tint{56, 198, 244, 255}, Tint{255, 255, 255, 128}, Tint{124, 0, 255, 77}})
        for (Uint32 format : kFormats)
            EveryValue([&](const std::vector<uint32_t>& src, std::vector<uint32_t>& dst, int w, int h) {
                std::vector<uint32_t> want = SdlDraws(src, dst, w, h, format, SDL_BLENDMODE_BLEND, tint);
                TintArgb(src.data(), w, dst.data(), w, w, h, tint.r, tint.g, tint.b, tint.a, true,
                         format == SDL_PIXELFORMAT_ARGB8888);
                ExpectSame(want, dst, src, "tinted blend");
            });
}

TEST(Blit, CopiesPlainAndTintedGiveSdlsBytes) {
    constexpr int w = 257, h = 255;
    std::vector<uint32_t> src(static_cast<size_t>(w) * h), dst(src.size());
    uint32_t seed = 12345;
    for (size_t k = 0; k < src.size(); ++k) {
        seed = seed * 1664525u + 1013904223u;
        src[k] = seed;
        dst[k] = ~seed;
    }
    for (Uint32 format : kFormats) {
        std::vector<uint32_t> want = SdlDraws(src, dst, w, h, format, SDL_BLENDMODE_NONE), got = dst;
        CopyArgb(src.data(), w, got.data(), w, w, h, format == SDL_PIXELFORMAT_ARGB8888);
        ExpectSame(want, got, src, "copy");
        const Tint tint{56, 198, 244, 255};
        want = SdlDraws(src, dst, w, h, format, SDL_BLENDMODE_NONE, tint), got = dst;
        TintArgb(src.data(), w, got.data(), w, w, h, tint.r, tint.g, tint.b, 255, false, format == SDL_PIXELFORMAT_ARGB8888);
        ExpectSame(want, got, src, "tinted copy");
    }
}

}  // namespace
}  // namespace tt
