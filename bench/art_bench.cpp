// The category screen as the child sees it: its pictures rasterized from cold (every SVG parsed
// and drawn at its on-screen size, as the first frame does) and a steady frame of the screen
// (step, draw list, software drawing) at 1280 x 800, whole, as the window draws it (changes only)
// and the step and draw list alone.
#include <benchmark/benchmark.h>

#include <malloc.h>

#include <map>
#include <set>

#include "app/ArtTools.h"
#include "backends/sdl/SdlRenderer.h"
#include "engine/audio/Synth.h"
#include "engine/core/World.h"
#include "engine/platform/SettingsStore.h"
#include "engine/render/DrawList.h"
#include "engine/render/Raster.h"
#include "engine/render/SceneDraw.h"
#include "engine/render/Sprite.h"
#include "engine/render/Svg.h"
#include "engine/scene/Content.h"

namespace {

struct CategoryScreen {
    tt::Content content;
    tt::World world{tt::ProcessStart{.screenWidth = 1280, .screenHeight = 800}};
    tt::DrawList list;

    CategoryScreen() {
        tt::Synth::SetRenderingEnabled(false);
        tt::SettingsStore::Close();  // in memory
        tt::SettingsStore::SetInt("Privacy", 1);
        std::vector<std::string> errors;
        if (!content.Load(TT_SOURCE_DIR "/content", errors)) std::abort();
        world.SetSceneSource(&content);
        if (!world.LoadSceneImmediate("SelectionScreenWithCards")) std::abort();
        for (int i = 0; i < 180; ++i) world.Step(1 / 60.f);  // past the entrance
        tt::BuildDrawList(list);
    }
    ~CategoryScreen() { world.Clear(); }

