// Sprites, rasterization and the software draw-list renderer (no display needed).
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

#include "backends/sdl/Png.h"
#include "backends/sdl/SdlRenderer.h"
#include "engine/render/DrawList.h"
#include "engine/render/Raster.h"
#include "engine/render/RasterPrep.h"
#include "engine/render/Sprite.h"

namespace tt {
namespace {

namespace fs = std::filesystem;

Sprite MustParse(const std::string& json) {
    std::string err;
    auto s = ParseSprite(ParseJson(json), "test", &err);
    EXPECT_TRUE(s) << json << ": " << err;
    return s ? *s : Sprite{};
}

struct Px {
    int r, g, b, a;
};
Px Unpack(uint32_t p) { return {int(p >> 16 & 255), int(p >> 8 & 255), int(p & 255), int(p >> 24)}; }
Px At(OffscreenCanvas& c, int x, int y) { return Unpack(c.pixel(x, y)); }
Px At(const Image& img, int x, int y) {
    const uint8_t* p = img.at(x, y);
    return {p[0], p[1], p[2], p[3]};
}
bool Near(Px p, Px q, int tol = 2) {
    return std::abs(p.r - q.r) <= tol && std::abs(p.g - q.g) <= tol && std::abs(p.b - q.b) <= tol &&
           std::abs(p.a - q.a) <= tol;
}
std::string Str(Px p) {
    return "(" + std::to_string(p.r) + "," + std::to_string(p.g) + "," + std::to_string(p.b) + "," +
           std::to_string(p.a) + ")";
}

DrawItem Item(const Sprite* s, Rect dst, Color tint = {1, 1, 1, 1}) {
    DrawItem it;
    it.sprite = s;
    it.dst = dst;
    it.tint = tint;
    it.pivot = {dst.w / 2, dst.h / 2};
    return it;
}

DrawList List(int w, int h, std::vector<DrawItem> items) {
    DrawList l;
    l.width = w;
    l.height = h;
    l.items = std::move(items);
    return l;
}

fs::path TestDir() {
    const char* d = std::getenv("TT_TEST_BINARY_DIR");
    fs::path p = fs::path(d ? d : fs::temp_directory_path().string()) / "render-test";
    fs::create_directories(p);
    return p;
}

const Color kRed{1, 0, 0, 1}, kBlue{0, 0, 1, 1}, kWhite{1, 1, 1, 1};

// ---- sprite parsing

TEST(SpriteParse, AcceptsEveryShapeAndColourForm) {
    Sprite card = MustParse(R"({"shape": "roundrect", "size": [300, 200], "radius": 40, "fill": "#FF5A5F",
        "outline": "#FFFFFF", "outlineWidth": 8, "label": "Piano", "labelColor": "#FFFFFF", "labelSize": 48,
        "pivot": [0.5, 0], "pixelsPerUnit": 50})");
    EXPECT_EQ(card.shape, SpriteShape::RoundRect);
    EXPECT_EQ(card.size, (Vec2{300, 200}));
    EXPECT_EQ(card.radius, 40);
    EXPECT_NEAR(card.fill.r, 1, 1e-6);
    EXPECT_NEAR(card.fill.g, 0x5A / 255.f, 1e-6);
    ASSERT_TRUE(card.outline);
    EXPECT_EQ(card.label, "Piano");
    EXPECT_EQ(card.pivot, (Vec2{0.5f, 0}));
    EXPECT_EQ(card.worldSize(), (Vec2{6, 4}));

    Sprite star = MustParse(R"({"shape": "star", "size": [100, 100], "points": 6, "inner": 0.4,
        "fill": [0.2, 0.4, 0.6], "gradient": "#11223380", "eyes": true})");
    EXPECT_EQ(star.starPoints, 6);
    EXPECT_FLOAT_EQ(star.starInner, 0.4f);
    EXPECT_FLOAT_EQ(star.fill.b, 0.6f);
    EXPECT_FLOAT_EQ(star.fill.a, 1);
    ASSERT_TRUE(star.gradient);
    EXPECT_NEAR(star.gradient->a, 128 / 255.f, 1e-6);
    EXPECT_TRUE(star.eyes);

    Sprite tri = MustParse(R"({"shape": "polygon", "size": [10, 10], "points": [[5, 0], [10, 10], [0, 10]]})");
    EXPECT_EQ(tri.points.size(), 3u);
    EXPECT_EQ(MustParse(R"({"shape": "polygon", "size": [10, 10], "sides": 6})").sides, 6);
    EXPECT_EQ(MustParse(R"({"shape": "ellipse", "size": [10, 5]})").shape, SpriteShape::Ellipse);
    EXPECT_NE(MustParse(R"({"shape": "circle", "size": [4, 4]})").id,
              MustParse(R"({"shape": "circle", "size": [4, 4]})").id);
}

TEST(SpriteParse, ErrorsNameTheField) {
    struct Case {
        const char* json;
        const char* field;
    } cases[] = {
        {R"([1, 2])", "expected an object"},
        {R"({"size": [10, 10]})", "shape: missing"},
        {R"({"shape": "blob", "size": [10, 10]})", "shape: unknown shape \"blob\""},
        {R"({"shape": "rect"})", "size: missing"},
        {R"({"shape": "rect", "size": [10]})", "size: expected [x, y]"},
        {R"({"shape": "rect", "size": [0, 10]})", "size: out of range"},
        {R"({"shape": "rect", "size": [10, 10], "fill": "#12345"})", "fill: expected a colour"},
        {R"({"shape": "rect", "size": [10, 10], "fill": [1, 2, 0]})", "fill: expected a colour"},
        {R"({"shape": "rect", "size": [10, 10], "outline": "red"})", "outline: expected a colour"},
        {R"({"shape": "rect", "size": [10, 10], "outline": "#FFFFFF", "outlineWidth": 6})",
         "outlineWidth: out of range"},
        {R"({"shape": "rect", "size": [10, 10], "radius": 3})", "radius: not used by shape \"rect\""},
        {R"({"shape": "roundrect", "size": [10, 10], "radius": 6})", "radius: out of range"},
        {R"({"shape": "rect", "size": [10, 10], "colour": "#FFFFFF"})", "colour: unknown field"},
        {R"({"shape": "rect", "size": [10, 10], "label": 5})", "label: expected a string"},
        {R"({"shape": "rect", "size": [10, 10], "eyes": "yes"})", "eyes: expected true or false"},
        {R"({"shape": "rect", "size": [10, 10], "pixelsPerUnit": 0})", "pixelsPerUnit: out of range"},
        {R"({"shape": "rect", "size": [10, 10], "pivot": "centre"})", "pivot: expected [x, y]"},
        {R"({"shape": "polygon", "size": [10, 10]})", "points: missing"},
        {R"({"shape": "polygon", "size": [10, 10], "points": [[0, 0], [1, 1]]})", "points: expected at least three"},
        {R"({"shape": "polygon", "size": [10, 10], "points": [[0, 0], [1, 1], [2]]})", "points[2]: expected [x, y]"},
        {R"({"shape": "polygon", "size": [10, 10], "sides": 2})", "sides: out of range"},
        {R"({"shape": "polygon", "size": [10, 10], "sides": 5, "points": [[0, 0], [1, 1], [2, 2]]})",
         "sides: give either"},
        {R"({"shape": "star", "size": [10, 10], "points": 2})", "points: out of range"},
        {R"({"shape": "star", "size": [10, 10], "inner": 1.5})", "inner: out of range"},
        {R"({"png": "no/such/file.png"})", "png: no/such/file.png: no such file"},
        {R"({"png": "x.png", "fill": "#FFFFFF"})", "fill: unknown field"},
    };
    for (const Case& c : cases) {
        std::string err;
        EXPECT_FALSE(ParseSprite(ParseJson(c.json), "bank.json: sprites.S", &err)) << c.json;
        EXPECT_EQ(err.rfind("bank.json: sprites.S: ", 0), 0u) << err;
        EXPECT_NE(err.find(c.field), std::string::npos) << c.json << " gave: " << err;
    }
}

TEST(SpriteRegistry, LoadsBankResolvesPngAgainstContentAndKeepsGoodSprites) {
    fs::path content = TestDir() / "content";
    fs::create_directories(content / "assets");
    Image pic{3, 2, std::vector<uint8_t>(3 * 2 * 4, 200)};
    ASSERT_TRUE(SavePng((content / "sprites" / "pic.png").string(), pic));

    SpriteRegistry reg;
    std::vector<std::string> errors;
    std::string file = (content / "assets" / "bank.json").string();
    reg.LoadBank(ParseJson(R"({"sprites": {
        "Card": {"shape": "roundrect", "size": [30, 20]},
        "Broken": {"shape": "roundrect"},
        "Pic": {"png": "sprites/pic.png", "pixelsPerUnit": 1}}})"),
                 file, errors);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], file + ": sprites.Broken: size: missing");
    ASSERT_TRUE(reg.Find("Card"));
    EXPECT_EQ(reg.Find("Card")->name, "Card");
    EXPECT_FALSE(reg.Find("Broken"));
    const Sprite* p = reg.Find("Pic");
    ASSERT_TRUE(p);
    EXPECT_EQ(p->size, (Vec2{3, 2}));
    EXPECT_EQ(At(Rasterize(*p), 2, 1).g, 200);

    // Replacing keeps the pointer components hold, with a new id so caches redraw it.
    const Sprite* before = reg.Find("Card");
    uint64_t oldId = before->id;
    reg.LoadSection(ParseJson(R"({"Card": {"shape": "circle", "size": [8, 8]}})"), file, errors);
    EXPECT_EQ(reg.Find("Card"), before);
    EXPECT_EQ(before->shape, SpriteShape::Circle);
    EXPECT_NE(before->id, oldId);
}

