// Software drawing speed: a busy frame of cached vector sprites, the same frame drawn as changes
// only, the texture cache, and the one-off costs (rasterizing a sprite, saving a screenshot).
#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>

#include "backends/sdl/Blit.h"
#include "backends/sdl/SdlRenderer.h"
#include "engine/core/Value.h"
#include "engine/render/DrawList.h"
#include "engine/render/Raster.h"
#include "engine/render/Resample.h"
#include "engine/render/Sprite.h"

namespace {

tt::Sprite Parse(const std::string& json) {
    std::string err;
    auto s = tt::ParseSprite(tt::ParseJson(json), "bench", &err);
    if (!s) std::abort();
    return *s;
}

const char* kColours[] = {"#FF5A5F", "#FFB400", "#8A5CFF", "#3CC8A0", "#4DA3FF", "#FF7EB6", "#7ED957", "#FFE14D"};

struct Scene {
    tt::Sprite background = Parse(R"({"shape": "rect", "size": [64, 64], "fill": "#7FD8FF", "gradient": "#C9F2FF"})");
    std::vector<tt::Sprite> cards;
    tt::DrawList list;

    // Sprites 40 to maxSide pixels wide (220: the 300 cards cover the screen about 3.7 times).
    explicit Scene(float turnedShare, float maxSide = 220) {
        for (const char* c : kColours)
            cards.push_back(Parse(std::string(R"({"shape": "roundrect", "size": [200, 140], "radius": 32, "fill": ")") +
                                  c + R"(", "outline": "#FFFFFF", "outlineWidth": 8})"));
        list.width = 1280;
        list.height = 800;
        tt::DrawItem bg;
        bg.sprite = &background;
        bg.dst = {0, 0, 1280, 800};
        list.items.push_back(bg);
        uint32_t seed = 12345;
        auto rnd = [&](float lo, float hi) {
            seed = seed * 1664525u + 1013904223u;
            return lo + (hi - lo) * static_cast<float>(seed >> 8) / 16777216.f;
        };
        for (int i = 0; i < 300; ++i) {
            tt::DrawItem it;
            it.sprite = &cards[i % cards.size()];
            float w = rnd(40, maxSide), h = w * rnd(0.6f, 0.9f);
            it.dst = {rnd(-20, 1280 - w + 20), rnd(-20, 800 - h + 20), w, h};
            it.pivot = {w / 2, h / 2};
            if (rnd(0, 1) < turnedShare) it.angle = rnd(-20, 20);
            list.items.push_back(it);
        }
    }
};

void BM_Frame300Sprites(benchmark::State& state) {
    Scene scene(state.range(0) / 100.f, static_cast<float>(state.range(1)));
    tt::OffscreenCanvas canvas(1280, 800);
    canvas.Draw(scene.list);  // rasterize once, as the first frame of a scene does
    for (auto _ : state) {
        canvas.Draw(scene.list);
        benchmark::DoNotOptimize(canvas.pixels());
    }
    state.counters["rasters"] = canvas.drawer().stats().spriteRasters;
}
// Arguments: percent of the sprites drawn turned, widest sprite in pixels.
BENCHMARK(BM_Frame300Sprites)->Args({0, 220})->Args({10, 220})->Args({0, 140})->Unit(benchmark::kMillisecond);

// The same frame with some sprites pulsing and turning, so each of them is rasterized anew
// every frame (a fresh size and angle each time).
void BM_Frame300SpritesAnimated(benchmark::State& state) {
    Scene scene(0);
    tt::OffscreenCanvas canvas(1280, 800);
    canvas.Draw(scene.list);
    int animated = static_cast<int>(state.range(0));
    std::vector<tt::DrawItem> rest(scene.list.items.begin() + 1, scene.list.items.begin() + 1 + animated);
    int frame = 0;
    for (auto _ : state) {
        ++frame;
        for (int i = 0; i < animated; ++i) {
            tt::DrawItem& it = scene.list.items[1 + i];
            float s = 1 + 0.1f * std::sin(frame * 0.2f + i);
            it.dst.w = rest[i].dst.w * s;
            it.dst.h = rest[i].dst.h * s;
            it.angle = static_cast<float>((frame * 3 + i * 10) % 360);
        }
        canvas.Draw(scene.list);
        benchmark::DoNotOptimize(canvas.pixels());
    }
}
BENCHMARK(BM_Frame300SpritesAnimated)->Arg(10)->Unit(benchmark::kMillisecond);

// The window's way: only what changed since the last frame is drawn. A few sprites breathing
// (a new size every frame) on the busy frame, drawn as changes, against the full frame above;
// with a second argument of 1 the background reaches 100 pixels past every edge (so after 30
// frames it keeps only the screen's part of its raster).
void BM_FrameChangesOnly(benchmark::State& state) {
    Scene scene(0);
    if (state.range(1)) scene.list.items[0].dst = {-100, -100, 1480, 1000};
    tt::OffscreenCanvas canvas(1280, 800);
    canvas.drawer().DrawChanges(scene.list);
    int animated = static_cast<int>(state.range(0));
    std::vector<tt::DrawItem> rest(scene.list.items.end() - animated, scene.list.items.end());
    int frame = 0;
    long area = 0;
    for (auto _ : state) {
        ++frame;
        for (int i = 0; i < animated; ++i) {
            tt::DrawItem& it = scene.list.items[scene.list.items.size() - animated + i];
            float s = 1 + 0.05f * std::sin(frame * 0.1f + i);  // a loop of about 60 frames
            it.dst.w = rest[i].dst.w * s;
            it.dst.h = rest[i].dst.h / s;
        }
        for (const SDL_Rect& r : canvas.drawer().DrawChanges(scene.list)) area += static_cast<long>(r.w) * r.h;
        benchmark::DoNotOptimize(canvas.pixels());
    }
    state.counters["screen_share"] = static_cast<double>(area) / (1280.0 * 800.0) / static_cast<double>(frame);
    state.counters["texture_MB"] = static_cast<double>(canvas.drawer().stats().cachedBytes) / 1e6;
}
BENCHMARK(BM_FrameChangesOnly)->Args({0, 0})->Args({1, 0})->Args({5, 0})->Args({5, 1})->Unit(benchmark::kMillisecond);

// The texture cache: a frame of 40 sprites all found in the cache (hit); one sprite at a size
// never drawn before (miss: rasterize and upload); and, with no room beyond the frame's own
// texture, three sizes taking turns, so that each draw evicts the last and rasterizes again.
void BM_TextureCache(benchmark::State& state) {
    enum { Hit, Miss, Evict };
    int mode = static_cast<int>(state.range(0));
    tt::Sprite buddy = Parse(R"({"shape": "circle", "size": [160, 160], "fill": "#3CC8A0", "outline": "#FFFFFF",
        "outlineWidth": 8, "eyes": true, "smile": true})");
    int side = mode == Hit ? 1280 : 400;  // a single sprite on a small canvas: the clear costs little
    tt::OffscreenCanvas canvas(side, mode == Hit ? 800 : 400);
    tt::DrawList list;
    list.width = canvas.width();
    list.height = canvas.height();
    tt::DrawItem it;
    it.sprite = &buddy;
    it.dst = {100, 100, 160, 160};
    if (mode == Hit)
        for (int i = 0; i < 40; ++i) {
            it.dst.x = static_cast<float>(i % 8) * 160;
            it.dst.y = static_cast<float>(i / 8) * 160;
            list.items.push_back(it);
        }
    else
        list.items.push_back(it);
    if (mode != Hit) canvas.drawer().setCacheBudget(1);  // a miss also lets the last one go
    canvas.Draw(list);
    int frame = 0;
    for (auto _ : state) {
        ++frame;
        if (mode == Miss) list.items[0].dst.w = static_cast<float>(100 + frame % 200);
        if (mode == Evict) list.items[0].dst.w = static_cast<float>(150 + frame % 3);
        canvas.Draw(list);
        benchmark::DoNotOptimize(canvas.pixels());
    }
    state.SetLabel(mode == Hit ? "hit (40 sprites)" : mode == Miss ? "miss" : "eviction");
    state.counters["rasters_per_frame"] = static_cast<double>(canvas.drawer().stats().spriteRasters - 1) / frame;
}
BENCHMARK(BM_TextureCache)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

void BM_FirstFrame300Sprites(benchmark::State& state) {
    Scene scene(0);
    for (auto _ : state) {
        tt::OffscreenCanvas canvas(1280, 800);
        canvas.Draw(scene.list);
        benchmark::DoNotOptimize(canvas.pixels());
    }
}
BENCHMARK(BM_FirstFrame300Sprites)->Unit(benchmark::kMillisecond);

// Rasterizing one sprite into memory (textures add an allocation; see the first-frame case).
void BM_RasterizeCard(benchmark::State& state) {
    tt::Sprite card = Parse(R"({"shape": "roundrect", "size": [300, 200], "radius": 40, "fill": "#FF5A5F",
        "gradient": "#FF3B6B", "outline": "#FFFFFF", "outlineWidth": 8, "label": "Piano", "labelSize": 48})");
    std::vector<uint32_t> pixels(300 * 200);
    for (auto _ : state) {
        tt::RasterizeArgb(card, 300, 200, 0, false, false, pixels.data(), 300 * 4);
        benchmark::DoNotOptimize(pixels.data());
    }
}
BENCHMARK(BM_RasterizeCard)->Unit(benchmark::kMicrosecond);