    // Every SVG picture of the frame at the pixel size it is drawn at.
    std::map<std::pair<const tt::Sprite*, std::pair<int, int>>, int> Pictures() const {
        std::map<std::pair<const tt::Sprite*, std::pair<int, int>>, int> drawn;
        for (auto& it : list.items)
            if (it.sprite && it.sprite->shape == tt::SpriteShape::Svg)
                drawn[{it.sprite, {std::max(1, int(it.dst.w + 0.5f)), std::max(1, int(it.dst.h + 0.5f))}}] = 1;
        return drawn;
    }
};

void BM_CategoryScreenPicturesCold(benchmark::State& state) {
    CategoryScreen screen;
    const auto drawn = screen.Pictures();
    std::vector<uint32_t> pixels;
    for (auto _ : state) {
        std::map<std::string, std::shared_ptr<const tt::SvgDocument>> parsed;
        for (auto& [key, _] : drawn) {
            tt::Sprite s = *key.first;
            auto& doc = parsed[s.svg->name()];
            std::vector<std::string> errors;
            if (!doc) doc = tt::SvgDocument::Load(s.svg->name(), errors, !s.svg->hiddenIds().empty());
            s.svg = doc;
            auto [w, h] = key.second;
            pixels.resize(static_cast<size_t>(w) * h);
            tt::RasterizeArgb(s, w, h, 0, false, false, pixels.data(), w * 4);
            benchmark::DoNotOptimize(pixels.data());
        }
    }
    state.counters["pictures"] = static_cast<double>(drawn.size());
}
BENCHMARK(BM_CategoryScreenPicturesCold)->Unit(benchmark::kMillisecond);

// The category screen's pictures drawn again from their cached documents: kept parsed (0), or let
// go first as a scene change lets go of pictures no scene drew from lately (1: read from the file,
// parsed and drawn again). The counter is the heap the parsed documents held.
void BM_CategoryScreenPicturesLetGo(benchmark::State& state) {
    CategoryScreen screen;
    const auto drawn = screen.Pictures();
    std::vector<uint32_t> pixels;
    auto drawAll = [&] {
        for (auto& [key, _] : drawn) {
            auto [w, h] = key.second;
            pixels.resize(static_cast<size_t>(w) * h);
            tt::RasterizeArgb(*key.first, w, h, 0, false, false, pixels.data(), w * 4);
            benchmark::DoNotOptimize(pixels.data());
        }
    };
    auto heap = [] {
        struct mallinfo2 m = mallinfo2();
        return static_cast<double>(m.uordblks + m.hblkhd);
    };
    drawAll();
    const double parsed = heap();
    tt::SvgDocument::ReleaseIdle();
    tt::SvgDocument::ReleaseIdle();
    state.counters["parsed_MiB"] = (parsed - heap()) / (1 << 20);
    for (auto _ : state) {
        if (state.range(0)) {
            tt::SvgDocument::ReleaseIdle();
            tt::SvgDocument::ReleaseIdle();
        }
        drawAll();
    }
    state.counters["pictures"] = static_cast<double>(drawn.size());
}
BENCHMARK(BM_CategoryScreenPicturesLetGo)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Reading and checking every SVG picture: what the sprite and rig banks cost when every entry is
// used (--validate-content; a start reads only its first scene's, BM_ContentLoad). librsvg
// parses each when it is first drawn.
void BM_LoadEveryPicture(benchmark::State& state) {
    std::vector<std::string> files;
    for (auto& [_, path] : tt::ArtFiles(TT_SOURCE_DIR "/content")) files.push_back(path);
    for (auto _ : state) {
        std::vector<std::string> errors;
        for (auto& f : files) benchmark::DoNotOptimize(tt::SvgDocument::Load(f, errors));
    }
    state.counters["files"] = static_cast<double>(files.size());
}
BENCHMARK(BM_LoadEveryPicture)->Unit(benchmark::kMillisecond);

void BM_CategoryScreenFrame(benchmark::State& state) {
    CategoryScreen screen;
    tt::OffscreenCanvas canvas(1280, 800);
    canvas.Draw(screen.list);
    for (auto _ : state) {
        screen.world.Step(1 / 60.f);
        tt::BuildDrawList(screen.list);
        canvas.Draw(screen.list);
        benchmark::DoNotOptimize(canvas.pixels());
    }
    state.counters["items"] = static_cast<double>(screen.list.items.size());
    state.counters["rasters"] = static_cast<double>(canvas.drawer().stats().spriteRasters);
}
BENCHMARK(BM_CategoryScreenFrame)->Unit(benchmark::kMillisecond);

// The engine's share of the same frame: the step (touches, the layout passes, the cards' and
// the mascot's motions, tweens, sequences), alone (0) and with the draw list built (1); no drawing.
void BM_CategoryScreenStep(benchmark::State& state) {
    CategoryScreen screen;
    for (auto _ : state) {
        screen.world.Step(1 / 60.f);
        if (state.range(0)) tt::BuildDrawList(screen.list);
        benchmark::DoNotOptimize(screen.list.items.data());
    }
}
BENCHMARK(BM_CategoryScreenStep)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The window's way with the same screen: each frame stepped and drawn as its changes only (the
// breathing, blinking cards and the mascot), as the software window does 60 times a second.
void BM_CategoryScreenChanges(benchmark::State& state) {
    CategoryScreen screen;
    tt::OffscreenCanvas canvas(1280, 800);
    tt::SdlRenderer& drawer = canvas.drawer();
    drawer.DrawChanges(screen.list);
    int frames = 0, rasters = drawer.stats().spriteRasters;
    double area = 0;
    for (auto _ : state) {
        screen.world.Step(1 / 60.f);
        tt::BuildDrawList(screen.list);
        for (const SDL_Rect& r : drawer.DrawChanges(screen.list)) area += static_cast<double>(r.w) * r.h;
        SDL_RenderFlush(canvas.renderer());
        ++frames;
    }
    state.counters["screen_share"] = area / (1280.0 * 800.0) / std::max(frames, 1);
    state.counters["rasters_per_frame"] = static_cast<double>(drawer.stats().spriteRasters - rasters) / std::max(frames, 1);
}
BENCHMARK(BM_CategoryScreenChanges)->Unit(benchmark::kMillisecond)->MinTime(3);

}  // namespace
namespace {
// The drawing alone, every picture cached: what the frame costs without stepping or rasterizing.
void BM_CategoryScreenDrawOnly(benchmark::State& state) {
    CategoryScreen screen;
    tt::OffscreenCanvas canvas(1280, 800);
    canvas.Draw(screen.list);
    for (auto _ : state) canvas.Draw(screen.list);
    state.counters["rasters"] = static_cast<double>(canvas.drawer().stats().spriteRasters);
}
BENCHMARK(BM_CategoryScreenDrawOnly)->Unit(benchmark::kMillisecond);
}  // namespace