// ---- rasterization

TEST(Raster, CircleIsAntialiasedWithTransparentCornersAndInsideOutline) {
    Sprite s = MustParse(R"({"shape": "circle", "size": [64, 64], "fill": "#FF0000", "outline": "#0000FF",
        "outlineWidth": 6})");
    Image img = Rasterize(s);
    ASSERT_EQ(img.w, 64);
    ASSERT_EQ(img.h, 64);
    EXPECT_EQ(At(img, 0, 0).a, 0);
    EXPECT_EQ(At(img, 63, 63).a, 0);
    EXPECT_TRUE(Near(At(img, 32, 32), {255, 0, 0, 255}, 0));
    EXPECT_TRUE(Near(At(img, 32, 2), {0, 0, 255, 255}, 0)) << Str(At(img, 32, 2));  // outline just inside the edge
    EXPECT_TRUE(Near(At(img, 32, 10), {255, 0, 0, 255}, 0));
    int partial = 0;
    for (int y = 0; y < img.h; ++y)
        for (int x = 0; x < img.w; ++x) partial += At(img, x, y).a > 0 && At(img, x, y).a < 255;
    EXPECT_GT(partial, 40);  // a soft rim all around, not a stair-stepped edge
    EXPECT_FALSE(img.opaque());
    EXPECT_TRUE(Rasterize(MustParse(R"({"shape": "rect", "size": [5, 5]})")).opaque());
}

TEST(Raster, ScaledRasterFillsTheTargetSizeAndLabelsDraw) {
    Sprite s = MustParse(R"({"shape": "roundrect", "size": [100, 50], "radius": 10, "fill": "#00FF00",
        "label": "Hi", "labelColor": "#FF00FF", "labelSize": 30})");
    Image big = Rasterize(s, 200, 100);
    ASSERT_EQ(big.w, 200);
    ASSERT_EQ(big.h, 100);
    EXPECT_EQ(At(big, 1, 1).a, 0);  // rounded corner
    EXPECT_TRUE(Near(At(big, 10, 50), {0, 255, 0, 255}, 0));
    int magenta = 0;
    for (int y = 0; y < big.h; ++y)
        for (int x = 0; x < big.w; ++x) {
            Px p = At(big, x, y);
            magenta += p.r > 200 && p.b > 200 && p.g < 60;
        }
    EXPECT_GT(magenta, 200) << "label glyphs";
}

TEST(Raster, TextIsWhiteOnTransparentAndWraps) {
    Image one = RasterizeText("Hello", 32);
    ASSERT_FALSE(one.empty());
    Vec2 m = MeasureText("Hello", 32);
    EXPECT_EQ(one.w, static_cast<int>(m.x));
    int ink = 0;
    for (int y = 0; y < one.h; ++y)
        for (int x = 0; x < one.w; ++x) {
            Px p = At(one, x, y);
            if (p.a == 0) continue;
            ++ink;
            EXPECT_TRUE(p.r == 255 && p.g == 255 && p.b == 255);
        }
    EXPECT_GT(ink, 100);
    Image wrapped = RasterizeText("Hello Hello Hello", 32, static_cast<int>(m.x) + 10);
    EXPECT_GE(wrapped.h, one.h * 2);
    EXPECT_TRUE(RasterizeText("", 32).empty());
}

// ---- the draw list renderer

TEST(Renderer, LaterItemsDrawOverEarlierOnesAndClearFillsTheRest) {
    Sprite sq = MustParse(R"({"shape": "rect", "size": [10, 10]})");
    OffscreenCanvas c(40, 20);
    ASSERT_TRUE(c.ok());
    DrawList l = List(40, 20, {Item(&sq, {0, 0, 25, 20}, kRed), Item(&sq, {15, 0, 25, 20}, kBlue)});
    l.clear = {0, 1, 0, 1};
    l.viewportClears.push_back({{0, 0, 40, 5}, {1, 1, 1, 1}});
    c.Draw(l);
    EXPECT_TRUE(Near(At(c, 20, 10), {0, 0, 255, 255}, 0));
    EXPECT_TRUE(Near(At(c, 5, 10), {255, 0, 0, 255}, 0));
    std::swap(l.items[0], l.items[1]);
    c.Draw(l);
    EXPECT_TRUE(Near(At(c, 20, 10), {255, 0, 0, 255}, 0));

    l.items.clear();
    c.Draw(l);
    EXPECT_TRUE(Near(At(c, 20, 10), {0, 255, 0, 255}, 0));
    EXPECT_TRUE(Near(At(c, 20, 2), {255, 255, 255, 255}, 0));
}

