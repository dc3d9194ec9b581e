// Sprite masks and scrolling pictures on an accelerated renderer (when the display offers one):
// the same list shows the same parts as on the software renderer.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "backends/sdl/SdlRenderer.h"
#include "engine/render/Sprite.h"

namespace tt {
namespace {

Sprite Parse(const char* json) {
    std::string err;
    auto s = ParseSprite(ParseJson(json), "test", &err);
    EXPECT_TRUE(s) << err;
    return s ? *s : Sprite{};
}

DrawItem Item(const Sprite* s, Rect dst, Color tint) {
    DrawItem it;
    it.sprite = s;
    it.dst = dst;
    it.tint = tint;
    it.pivot = {dst.w / 2, dst.h / 2};
    return it;
}

TEST(AcceleratedRenderer, MasksAndScrollingShowTheSamePartsAsInSoftware) {
#ifdef __SANITIZE_ADDRESS__
    // The GL driver is loaded and unloaded at run time; what it keeps shows as leaks from an
    // unknown module, which no suppression can name.
    GTEST_SKIP() << "not under AddressSanitizer";
#endif
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) GTEST_SKIP() << "needs a display; ctest runs this under xvfb-run";
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    SDL_Window* window = SDL_CreateWindow("masks", 0, 0, 200, 100, SDL_WINDOW_HIDDEN);
    ASSERT_TRUE(window) << SDL_GetError();
    SDL_Renderer* accelerated = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED);
    if (!accelerated) {
        SDL_DestroyWindow(window);
        GTEST_SKIP() << "no accelerated renderer here: " << SDL_GetError();
    }
    SDL_RendererInfo info;
    SDL_GetRendererInfo(accelerated, &info);
    std::printf("accelerated renderer: %s\n", info.name);
    Sprite box = Parse(R"({"shape": "rect", "size": [10, 10]})");
    Sprite half = Parse(R"({"shape": "polygon", "size": [100, 20], "points": [[0, 0], [50, 0], [50, 20], [0, 20]]})");
    DrawList l;
    l.width = 200;
    l.height = 100;
    l.items = {Item(&box, {0, 0, 100, 50}, {0, 0, 1, 1}), Item(&box, {100, 0, 100, 50}, {1, 0, 0, 1}),
               Item(&half, {0, 60, 100, 20}, {0, 1, 0, 1})};
    l.items[0].mask = MaskMode::Inside;
    l.items[0].maskSet = 0;
    l.items[1].mask = MaskMode::Outside;
    l.items[1].maskSet = 0;
    l.items[2].uvOffset = {0.5f, 0};
    l.masks = {Item(&box, {0, 0, 150, 25}, {1, 1, 1, 1})};
    l.maskSets = {{0}};
    std::vector<uint32_t> px(200 * 100);
    {
        SdlRenderer drawer(accelerated);
        drawer.Draw(l);
        ASSERT_EQ(SDL_RenderReadPixels(accelerated, nullptr, SDL_PIXELFORMAT_ARGB8888, px.data(), 200 * 4), 0)
            << SDL_GetError();
    }
    OffscreenCanvas soft(200, 100);
    soft.Draw(l);
    // Inside the mask: blue shown, red hidden; below it the other way round; the scrolled
    // picture's half has moved to the right.
    for (auto [x, y] : {std::pair{20, 10}, {80, 40}, {120, 10}, {170, 10}, {120, 40}, {20, 70}, {80, 70}}) {
        uint32_t a = px[static_cast<size_t>(y) * 200 + x] | 0xFF000000u, s = soft.pixel(x, y);
        EXPECT_EQ(a, s) << x << "," << y;
    }
    EXPECT_EQ(soft.pixel(20, 10), 0xFF0000FFu);
    EXPECT_EQ(soft.pixel(120, 10), 0xFF000000u);
    EXPECT_EQ(soft.pixel(170, 10), 0xFFFF0000u);
    EXPECT_EQ(soft.pixel(80, 70), 0xFF00FF00u);
    SDL_DestroyRenderer(accelerated);
    SDL_DestroyWindow(window);
}

}  // namespace
}  // namespace tt