void BM_RasterizeCharacter(benchmark::State& state) {
    tt::Sprite buddy = Parse(R"({"shape": "circle", "size": [260, 260], "fill": "#3CC8A0", "outline": "#FFFFFF",
        "outlineWidth": 10, "eyes": true, "smile": true})");
    std::vector<uint32_t> pixels(260 * 260);
    for (auto _ : state) {
        tt::RasterizeArgb(buddy, 260, 260, 0, false, false, pixels.data(), 260 * 4);
        benchmark::DoNotOptimize(pixels.data());
    }
}
BENCHMARK(BM_RasterizeCharacter)->Unit(benchmark::kMicrosecond);

void BM_SaveScreenshot(benchmark::State& state) {
    Scene scene(0);
    tt::OffscreenCanvas canvas(1280, 800);
    canvas.Draw(scene.list);
    std::string path = (std::filesystem::temp_directory_path() / "tt-bench-shot.png").string();
    for (auto _ : state) benchmark::DoNotOptimize(canvas.SavePng(path));
    std::filesystem::remove(path);
}
BENCHMARK(BM_SaveScreenshot)->Unit(benchmark::kMillisecond);

}  // namespace

namespace {

// The software renderer's turned sprites: one 200 x 140 card raster turned 10 degrees and drawn
// 3 % bigger (a sway and a breath), resampled whole, and only a 64 x 64 corner of it (a changed
// rectangle cutting it); flat colour (most pixels take their colour unmixed), and shaded (a
// gradient: every pixel mixed, four at a time).
void BM_ResampleTurned(benchmark::State& state) {
    tt::Sprite card = Parse(std::string(R"({"shape": "roundrect", "size": [200, 140], "radius": 32, "fill": "#FF5A5F",)") +
                            (state.range(1) ? R"("gradient": "#3B6BFF",)" : "") + R"("outline": "#FFFFFF", "outlineWidth": 8})");
    const int w = 200, h = 140;
    std::vector<uint32_t> raster(static_cast<size_t>(w) * h);
    tt::RasterizeArgb(card, w, h, 0, false, false, raster.data(), w * 4);
    tt::AffineMap map(w, h, {100, 100, 206, 144}, {103, 72}, 10, false, false);
    tt::PixelBox box = map.Covers({0, 0, w, h});
    if (state.range(0)) box = {box.x, box.y, 64, 64};
    std::vector<uint32_t> out(static_cast<size_t>(box.w) * box.h);
    for (auto _ : state) {
        map.Resample({raster.data(), w, h, w}, box, out.data(), box.w);
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["pixels"] = box.w * box.h;
    state.counters["ns_per_pixel"] = benchmark::Counter(static_cast<double>(box.w) * box.h,
                                                        benchmark::Counter::kIsIterationInvariantRate |
                                                            benchmark::Counter::kInvert);
    state.SetLabel(std::string(state.range(0) ? "a corner" : "whole") + (state.range(1) ? ", shaded" : ", flat"));
}
BENCHMARK(BM_ResampleTurned)->Args({0, 0})->Args({1, 0})->Args({0, 1})->Unit(benchmark::kMicrosecond);

}  // namespace

namespace {

// A straight copy of a 300 x 200 card (opaque middle, blended rim, clear corners) onto a window
// sized XRGB8888 surface: SDL's software blitter (through its renderer, as before) and ours
// (Blit.h, the same bytes), plain and tinted.
void BM_CopyCard(benchmark::State& state) {
    const bool own = state.range(0) != 0, tinted = state.range(1) != 0;
    tt::Sprite card = Parse(R"({"shape": "roundrect", "size": [300, 200], "radius": 40, "fill": "#FF5A5F",
        "outline": "#FFFFFF", "outlineWidth": 8})");
    const int w = 300, h = 200;
    std::vector<uint32_t> raster(static_cast<size_t>(w) * h);
    tt::RasterizeArgb(card, w, h, 0, false, false, raster.data(), w * 4);
    SDL_Surface* screen = SDL_CreateRGBSurfaceWithFormat(0, 1280, 800, 32, SDL_PIXELFORMAT_RGB888);
    SDL_Renderer* r = SDL_CreateSoftwareRenderer(screen);
    SDL_Texture* tex = SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, w, h);
    SDL_UpdateTexture(tex, nullptr, raster.data(), w * 4);
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    const Uint8 tint[3] = {56, 198, 244};
    if (tinted) SDL_SetTextureColorMod(tex, tint[0], tint[1], tint[2]);
    SDL_Rect to{500, 300, w, h};
    auto* out = static_cast<uint32_t*>(screen->pixels) + 300 * (screen->pitch / 4) + 500;
    for (auto _ : state) {
        if (!own) {
            SDL_RenderCopy(r, tex, nullptr, &to);
            SDL_RenderFlush(r);
        } else if (tinted) {
            tt::TintArgb(raster.data(), w, out, screen->pitch / 4, w, h, tint[0], tint[1], tint[2], 255, true, false);
        } else {
            tt::BlendArgb(raster.data(), w, out, screen->pitch / 4, w, h);
        }
        benchmark::DoNotOptimize(screen->pixels);
    }
    state.counters["ns_per_pixel"] = benchmark::Counter(static_cast<double>(w) * h,
                                                        benchmark::Counter::kIsIterationInvariantRate |
                                                            benchmark::Counter::kInvert);
    state.SetLabel(std::string(own ? "ours" : "SDL's") + (tinted ? ", tinted" : ""));
    SDL_DestroyTexture(tex);
    SDL_DestroyRenderer(r);
    SDL_FreeSurface(screen);
}
BENCHMARK(BM_CopyCard)->Args({0, 0})->Args({1, 0})->Args({0, 1})->Args({1, 1})->Unit(benchmark::kMicrosecond);

}  // namespace