TEST(Renderer, EveryFrameStartsCleanEvenUnderAFullScreenBackground) {
    Sprite opaque = MustParse(R"({"shape": "rect", "size": [8, 8], "fill": "#00FF00"})");
    Sprite rounded = MustParse(R"({"shape": "roundrect", "size": [8, 8], "radius": 3, "fill": "#00FF00"})");
    OffscreenCanvas c(64, 48);
    c.Draw(List(64, 48, {Item(nullptr, {0, 0, 64, 48}, kRed)}));
    c.Draw(List(64, 48, {Item(&opaque, {-0.3f, 0, 64.2f, 48})}));
    EXPECT_TRUE(Near(At(c, 0, 0), {0, 255, 0, 255}, 0));
    EXPECT_TRUE(Near(At(c, 63, 47), {0, 255, 0, 255}, 0));
    c.Draw(List(64, 48, {Item(nullptr, {0, 0, 64, 48}, kRed)}));
    c.Draw(List(64, 48, {Item(&rounded, {0, 0, 64, 48})}));  // its corners show the clear colour
    EXPECT_TRUE(Near(At(c, 0, 0), {0, 0, 0, 255}, 0));
    EXPECT_TRUE(Near(At(c, 32, 24), {0, 255, 0, 255}, 0));
}

TEST(Renderer, SpriteIsItsRasterBlendedOverTheBackground) {
    // Opaque middles are copied and only the rims blended; the result must not show the seam.
    Sprite s = MustParse(R"({"shape": "circle", "size": [90, 90], "fill": "#FFB400", "gradient": "#FF3B6B",
        "outline": "#FFFFFF", "outlineWidth": 6, "eyes": true})");
    Image img = Rasterize(s, 90, 90);
    OffscreenCanvas c(100, 100);
    DrawList l = List(100, 100, {Item(&s, {5, 5, 90, 90})});
    l.clear = {0.1f, 0.2f, 0.8f, 1};
    c.Draw(l);
    Px bg{26, 51, 204, 255};
    int worst = 0;
    for (int y = 0; y < 90; ++y)
        for (int x = 0; x < 90; ++x) {
            Px src = At(img, x, y), got = At(c, x + 5, y + 5);
            auto mix = [&](int s8, int d8) { return (s8 * src.a + d8 * (255 - src.a) + 127) / 255; };
            Px want{mix(src.r, bg.r), mix(src.g, bg.g), mix(src.b, bg.b), 255};
            worst = std::max({worst, std::abs(got.r - want.r), std::abs(got.g - want.g), std::abs(got.b - want.b)});
        }
    EXPECT_LE(worst, 4);  // SDL blends with a shift, not an exact division
}

TEST(Renderer, TintMultipliesColourAndAlphaBlends) {
    Sprite white = MustParse(R"({"shape": "rect", "size": [16, 16]})");
    Sprite grey = MustParse(R"({"shape": "rect", "size": [16, 16], "fill": [0.5, 0.5, 0.5, 1]})");
    OffscreenCanvas c(64, 16);
    DrawList l = List(64, 16,
                      {Item(&white, {0, 0, 16, 16}, {1, 0.5f, 0, 1}), Item(&white, {16, 0, 16, 16}, {1, 0, 0, 0.5f}),
                       Item(&grey, {32, 0, 16, 16}, {1, 1, 0, 1}), Item(nullptr, {48, 0, 16, 16}, {0, 0, 1, 0.25f})});
    l.clear = {0, 0, 0, 1};
    c.Draw(l);
    EXPECT_TRUE(Near(At(c, 8, 8), {255, 128, 0, 255})) << Str(At(c, 8, 8));
    EXPECT_TRUE(Near(At(c, 24, 8), {128, 0, 0, 255})) << Str(At(c, 24, 8));
    EXPECT_TRUE(Near(At(c, 40, 8), {128, 128, 0, 255})) << Str(At(c, 40, 8));
    EXPECT_TRUE(Near(At(c, 56, 8), {0, 0, 64, 255})) << Str(At(c, 56, 8));
}

TEST(Renderer, ClipRectMasksAnItem) {
    OffscreenCanvas c(40, 40);
    DrawItem it = Item(nullptr, {0, 0, 40, 40}, kRed);
    it.clip = Rect{10, 5, 20, 10};
    c.Draw(List(40, 40, {it, Item(nullptr, {0, 30, 40, 10}, kBlue)}));
    EXPECT_TRUE(Near(At(c, 10, 5), {255, 0, 0, 255}, 0));
    EXPECT_TRUE(Near(At(c, 29, 14), {255, 0, 0, 255}, 0));
    EXPECT_TRUE(Near(At(c, 9, 5), {0, 0, 0, 255}, 0));
    EXPECT_TRUE(Near(At(c, 30, 14), {0, 0, 0, 255}, 0));
    EXPECT_TRUE(Near(At(c, 20, 15), {0, 0, 0, 255}, 0));
    EXPECT_TRUE(Near(At(c, 0, 35), {0, 0, 255, 255}, 0)) << "the clip ends with its item";
}

TEST(Renderer, FillAmountCoversItsShareFromTheOrigin) {
    Sprite sq = MustParse(R"({"shape": "rect", "size": [40, 40]})");
    struct Case {
        FillMethod fill;
        float amount;
        int origin;
        Rect covered;  // the part expected red
    } cases[] = {
        {FillMethod::Horizontal, 0.5f, 0, {0, 0, 20, 40}},  {FillMethod::Horizontal, 0.5f, 1, {20, 0, 20, 40}},
        {FillMethod::Horizontal, 0.25f, 0, {0, 0, 10, 40}}, {FillMethod::Vertical, 0.5f, 0, {0, 20, 40, 20}},
        {FillMethod::Vertical, 0.75f, 1, {0, 0, 40, 30}},   {FillMethod::Horizontal, 1.f, 0, {0, 0, 40, 40}},
        {FillMethod::Horizontal, 0.f, 0, {0, 0, 0, 0}},
    };
    OffscreenCanvas c(40, 40);
    for (const Case& k : cases) {
        for (const Sprite* s : {static_cast<const Sprite*>(&sq), static_cast<const Sprite*>(nullptr)}) {
            DrawItem it = Item(s, {0, 0, 40, 40}, kRed);
            it.fill = k.fill;
            it.fillAmount = k.amount;
            it.fillOrigin = k.origin;
            c.Draw(List(40, 40, {it}));
            int red = 0, wrong = 0;
            for (int y = 0; y < 40; ++y)
                for (int x = 0; x < 40; ++x) {
                    bool isRed = At(c, x, y).r == 255;
                    red += isRed;
                    wrong += isRed != k.covered.contains({x + 0.5f, y + 0.5f});
                }
            EXPECT_EQ(red, static_cast<int>(k.covered.w * k.covered.h))
                << "amount " << k.amount << " origin " << k.origin;
            EXPECT_EQ(wrong, 0) << "amount " << k.amount << " origin " << k.origin << (s ? " sprite" : " solid");
        }
    }
}

TEST(Renderer, RadialFillSweepsClockwiseFromItsOrigin) {
    Sprite sq = MustParse(R"({"shape": "rect", "size": [40, 40]})");
    OffscreenCanvas c(40, 40);
    auto draw = [&](float amount, int origin, bool clockwise) {
        DrawItem it = Item(&sq, {0, 0, 40, 40}, kRed);
        it.fill = FillMethod::Radial360;
        it.fillAmount = amount;
        it.fillOrigin = origin;
        it.fillClockwise = clockwise;
        c.Draw(List(40, 40, {it}));
    };
    auto red = [&](int x, int y) { return At(c, x, y).r == 255; };
    draw(0.25f, 2, true);  // from the top, a quarter clockwise: the top-right quarter
    EXPECT_TRUE(red(30, 10));
    EXPECT_FALSE(red(10, 10));
    EXPECT_FALSE(red(30, 30));
    EXPECT_FALSE(red(10, 30));
    draw(0.25f, 2, false);
    EXPECT_TRUE(red(10, 10));
    EXPECT_FALSE(red(30, 10));
    draw(0.6f, 0, true);  // from the bottom: bottom-left, top-left and a little of the top-right
    EXPECT_TRUE(red(10, 30));
    EXPECT_TRUE(red(10, 10));
    EXPECT_TRUE(red(22, 5));
    EXPECT_FALSE(red(35, 20));
    EXPECT_FALSE(red(30, 30));
}

TEST(Renderer, RotationAndFlipTurnThePicture) {
    // Left half red, right half blue, as a picture sprite.
    Sprite pic;
    pic.shape = SpriteShape::Png;
    pic.size = {20, 20};
    pic.id = 987654321;
    auto img = std::make_shared<Image>(Image{20, 20, std::vector<uint8_t>(20 * 20 * 4, 255)});
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x) {
            uint8_t* p = &img->rgba[(y * 20 + x) * 4];
            p[0] = x < 10 ? 255 : 0, p[1] = 0, p[2] = x < 10 ? 0 : 255;
        }
    pic.pixels = img;

    OffscreenCanvas c(40, 40);
    DrawItem it = Item(&pic, {10, 10, 20, 20});
    it.flipX = true;
    c.Draw(List(40, 40, {it}));
    EXPECT_TRUE(Near(At(c, 13, 20), {0, 0, 255, 255}, 0));
    EXPECT_TRUE(Near(At(c, 27, 20), {255, 0, 0, 255}, 0));

    it.flipX = false;
    it.angle = 90;  // clockwise: the left (red) half ends on top
    c.Draw(List(40, 40, {it}));
    EXPECT_TRUE(Near(At(c, 20, 13), {255, 0, 0, 255}, 8)) << Str(At(c, 20, 13));
    EXPECT_TRUE(Near(At(c, 20, 27), {0, 0, 255, 255}, 8)) << Str(At(c, 20, 27));

    it.fill = FillMethod::Horizontal;  // the left half only, then turned: on top
    it.fillAmount = 0.5f;
    c.Draw(List(40, 40, {it}));
    EXPECT_TRUE(Near(At(c, 20, 13), {255, 0, 0, 255}, 8)) << Str(At(c, 20, 13));
    EXPECT_TRUE(Near(At(c, 20, 27), {0, 0, 0, 255}, 0)) << Str(At(c, 20, 27));

    DrawItem corner = Item(&pic, {20, 0, 20, 20});  // about its top-left corner: swings down-left
    corner.pivot = {0, 0};
    corner.angle = 90;
    c.Draw(List(40, 40, {corner}));
    EXPECT_EQ(At(c, 10, 10).a, 255);
    EXPECT_TRUE(Near(At(c, 10, 5), {255, 0, 0, 255}, 8)) << Str(At(c, 10, 5));
    EXPECT_TRUE(Near(At(c, 30, 10), {0, 0, 0, 255}, 0));

    DrawItem bar = Item(nullptr, {0, 18, 40, 4}, kWhite);  // a solid bar turned upright about its centre
    bar.angle = 90;
    c.Draw(List(40, 40, {bar}));
    EXPECT_EQ(At(c, 20, 2).r, 255);
    EXPECT_EQ(At(c, 5, 20).r, 0);
}

TEST(Renderer, TextItemsAlignInTheirBoxInTheTint) {
    OffscreenCanvas c(200, 40);
    auto inkRange = [&](int align) {
        DrawItem t = Item(nullptr, {0, 0, 200, 40}, {1, 1, 0, 1});
        t.text = "Go";
        t.fontSize = 24;
        t.align = align;
        c.Draw(List(200, 40, {t}));
        int lo = 200, hi = -1;
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 200; ++x) {
                Px p = At(c, x, y);
                if (p.r > 128) {
                    lo = std::min(lo, x), hi = std::max(hi, x);
                    EXPECT_EQ(p.b, 0);
                    EXPECT_NEAR(p.r, p.g, 1);
                }
            }
        return std::pair{lo, hi};
    };
    auto [l0, l1] = inkRange(0);
    auto [c0, c1] = inkRange(1);
    auto [r0, r1] = inkRange(2);
    ASSERT_GE(l1, 0) << "text drawn";
    EXPECT_LT(l0, 5);
    EXPECT_GT(r1, 194);
    EXPECT_NEAR((c0 + c1) / 2.0, 100, 3);
}

// The window's first frame is prepared before the renderer exists, texts included: once
// attached it draws the same pixels as a renderer that made everything in the frame.
TEST(Renderer, AFramePreparedBeforeAttachDrawsAsFresh) {
    Sprite card = MustParse(R"({"shape": "roundrect", "size": [120, 80], "fill": "#FFB000", "label": "A"})");
    DrawItem title = Item(nullptr, {10, 90, 180, 30}, {1, 0.5f, 0, 1});
    title.text = "Let's play!";
    DrawItem wrapped = Item(nullptr, {10, 120, 90, 60});
    wrapped.text = "Tap a card to begin";
    wrapped.wrap = true;
    wrapped.fontSize = 14;
    wrapped.align = 0;
    DrawItem turned = Item(nullptr, {120, 130, 70, 30});
    turned.text = "Go";
    turned.angle = 15;
    DrawList frame = List(200, 200, {Item(&card, {40, 5, 120, 80}), title, wrapped, turned});
    OffscreenCanvas fresh(200, 200), target(200, 200);
    fresh.Draw(frame);
    SdlRenderer ahead;
    ahead.Prepare(frame, true);
    ahead.Attach(target.renderer());
    ahead.Draw(frame);
    EXPECT_EQ(ahead.stats().preparedTexts, 3);
    EXPECT_EQ(ahead.stats().textRasters, fresh.drawer().stats().textRasters);
    int differ = 0;  // the canvas's own Draw makes its picture opaque, as a window shows it
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 200; ++x) differ += (fresh.pixel(x, y) | 0xFF000000u) != (target.pixel(x, y) | 0xFF000000u);
    EXPECT_EQ(differ, 0);
}

TEST(Renderer, PictureDependsOnlyOnTheListNotOnEarlierFrames) {
    Sprite card = MustParse(R"({"shape": "roundrect", "size": [120, 80], "fill": "#FFB000", "label": "A"})");
    DrawList frame = List(160, 120, {Item(&card, {17.3f, 11.6f, 113.4f, 77.9f})});
    frame.items[0].angle = 12;
    OffscreenCanvas fresh(160, 120), used(160, 120);
    // The second canvas has drawn the sprite at nearby sizes first, so its cache holds other rasters.
    for (float s : {0.9f, 1.05f, 1.2f}) used.Draw(List(160, 120, {Item(&card, {0, 0, 120 * s, 80 * s})}));
    fresh.Draw(frame);
    used.Draw(frame);
    EXPECT_EQ(std::memcmp(fresh.pixels(), used.pixels(), 160 * 120 * 4), 0);
}

TEST(Renderer, CacheRastersOncePerSizeAndStaysInBudget) {
    Sprite a = MustParse(R"({"shape": "circle", "size": [100, 100]})");
    OffscreenCanvas c(300, 300);
    DrawList l =
        List(300, 300, {Item(&a, {0, 0, 100, 100}), Item(&a, {100, 0, 100, 100}), Item(&a, {0, 100, 200, 200})});
    c.Draw(l);
    c.Draw(l);
    EXPECT_EQ(c.drawer().stats().spriteRasters, 2);
    c.drawer().setCacheBudget(1);  // only what the current frame draws survives
    c.Draw(List(300, 300, {Item(&a, {0, 0, 50, 50})}));
    EXPECT_EQ(c.drawer().stats().cachedTextures, 1u);
    EXPECT_LE(c.drawer().stats().cachedBytes, 2u * 50 * 50 * 4);
}

// A scale tween leaves a raster at every size it passes. A big picture growing into place keeps
// at most 1 MB of the sizes it left behind, so it pushes no other picture out of the cache; a
// small pulsing one keeps all its sizes and draws its second cycle from them.
TEST(Renderer, SizesASpriteLeftBehindKeepAMegabyteBetweenThem) {
    Sprite panel = MustParse(R"({"shape": "roundrect", "size": [400, 300], "fill": "#FFB000"})");
    Sprite star = MustParse(R"({"shape": "star", "size": [40, 40]})");
    Sprite icon = MustParse(R"({"shape": "circle", "size": [30, 30]})");
    OffscreenCanvas c(600, 500);
    auto frame = [&](float grow, float pulse) {
        return List(600, 500, {Item(&icon, {0, 0, 30, 30}), Item(&panel, {50, 50, 400 * grow, 300 * grow}),
                               Item(&star, {500, 20, 40 * pulse, 40 * pulse})});
    };
    const size_t kMb = 1u << 20;
    for (int i = 0; i <= 20; ++i) {
        c.Draw(frame(0.8f + 0.01f * i, 1));
        size_t shown = 30 * 30 * 4 + static_cast<size_t>(std::lround(400 * (0.8f + 0.01f * i))) *
                                          static_cast<size_t>(std::lround(300 * (0.8f + 0.01f * i))) * 4 + 40 * 40 * 4;
        // What is shown, with the opaque cores' copies, and the megabyte left behind.
        EXPECT_LE(c.drawer().stats().cachedBytes, 2 * shown + kMb) << "frame " << i;
    }
    int before = c.drawer().stats().spriteRasters;
    EXPECT_EQ(before, 2 + 21);
    for (int cycle = 0; cycle < 2; ++cycle)
        for (int i : {1, 2, 3, 4, 3, 2, 1, 0}) c.Draw(frame(1, 1 + 0.05f * i));
    EXPECT_EQ(c.drawer().stats().spriteRasters, before + 4) << "the pulse's four new sizes, made once";
    c.Draw(frame(1, 1));
    EXPECT_EQ(c.drawer().stats().spriteRasters, before + 4) << "the icon and the panel kept theirs";
}

// A picture gliding by fractions of a pixel keeps its size in pixels, so it keeps its one raster
// (rounding both edges on their own made it a pixel wider every other step: two rasters).
TEST(Renderer, AnItemMovingByFractionsOfAPixelKeepsItsRaster) {
    Sprite a = MustParse(R"({"shape": "roundrect", "size": [120, 40]})");
    OffscreenCanvas c(300, 100);
    for (float x = 10; x < 12; x += 0.1f) c.Draw(List(300, 100, {Item(&a, {x, 20.3f, 150.5f, 40.4f})}));
    EXPECT_EQ(c.drawer().stats().spriteRasters, 1);
}

// Turning and mirroring are the renderer's: one raster serves the upright, turned and mirrored
// item; a scene change lets go of what only the previous screen drew.
TEST(Renderer, TurnedAndMirroredItemsShareTheUprightRasterAndOldScenesAreReleased) {
    Sprite a = MustParse(R"({"shape": "star", "size": [100, 100]})");
    Sprite b = MustParse(R"({"shape": "circle", "size": [40, 40]})");
    OffscreenCanvas c(200, 200);
    DrawItem it = Item(&a, {50, 50, 100, 100});
    for (float angle : {0.f, 3.f, 17.5f, -40.f, 0.1f}) {
        it.angle = angle;
        it.flipX = angle < 0;
        c.Draw(List(200, 200, {it, Item(&b, {0, 0, 40, 40})}));
    }
    EXPECT_EQ(c.drawer().stats().spriteRasters, 2);
    c.Draw(List(200, 200, {Item(&b, {0, 0, 40, 40})}));
    c.drawer().ReleaseUnused();
    EXPECT_EQ(c.drawer().stats().cachedTextures, 1u);
}

// A raster the software renderer only resamples (a rig's part) is kept as pixels alone; the
// same raster copied straight later (an upright item of its size) gains a texture, and back. In
// whichever order the uses come, each frame is the one a fresh renderer draws, and the resampled
// item's raster is held once, not also as a texture.
TEST(Renderer, ARasterResampledAndCopiedInEitherOrderDrawsAsFresh) {
    Sprite a = MustParse(R"({"shape": "star", "size": [100, 100], "fill": "#FFB000", "outline": "#7A3E00"})");
    int side = ResizedClass(80);  // 84: also a turned item's size class (SizeClass)
    ASSERT_EQ(SizeClass(side), side);
    DrawItem part = Item(&a, {10.f, 10.f, 80.f, 78.f});
    part.resized = true;
    DrawItem upright = Item(&a, {100.f, 20.f, static_cast<float>(side), static_cast<float>(side)});
    DrawItem turned = upright;
    turned.angle = 0.25f;  // a quarter degree: drawn turned, from the same raster as upright
    for (const auto& order : std::vector<std::vector<DrawItem>>{{part, upright, part}, {upright, part, upright},
                                                                {turned, upright, part}}) {
        OffscreenCanvas used(220, 130);
        for (size_t i = 0; i < order.size(); ++i) {
            DrawList frame = List(220, 130, {order[i]});
            used.Draw(frame);
            OffscreenCanvas fresh(220, 130);
            fresh.Draw(frame);
            EXPECT_EQ(std::memcmp(fresh.pixels(), used.pixels(), 220 * 130 * 4), 0) << "frame " << i;
        }
    }
    OffscreenCanvas c(220, 130);
    c.Draw(List(220, 130, {part}));
    size_t resampledOnly = c.drawer().stats().cachedBytes;
    c.Draw(List(220, 130, {part, upright}));
    // The upright copy adds the texture (and its opaque core, if any) the part did without.
    EXPECT_GE(c.drawer().stats().cachedBytes - resampledOnly, static_cast<size_t>(side) * side * 4);
    EXPECT_EQ(c.drawer().stats().spriteRasters, 1);
}

// The window draws only what changed since the last frame. Whatever changed, the picture must
// be the one a full draw of the same list gives, pixel for pixel; an unchanged list draws
// nothing, and a change touches only its neighbourhood.
TEST(Renderer, DrawingOnlyTheChangesGivesTheFullPicture) {
    Sprite sky = MustParse(R"({"shape": "rect", "size": [64, 64], "fill": "#7FD8FF", "gradient": "#C9F2FF"})");
    Sprite hill = MustParse(R"({"shape": "ellipse", "size": [300, 120], "fill": "#7ED957"})");
    Sprite card = MustParse(R"({"shape": "roundrect", "size": [90, 120], "radius": 16, "fill": "#FF5A5F",
        "outline": "#FFFFFF", "outlineWidth": 5})");
    Sprite buddy = MustParse(R"({"shape": "circle", "size": [60, 60], "fill": "#FFC93C", "eyes": true, "smile": true})");
    auto frame = [&](float t) {
        DrawItem bg = Item(&sky, {0, 0, 320, 240});
        DrawItem h = Item(&hill, {-20, 150, 360, 120});
        DrawItem c1 = Item(&card, {30, 60, 90, 120});
        DrawItem c2 = Item(&card, {200, 60, 90, 120});
        c2.angle = 8;  // turned: resampled pixel by pixel, so a change next to it may cut it
        DrawItem b1 = Item(&buddy, {45 + 4 * t, 80 - 3 * t, 60 + 2 * t, 60 - t});  // breathing
        DrawItem b2 = Item(&buddy, {215, 90, 60, 60}, {1, 1, 1, 1 - 0.2f * t});
        b2.angle = 20 * t;  // swaying over the turned card
        DrawItem label = Item(nullptr, {30, 190, 90, 30}, {0.1f, 0.2f, 0.4f, 1});
        label.text = t < 1.5f ? "Piano" : "Drums";
        label.fontSize = 20;
        return List(320, 240, {bg, h, c1, c2, b1, b2, label});
    };
    OffscreenCanvas window(320, 240);
    SdlRenderer& drawer = window.drawer();
    ASSERT_EQ(drawer.DrawChanges(frame(0)).size(), 1u);  // the first frame is drawn whole
    EXPECT_TRUE(drawer.DrawChanges(frame(0)).empty()) << "nothing changed, nothing drawn";
    for (float t : {0.5f, 1.f, 2.f, 2.5f}) {
        DrawList list = frame(t);
        std::vector<SDL_Rect> changed = drawer.DrawChanges(list);
        long area = 0;
        for (const SDL_Rect& r : changed) area += static_cast<long>(r.w) * r.h;
        EXPECT_GT(area, 0) << "t " << t;
        EXPECT_LT(area, 320 * 240 / 2) << "t " << t << ": a small change redrew most of the picture";
        OffscreenCanvas full(320, 240);
        full.Draw(list);
        const uint32_t* got = window.pixels();
        const uint32_t* want = full.pixels();
        int differ = 0;
        for (int i = 0; i < 320 * 240; ++i) differ += (got[i] & 0xFFFFFF) != (want[i] & 0xFFFFFF);
        EXPECT_EQ(differ, 0) << "t " << t << ": pixels unlike a full draw";
    }
}

// A change over an unchanged opaque picture (a character turning on its card) starts from the
// card's own pixels where they hide everything below, not from a copy of the backdrop; the
// picture is a full draw's whether the card is opaque, tinted or faded (then the backdrop
// shows through and is copied everywhere).
TEST(Renderer, AChangeOverAnOpaquePictureGivesTheFullPicture) {
    Sprite sky = MustParse(R"({"shape": "rect", "size": [64, 64], "fill": "#7FD8FF", "gradient": "#C9F2FF"})");
    Sprite card = MustParse(R"({"shape": "roundrect", "size": [120, 100], "radius": 16, "fill": "#FFFFFF",
        "outline": "#3B6BFF", "outlineWidth": 5})");
    Sprite buddy = MustParse(R"({"shape": "circle", "size": [40, 40], "fill": "#FFC93C", "eyes": true, "smile": true})");
    for (Color cardTint : {Color{1, 1, 1, 1}, Color{0.2f, 0.8f, 0.95f, 1}, Color{1, 1, 1, 0.6f}}) {
        auto frame = [&](float moved, float turn) {
            DrawItem far = Item(&buddy, {10 + moved, 10, 40, 40});  // below the card, away from it
            DrawItem onCard = Item(&buddy, {190, 90, 40, 40});
            onCard.angle = turn;
            return List(320, 240, {Item(&sky, {0, 0, 320, 240}), Item(&card, {20, 130, 120, 100}),
                                   Item(&sky, {0, 200, 320, 40}, {0.5f, 0.8f, 0.4f, 1}), far,
                                   Item(&card, {150, 60, 120, 100}, cardTint), onCard});
        };
        OffscreenCanvas window(320, 240);
        SdlRenderer& drawer = window.drawer();
        drawer.DrawChanges(frame(0, 0));
        // The first change lies under the card: the backdrop holds the three items below it.
        // Then only the character on the card turns.
        for (auto [moved, turn] : {std::pair{3.f, 0.f}, {3.f, 12.f}, {3.f, 25.f}}) {
            DrawList list = frame(moved, turn);
            EXPECT_FALSE(drawer.DrawChanges(list).empty());
            OffscreenCanvas full(320, 240);
            full.Draw(list);
            int differ = 0;
            for (int i = 0; i < 320 * 240; ++i) differ += (window.pixels()[i] & 0xFFFFFF) != (full.pixels()[i] & 0xFFFFFF);
            EXPECT_EQ(differ, 0) << "card alpha " << cardTint.a << ", turned " << turn;
        }
    }
}

int Differing(OffscreenCanvas& a, OffscreenCanvas& b) {
    int differ = 0;
    for (int i = 0; i < a.width() * a.height(); ++i) differ += (a.pixels()[i] & 0xFFFFFF) != (b.pixels()[i] & 0xFFFFFF);
    return differ;
}

// A big rectangle whose rows are each one colour (a sky's vertical gradient) keeps a pixel a
// row instead of its raster. Drawn plain, tinted, faded, cut by the window's edge and a clip,
// into the backdrop and over it, turned (which needs the whole raster after all), changes only
// or whole: the pixels are those of the whole raster.
TEST(Renderer, ARectangleOfOneColourRowsKeepsAPixelARowAndDrawsAlike) {
    Sprite sky = MustParse(R"({"shape": "rect", "size": [64, 64], "fill": "#7FD8FF", "gradient": "#2E6FD0"})");
    Sprite glass = MustParse(R"({"shape": "rect", "size": [64, 64], "fill": "#FFFFFF80", "gradient": "#FFE06640"})");
    Sprite buddy = MustParse(R"({"shape": "circle", "size": [60, 60], "fill": "#FFC93C", "eyes": true, "smile": true})");
    auto frame = [&](float t, bool turned) {
        DrawItem faded = Item(&sky, {-40, 250, 720, 200}, {1, 1, 1, 0.6f});
        DrawItem tinted = Item(&sky, {380, -30, 220, 480}, {0.9f, 0.5f, 0.3f, 1});
        DrawItem clipped = Item(&glass, {100, 60, 300, 300});
        clipped.clip = Rect{120, 80, 200, 150};
        DrawItem round = Item(&sky, {20, 20, 640, 400});
        round.angle = turned ? 6.f : 0.f;
        return List(640, 400, {Item(&sky, {0, 0, 640, 400}), faded, tinted, clipped, Item(&buddy, {50 + 30 * t, 200, 60, 60}),
                               round, Item(&buddy, {400 - 20 * t, 100, 60, 60})});
    };
    OffscreenCanvas rows(640, 400), whole(640, 400);
    whole.drawer().setMinRowsBytes(SIZE_MAX);
    for (auto [t, turned] : {std::pair{0.f, false}, {1.f, false}, {2.f, false}, {2.5f, true}, {3.f, false}}) {
        DrawList list = frame(t, turned);
        rows.drawer().DrawChanges(list);
        whole.drawer().DrawChanges(list);
        EXPECT_EQ(Differing(rows, whole), 0) << "changes at t " << t;
        OffscreenCanvas fresh(640, 400);
        fresh.Draw(list);
        EXPECT_EQ(Differing(rows, fresh), 0) << "against a full draw at t " << t;
        if (t == 0) {
            EXPECT_LT(rows.drawer().stats().cachedBytes * 4, whole.drawer().stats().cachedBytes)
                << "the rectangles keep a pixel a row";
        }
    }
}

// A picture that hides the whole window (a backdrop larger than the screen, opaque) is where
// drawing starts: what lies under it is neither rasterized nor drawn nor kept in use, so its
// textures go by the budget; changes under it redraw nothing, and the picture is the one the
// list draws without them, until the cover goes and they show again.
TEST(Renderer, NothingUnderAPictureThatHidesTheWholeTargetIsDrawnOrKept) {
    Sprite sky = MustParse(R"({"shape": "rect", "size": [64, 64], "fill": "#7FD8FF"})");
    Sprite stage = MustParse(R"({"shape": "ellipse", "size": [300, 200], "fill": "#C04000"})");
    Sprite disco = MustParse(R"({"shape": "rect", "size": [64, 64], "fill": "#301060", "gradient": "#FF40C0"})");
    Sprite buddy = MustParse(R"({"shape": "circle", "size": [40, 40], "fill": "#FFC93C", "eyes": true})");
    const Rect discoAt{-31.4f, -20, 380, 280};
    auto frame = [&](bool withDisco, float stageGrow, float buddyX) {
        DrawList l = List(320, 240, {Item(&sky, {0, 0, 320, 240}), Item(&stage, {10, 20, 300 * stageGrow, 200})});
        if (withDisco) l.items.push_back(Item(&disco, discoAt));
        l.items.push_back(Item(&buddy, {buddyX, 100, 40, 40}));
        return l;
    };
    OffscreenCanvas window(320, 240);
    SdlRenderer& drawer = window.drawer();
    drawer.setMinRowsBytes(SIZE_MAX);  // the disco's raster whole: the budget below is its size
    drawer.setCacheBudget(380 * 280 * 4 + 40 * 40 * 4);  // the disco's and the buddy's
    drawer.DrawChanges(frame(false, 1, 50));
    EXPECT_EQ(drawer.stats().spriteRasters, 3);
    DrawList covered = frame(true, 1, 50);
    EXPECT_EQ(drawer.DrawChanges(covered).size(), 1u);  // all of it changed
    EXPECT_EQ(drawer.stats().drawnBytes, drawer.stats().cachedBytes);
    EXPECT_EQ(drawer.stats().cachedTextures, 2u) << "the sky and the stage are not kept for the hidden items";
    for (float grow : {0.9f, 0.8f})
        EXPECT_TRUE(drawer.DrawChanges(frame(true, grow, 50)).empty()) << "a change under the cover shows nothing";
    DrawList moved = frame(true, 0.8f, 70);
    EXPECT_FALSE(drawer.DrawChanges(moved).empty());
    EXPECT_EQ(drawer.stats().spriteRasters, 4) << "the stage's new sizes were never rasterized";
    OffscreenCanvas full(320, 240), alone(320, 240);
    full.Draw(moved);
    alone.Draw(List(320, 240, {Item(&disco, discoAt), Item(&buddy, {70, 100, 40, 40})}));
    EXPECT_EQ(full.drawer().stats().spriteRasters, 2);
    EXPECT_EQ(Differing(window, full), 0);
    EXPECT_EQ(Differing(full, alone), 0);
    // The cover goes: what lay under it is drawn again, as a full draw draws it.
    DrawList uncovered = frame(false, 0.8f, 70);
    EXPECT_FALSE(drawer.DrawChanges(uncovered).empty());
    OffscreenCanvas again(320, 240);
    again.Draw(uncovered);
    EXPECT_EQ(Differing(window, again), 0);
}

// Only an opaque picture copied straight over the whole target hides what lies under it: one
// faded, turned, mirrored, resized, scrolled, cut by its clip or with see-through pixels in the
// target does not, and a change under it is drawn as a full draw draws it; a tinted one, one
// with see-through corners outside the target and a plain fill do.
TEST(Renderer, OnlyAnOpaqueStraightCopyOverTheWholeTargetHidesWhatLiesUnderIt) {
    Sprite under = MustParse(R"({"shape": "circle", "size": [60, 60], "fill": "#FF5A5F"})");
    Sprite flat = MustParse(R"({"shape": "rect", "size": [64, 64], "fill": "#7FD8FF", "gradient": "#2040A0"})");
    Sprite rounded = MustParse(R"({"shape": "roundrect", "size": [380, 280], "radius": 12, "fill": "#7ED957"})");
    Sprite buddy = MustParse(R"({"shape": "circle", "size": [40, 40], "fill": "#FFC93C"})");
    struct Case {
        const char* name;
        std::function<void(DrawItem&)> change;
        bool hides;
    };
    const Case cases[] = {
        {"straight", [](DrawItem&) {}, true},
        {"tinted at full alpha", [](DrawItem& c) { c.tint = {0.5f, 0.8f, 1, 1}; }, true},
        {"clipped around the target", [](DrawItem& c) { c.clip = Rect{-5, -5, 400, 300}; }, true},
        {"rounded corners outside the target", [&](DrawItem& c) { c.sprite = &rounded; }, true},
        {"a plain fill", [](DrawItem& c) { c.sprite = nullptr; }, true},
        {"faded", [](DrawItem& c) { c.tint.a = 0.98f; }, false},
        {"turned", [](DrawItem& c) { c.angle = 0.5f; }, false},
        {"mirrored", [](DrawItem& c) { c.flipX = true; }, false},
        {"resized", [](DrawItem& c) { c.resized = true; }, false},
        {"scrolled", [](DrawItem& c) { c.uvOffset = {0.25f, 0}; }, false},
        {"clipped", [](DrawItem& c) { c.clip = Rect{0, 0, 319, 240}; }, false},
        {"rounded corners in the target", [&](DrawItem& c) { c.sprite = &rounded, c.dst = {0, 0, 320, 240}; }, false},
    };
    for (const Case& k : cases) {
        auto frame = [&](float underX, bool withUnder) {
            DrawItem cover = Item(&flat, {-30, -20, 380, 280});
            k.change(cover);
            DrawList l = List(320, 240, {cover, Item(&buddy, {150, 100, 40, 40})});
            if (withUnder) l.items.insert(l.items.begin(), Item(&under, {underX, 90, 60, 60}));
            return l;
        };
        OffscreenCanvas without(320, 240), window(320, 240);
        without.Draw(frame(0, false));
        window.drawer().DrawChanges(frame(0, true));
        EXPECT_EQ(window.drawer().stats().spriteRasters, without.drawer().stats().spriteRasters + (k.hides ? 0 : 1))
            << k.name;
        EXPECT_EQ(window.drawer().DrawChanges(frame(20, true)).empty(), k.hides) << k.name;
        OffscreenCanvas full(320, 240);
        full.Draw(frame(20, true));
        EXPECT_EQ(Differing(window, full), 0) << k.name;
        if (k.hides) {
            EXPECT_EQ(Differing(window, without), 0) << k.name;
        }
    }
}

// A still picture reaching far outside the window keeps only the part of its raster the window
// shows once it has stayed put a while (drawn changed or unchanged): the pictures stay a full
// draw's, through our own copies and SDL's (the backdrop), and once it moves it is rasterized
// whole again and drawn where it now is.
TEST(Renderer, AStillPictureOverflowingTheTargetKeepsOnlyWhatTheTargetShows) {
    Sprite bg = MustParse(R"({"shape": "roundrect", "size": [900, 700], "radius": 40, "fill": "#7FD8FF",
        "gradient": "#203080", "outline": "#FFFFFF", "outlineWidth": 12})");
    Sprite card = MustParse(R"({"shape": "roundrect", "size": [90, 60], "radius": 12, "fill": "#FF5A5F"})");
    Sprite buddy = MustParse(R"({"shape": "circle", "size": [40, 40], "fill": "#FFC93C", "eyes": true})");
    auto frame = [&](float bgX, float cardX, float buddyX) {
        return List(320, 240, {Item(&bg, {bgX, -200, 900, 700}), Item(&card, {cardX, 20, 90, 60}),
                               Item(&card, {200, 160, 90, 60}), Item(&buddy, {buddyX, 100, 40, 40})});
    };
    const size_t cut = (900 * 700 - 320 * 240) * 4;
    auto expectFullDraw = [&](OffscreenCanvas& c, const DrawList& list, const char* what) {
        OffscreenCanvas full(320, 240);
        full.Draw(list);
        EXPECT_EQ(Differing(c, full), 0) << what;
    };
    OffscreenCanvas window(320, 240);
    SdlRenderer& drawer = window.drawer();
    drawer.DrawChanges(frame(-300, 20, 50));
    const size_t whole = drawer.stats().cachedBytes;
    for (int i = 1; i < 20; ++i) drawer.DrawChanges(frame(-300, 20, 50 + i));  // the backdrop holds it and the cards
    for (int i = 0; i < 15; ++i) EXPECT_TRUE(drawer.DrawChanges(frame(-300, 20, 69)).empty());
    EXPECT_EQ(whole - drawer.stats().cachedBytes, cut) << "cut down to the window's part";
    EXPECT_EQ(drawer.stats().spriteRasters, 3);
    DrawList list = frame(-300, 20, 75);
    drawer.DrawChanges(list);  // from the backdrop made with the whole raster
    expectFullDraw(window, list, "a change over it");
    drawer.DrawChanges(frame(-300, 30, 75));  // under the backdrop's top: no backdrop now
    list = frame(-300, 30, 80);
    drawer.DrawChanges(list);  // a backdrop again, SDL drawing the cut-down raster into it
    expectFullDraw(window, list, "the backdrop made from the part kept");
    EXPECT_EQ(drawer.stats().spriteRasters, 3);
    list = frame(-280, 30, 80);
    drawer.DrawChanges(list);
    EXPECT_EQ(drawer.stats().spriteRasters, 4) << "moved: rasterized whole again";
    expectFullDraw(window, list, "moved");
    // The same in whole draws (the headless runner's).
    OffscreenCanvas headless(320, 240);
    for (int i = 0; i < 31; ++i) headless.Draw(list);
    EXPECT_EQ(headless.drawer().stats().spriteRasters, 3);
    EXPECT_EQ(whole - headless.drawer().stats().cachedBytes, cut);
    expectFullDraw(headless, list, "whole draws");
}

// A rig's frame: a part that moves by less than a pixel redraws nothing; an eyelid shown for a
// blink (the list one item longer) and hidden again redraws only around it, and the picture is
// a full draw's each time.
TEST(Renderer, ASubPixelMoveRedrawsNothingAndABlinkOnlyItsPlace) {
    Sprite sky = MustParse(R"({"shape": "rect", "size": [64, 64], "fill": "#7FD8FF"})");
    Sprite body = MustParse(R"({"shape": "ellipse", "size": [120, 90], "fill": "#FFFFFF", "outline": "#9A7FD1",
        "outlineWidth": 6})");
    Sprite eye = MustParse(R"({"shape": "circle", "size": [20, 20], "fill": "#2B2340"})");
    Sprite lid = MustParse(R"({"shape": "ellipse", "size": [24, 14], "fill": "#F1E9FF"})");
    auto frame = [&](float dx, float squash, bool blink) {
        DrawItem b = Item(&body, {100 + dx, 100, 120 * squash, 90 / squash});
        b.resized = true;
        b.angle = -2;
        b.pivot = {b.dst.w / 2, b.dst.h};
        DrawItem e = Item(&eye, {180 + dx, 120, 20, 20});
        e.resized = true;
        DrawList l = List(320, 240, {Item(&sky, {0, 0, 320, 240}), Item(&sky, {0, 200, 320, 40}, {0.5f, 0.8f, 0.4f, 1}), b, e});
        if (blink) {
            DrawItem l2 = Item(&lid, {178 + dx, 123, 24, 14});
            l2.resized = true;
            l.items.push_back(l2);
        }
        l.items.push_back(Item(&eye, {20, 20, 20, 20}));  // above the rig: shifted by the eyelid
        return l;
    };
    OffscreenCanvas window(320, 240);
    SdlRenderer& drawer = window.drawer();
    drawer.DrawChanges(frame(0, 1, false));
    EXPECT_TRUE(drawer.DrawChanges(frame(0.2f, 1.001f, false)).empty()) << "the same pixels, nothing drawn";
    for (auto [dx, squash, blink] : {std::tuple{0.2f, 1.001f, true}, {0.3f, 1.03f, true}, {0.3f, 1.03f, false}}) {
        DrawList list = frame(dx, squash, blink);
        long area = 0;
        for (const SDL_Rect& r : drawer.DrawChanges(list)) area += static_cast<long>(r.w) * r.h;
        EXPECT_GT(area, 0);
        EXPECT_LT(area, 320 * 240 / 4) << "blink " << blink << ": the whole picture redrawn";
        OffscreenCanvas full(320, 240);
        full.Draw(list);
        int differ = 0;
        for (int i = 0; i < 320 * 240; ++i) differ += (window.pixels()[i] & 0xFFFFFF) != (full.pixels()[i] & 0xFFFFFF);
        EXPECT_EQ(differ, 0) << "blink " << blink;
    }
}

// A showcase of the intended look, saved as PNG and read back bit for bit.
// TT_RENDER_DEMO=/path.png keeps a copy to look at.
TEST(Renderer, DemoPictureSavesAsPngAndReadsBackEqual) {
    auto parse = [](const char* j) { return MustParse(j); };
    Sprite bg = parse(R"({"shape": "rect", "size": [64, 64], "fill": "#7FD8FF", "gradient": "#C9F2FF"})");
    Sprite grass = parse(
        R"({"shape": "roundrect", "size": [1400, 300], "radius": 150, "fill": "#7ED957", "gradient": "#4CB944"})");
    Sprite piano =
        parse(R"({"shape": "roundrect", "size": [300, 200], "radius": 40, "fill": "#FF5A5F", "gradient": "#FF3B6B",
        "outline": "#FFFFFF", "outlineWidth": 10, "label": "Piano", "labelSize": 56})");
    Sprite drums =
        parse(R"({"shape": "roundrect", "size": [300, 200], "radius": 40, "fill": "#FFB400", "gradient": "#FF8C00",
        "outline": "#FFFFFF", "outlineWidth": 10, "label": "Drums", "labelSize": 56})");
    Sprite songs =
        parse(R"({"shape": "roundrect", "size": [300, 200], "radius": 40, "fill": "#8A5CFF", "gradient": "#6A3DF0",
        "outline": "#FFFFFF", "outlineWidth": 10, "label": "Songs", "labelSize": 56})");
    Sprite star = parse(R"({"shape": "star", "size": [200, 200], "points": 5, "inner": 0.5, "fill": "#FFE14D",
        "gradient": "#FFB800", "outline": "#FFFFFF", "outlineWidth": 8})");
    Sprite buddy = parse(R"({"shape": "circle", "size": [260, 260], "fill": "#3CC8A0", "gradient": "#22A884",
        "outline": "#FFFFFF", "outlineWidth": 10, "eyes": true, "smile": true})");
    Sprite bubble = parse(R"({"shape": "ellipse", "size": [220, 140], "fill": "#FF7EB6", "outline": "#FFFFFF",
        "outlineWidth": 8, "label": "Hi!", "labelSize": 60})");
    Sprite hex = parse(R"({"shape": "polygon", "size": [160, 160], "sides": 6, "fill": "#4DA3FF", "gradient": "#2D7BFF",
        "outline": "#FFFFFF", "outlineWidth": 8, "eyes": true})");
    Sprite bar = parse(R"({"shape": "roundrect", "size": [400, 48], "radius": 24, "fill": "#FFFFFF"})");

    DrawList l = List(1280, 800, {});
    l.clear = {0.2f, 0.3f, 0.5f, 1};
    l.items.push_back(Item(&bg, {0, 0, 1280, 800}));
    l.items.push_back(Item(&grass, {-60, 620, 1400, 300}));
    l.items.push_back(Item(&piano, {80, 120, 300, 200}));
    l.items.push_back(Item(&drums, {490, 120, 300, 200}));
    DrawItem tilted = Item(&songs, {900, 130, 300, 200});
    tilted.angle = 6;
    l.items.push_back(tilted);
    l.items.push_back(Item(&buddy, {160, 420, 260, 260}));
    l.items.push_back(Item(&bubble, {400, 360, 220, 140}));
    DrawItem spin = Item(&star, {980, 420, 200, 200});
    spin.angle = -12;
    l.items.push_back(spin);
    l.items.push_back(Item(&star, {840, 560, 100, 100}, {1, 1, 1, 0.8f}));
    l.items.push_back(Item(&hex, {660, 470, 150, 150}));
    l.items.push_back(Item(&bar, {440, 700, 400, 48}, {1, 1, 1, 0.6f}));
    DrawItem progress = Item(&bar, {440, 700, 400, 48}, {1, 0.35f, 0.37f, 1});
    progress.fill = FillMethod::Horizontal;
    progress.fillAmount = 0.6f;
    l.items.push_back(progress);
    DrawItem title = Item(nullptr, {0, 20, 1280, 80}, kWhite);
    title.text = "Let's make music!";
    title.fontSize = 64;
    l.items.push_back(title);

    OffscreenCanvas c(1280, 800);
    c.Draw(l);
    std::string path = (TestDir() / "render-demo.png").string();
    std::string err;
    ASSERT_TRUE(c.SavePng(path, &err)) << err;
    if (const char* keep = std::getenv("TT_RENDER_DEMO"))
        fs::copy_file(path, keep, fs::copy_options::overwrite_existing);
    auto back = LoadImageFile(path, &err);
    ASSERT_TRUE(back) << err;
    ASSERT_EQ(back->w, 1280);
    ASSERT_EQ(back->h, 800);
    int diff = 0;
    for (int y = 0; y < 800; ++y)
        for (int x = 0; x < 1280; ++x) diff += !Near(At(*back, x, y), At(c, x, y), 0);
    EXPECT_EQ(diff, 0);
}

}  // namespace
}  // namespace tt

namespace tt {
namespace {

// A 40 x 20 blue item; a mask shape over its left half (or none).
struct MaskCase {
    const char* name;
    MaskMode mode;
    bool withMask;
    bool leftShown, rightShown;
};

TEST(Renderer, SpriteMasksShowAnItemOnlyInsideOrOnlyOutsideThem) {
    Sprite sq = MustParse(R"({"shape": "rect", "size": [10, 10]})");
    const MaskCase cases[] = {
        {"inside", MaskMode::Inside, true, true, false},
        {"outside", MaskMode::Outside, true, false, true},
        {"inside of nothing", MaskMode::Inside, false, false, false},
        {"outside of nothing", MaskMode::Outside, false, true, true},
        {"no masking", MaskMode::None, true, true, true},
    };
    Px blue{0, 0, 255, 255}, black{0, 0, 0, 255};
    for (const MaskCase& mc : cases) {
        SCOPED_TRACE(mc.name);
        OffscreenCanvas c(40, 20);
        DrawList l = List(40, 20, {Item(&sq, {0, 0, 40, 20}, kBlue)});
        l.items[0].mask = mc.mode;
        l.items[0].maskSet = 0;
        l.maskSets.push_back({});
        if (mc.withMask) {
            l.masks.push_back(Item(&sq, {0, 0, 20, 20}));
            l.maskSets[0].push_back(0);
        }
        c.Draw(l);
        EXPECT_TRUE(Near(At(c, 5, 10), mc.leftShown ? blue : black, 0)) << Str(At(c, 5, 10));
        EXPECT_TRUE(Near(At(c, 19, 10), mc.leftShown ? blue : black, 0)) << Str(At(c, 19, 10));
        EXPECT_TRUE(Near(At(c, 20, 10), mc.rightShown ? blue : black, 0)) << Str(At(c, 20, 10));
    }
}

TEST(Renderer, MaskedPictureFollowsItsMasksAndTurnsAndTintsLikeAnyOther) {
    // A turned, translucent circle masked by a turned star; the star moves between frames. The
    // used canvas must draw what a fresh one draws (its composed textures follow the list).
    Sprite circle = MustParse(R"({"shape": "circle", "size": [60, 60], "fill": "#FF8800"})");
    Sprite star = MustParse(R"({"shape": "star", "size": [50, 50], "points": 5, "inner": 0.5})");
    auto frame = [&](float starX) {
        DrawList l = List(120, 80, {Item(&circle, {20, 10, 60, 60}, {1, 1, 1, 0.8f})});
        l.items[0].angle = 30;
        l.items[0].mask = MaskMode::Inside;
        l.items[0].maskSet = 0;
        DrawItem m = Item(&star, {starX, 15, 50, 50});
        m.angle = 10;
        l.masks.push_back(m);
        l.maskSets.push_back({0});
        l.clear = {0.2f, 0.2f, 0.2f, 1};
        return l;
    };
    OffscreenCanvas used(120, 80), fresh(120, 80);
    used.Draw(frame(10));
    used.Draw(frame(35));
    fresh.Draw(frame(35));
    EXPECT_EQ(std::memcmp(fresh.pixels(), used.pixels(), 120 * 80 * 4), 0);
    // The star's middle shows the tinted circle; the circle's part beyond the star does not.
    Px mid = At(fresh, 60, 40), beyond = At(fresh, 28, 40);
    EXPECT_TRUE(Near(mid, {214, 119, 10, 255}, 2)) << Str(mid);
    EXPECT_TRUE(Near(beyond, {51, 51, 51, 255}, 0)) << Str(beyond);
}

TEST(Renderer, ScrolledPictureWrapsAroundItsFrame) {
    // The picture's left half is red: scrolled by u, the red half starts at -u, wrapping.
    Sprite half = MustParse(R"({"shape": "polygon", "size": [100, 20], "points": [[0, 0], [50, 0], [50, 20], [0, 20]],
                               "fill": "#FF0000"})");
    struct Case {
        float u, v;
        bool flipX;
        std::vector<int> redColumns, clearColumns;
    } cases[] = {
        {0, 0, false, {10, 40}, {60, 90}},
        {0.5f, 0, false, {60, 90}, {10, 40}},
        {1.5f, 0, false, {60, 90}, {10, 40}},   // whole turns wrap away
        {-0.25f, 0.3f, false, {30, 70}, {10, 90}},  // v leaves a horizontal split alone
        {0.125f, 0, false, {20, 95}, {50, 70}},
        {0.125f, 0, true, {5, 70}, {20, 45}},    // mirrored after scrolling
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::to_string(k.u) + (k.flipX ? " flipped" : ""));
        OffscreenCanvas c(100, 20);
        DrawList l = List(100, 20, {Item(&half, {0, 0, 100, 20})});
        l.items[0].uvOffset = {k.u, k.v};
        l.items[0].flipX = k.flipX;
        c.Draw(l);
        for (int x : k.redColumns) EXPECT_TRUE(Near(At(c, x, 10), {255, 0, 0, 255}, 0)) << x << " " << Str(At(c, x, 10));
        for (int x : k.clearColumns) EXPECT_TRUE(Near(At(c, x, 10), {0, 0, 0, 255}, 0)) << x << " " << Str(At(c, x, 10));
    }
}

}  // namespace
}  // namespace tt

namespace tt {
namespace {
// A box of another shape than the sprite keeps the corners round and the outline even: a
// 100 x 100 card with 20 px corners drawn 400 x 100 has 20 px corners, not 80 x 20 ellipses.
TEST(Raster, CornersStayRoundInABoxOfAnotherShape) {
    Sprite card = MustParse(R"({"shape": "roundrect", "size": [100, 100], "radius": 20, "fill": "#FF0000",
                                "outline": "#0000FF", "outlineWidth": 4})");
    Image wide = Rasterize(card, 400, 100);
    EXPECT_EQ(At(wide, 0, 0).a, 0) << "the corner itself is cut";
    EXPECT_EQ(At(wide, 30, 1).a, 255) << "past a 20 px corner along the top";
    EXPECT_EQ(At(wide, 1, 30).a, 255) << "past a 20 px corner down the side";
    EXPECT_TRUE(Near(At(wide, 1, 50), {0, 0, 255, 255}, 8)) << Str(At(wide, 1, 50)) << ": side outline 4 px";
    EXPECT_TRUE(Near(At(wide, 6, 50), {255, 0, 0, 255}, 8)) << Str(At(wide, 6, 50)) << ": not 16 px wide";
    Sprite dot = MustParse(R"({"shape": "circle", "size": [50, 50], "fill": "#00FF00"})");
    Image band = Rasterize(dot, 200, 50);
    EXPECT_EQ(At(band, 30, 25).a, 0) << "a circle stays a circle, centred";
    EXPECT_EQ(At(band, 100, 25).a, 255);
}
// Rasters made ahead on the worker: a raster asked for before it is made is the caller's to
// make, and the worker then leaves it (the window's first frame shares its pictures so).
TEST(RasterPrepTest, ARasterAskedForBeforeItIsMadeIsLeftToTheCaller) {
    auto rect = [](int side) {
        std::string err;
        auto s = ParseSprite(ParseJson("{\"shape\": \"circle\", \"size\": [" + std::to_string(side) + ", " +
                                       std::to_string(side) + "]}"),
                             "t", &err);
        EXPECT_TRUE(s) << err;
        return *s;
    };
    RasterPrep prep;
    Sprite big = rect(2048), small = rect(16);
    prep.Add({{big, 2048, 2048}, {small, 16, 16}});
    const bool early = prep.Take(small.id, 16, 16).empty();  // most likely while the big one is made
    prep.WaitIdle();
    std::vector<uint32_t> later = prep.Take(small.id, 16, 16);
    if (early) {
        EXPECT_TRUE(later.empty()) << "made after the caller took it on";
    }
    EXPECT_EQ(prep.Take(big.id, 2048, 2048).size(), 2048u * 2048u);
    EXPECT_EQ(prep.ready(), 0u);
}

// A raster a worker is making when the caller asks for it is waited for, not made twice.
std::atomic<bool> gFinishing{false}, gReleased{false};
void HeldFinish(uint32_t*, int, int, int) {
    gFinishing = true;
    while (!gReleased) std::this_thread::yield();
}
TEST(RasterPrepTest, ARasterBeingMadeIsWaitedForNotLeftToTheCaller) {
    std::string err;
    auto dot = ParseSprite(ParseJson(R"({"shape": "circle", "size": [16, 16]})"), "t", &err);
    ASSERT_TRUE(dot) << err;
    RasterPrep prep(HeldFinish);
    prep.Add({{*dot, 16, 16}});
    while (!gFinishing) std::this_thread::yield();  // the worker has it
    std::thread release([] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        gReleased = true;
    });
    std::vector<uint32_t> px = prep.Take(dot->id, 16, 16);
    release.join();
    EXPECT_EQ(px.size(), 16u * 16u);
    EXPECT_EQ(prep.ready(), 0u);
}

}  // namespace
}  // namespace tt
