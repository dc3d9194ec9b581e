// Golden image: a small fixed scene drawn off screen (no display) must stay the picture checked
// into tests/golden/. A change to sprite rasterising, text, placement, blending or clipping shows
// up here as changed pixels. After an intended change, rewrite it with TT_UPDATE_GOLDEN=1, look
// at the new picture, and commit it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "backends/sdl/Png.h"
#include "backends/sdl/SdlRenderer.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/render/SceneDraw.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Content.h"
#include "golden_png.h"

namespace tt {
namespace {

namespace fs = std::filesystem;

constexpr int kW = 320, kH = 200;

const char* kSprites = R"({
  "golden_card": {"shape": "roundrect", "size": [120, 80], "radius": 18, "fill": "#FF5A5F", "gradient": "#FFB0A0",
                  "outline": "#FFFFFF", "outlineWidth": 4, "label": "Aa", "labelColor": "#FFFFFF", "labelSize": 30},
  "golden_face": {"shape": "circle", "size": [70, 70], "fill": "#FFC93C", "outline": "#FFF3C4", "outlineWidth": 4,
                  "eyes": true, "smile": true},
  "golden_star": {"shape": "star", "size": [80, 80], "points": 5, "inner": 0.45, "fill": "#4D96FF"},
  "golden_tri":  {"shape": "polygon", "size": [60, 50], "points": [[0, 50], [60, 50], [10, 0]], "fill": "#8AC926"},
  "golden_dot":  {"shape": "ellipse", "size": [40, 24], "fill": "#9B5DE5"}
})";

// Camera at 100 pixels per unit (a 2-unit-high view of 320 x 200); a turned, a flipped and a
// translucent sprite over opaque ones; an overlay canvas with a label, a radial fill and a
// clipped row.
const char* kScene = R"({"objects": [
  {"name": "Main Camera", "tag": "MainCamera", "position": [0, 0, -10],
   "components": [{"type": "Camera", "orthographicSize": 1, "backgroundColor": "#CDEBFA"}]},
  {"name": "Card", "position": [-0.85, 0.3], "rotation": 12,
   "components": [{"type": "SpriteRenderer", "sprite": "golden_card"}]},
  {"name": "Face", "position": [0.3, 0.35], "components": [{"type": "SpriteRenderer", "sprite": "golden_face", "sortingOrder": 1}]},
  {"name": "Star", "position": [0.55, 0.15], "scale": [1.2, 1.2, 1],
   "components": [{"type": "SpriteRenderer", "sprite": "golden_star", "color": [1, 1, 1, 0.6], "sortingOrder": 2}]},
  {"name": "Tri", "position": [1.15, 0.45], "components": [{"type": "SpriteRenderer", "sprite": "golden_tri", "flipX": true}]},
  {"name": "Canvas", "components": [{"type": "Canvas"}],
   "children": [
     {"name": "Label", "rect": {"anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0], "anchoredPosition": [8, 6], "sizeDelta": [150, 34]},
      "components": [{"type": "Text", "text": "Tap 1 2 3", "fontSize": 24, "color": "#1B3A5C", "alignment": "MiddleLeft"}]},
     {"name": "Pie", "rect": {"anchorMin": [1, 0], "anchorMax": [1, 0], "pivot": [1, 0], "anchoredPosition": [-10, 8], "sizeDelta": [48, 48]},
      "components": [{"type": "Image", "sprite": "golden_face", "imageType": "Filled", "fillMethod": "Radial360", "fillAmount": 0.7}]},
     {"name": "Row", "rect": {"anchorMin": [0.5, 0], "anchorMax": [0.5, 0], "pivot": [0.5, 0], "anchoredPosition": [30, 10], "sizeDelta": [90, 30]},
      "components": [{"type": "Image", "color": "#FFFFFF80"}, {"type": "RectMask2D"}],
      "children": [
        {"name": "A", "rect": {"anchoredPosition": [-40, 0], "sizeDelta": [40, 24]}, "components": [{"type": "Image", "sprite": "golden_dot"}]},
        {"name": "B", "rect": {"anchoredPosition": [0, 0], "sizeDelta": [40, 24]}, "components": [{"type": "Image", "sprite": "golden_dot", "color": "#FF8800"}]},
        {"name": "C", "rect": {"anchoredPosition": [40, 0], "sizeDelta": [40, 24]}, "components": [{"type": "Image", "sprite": "golden_dot"}]}]}]}
]})";

fs::path GoldenPath() { return fs::path(TT_SOURCE_DIR) / "tests" / "golden" / "scene-320x200.png"; }

fs::path OutDir() {
    const char* d = std::getenv("TT_TEST_BINARY_DIR");
    fs::path p = fs::path(d ? d : fs::temp_directory_path().string()) / "render-golden";
    fs::create_directories(p);
    return p;
}

// The fixed scene, drawn off screen: ARGB8888 pixels, kW x kH.
std::vector<uint32_t> RenderScene() {
    std::vector<std::string> errors;
    SpriteRegistry::global().LoadSection(ParseJson(kSprites), "golden sprites", errors);
    EXPECT_TRUE(errors.empty()) << errors.front();
    Content content;
    World world{ProcessStart{.screenWidth = kW, .screenHeight = kH}};
    world.SetSceneSource(&content);
    content.AddSceneText("Golden", kScene);
    EXPECT_TRUE(world.LoadSceneImmediate("Golden"));
    world.Step(1.f / 60.f);
    DrawList dl;
    BuildDrawList(dl);
    EXPECT_EQ(dl.width, kW);
    EXPECT_EQ(dl.height, kH);
    OffscreenCanvas canvas(kW, kH);
    EXPECT_TRUE(canvas.ok());
    canvas.Draw(dl);
    const uint32_t* px = canvas.pixels();
    return std::vector<uint32_t>(px, px + static_cast<size_t>(kW) * kH);
}

bool Save(const fs::path& path, std::vector<uint32_t> px, bool opaque) {
    if (opaque)
        for (uint32_t& p : px) p |= 0xFF000000u;
    return SavePngArgb(path.string(), kW, kH, px.data(), kW * 4);
}

// A screen picture is opaque; the golden is kept opaque and compared colour by colour.
TEST(RenderGolden, FixedSceneMatchesTheCheckedInPicture) {
    std::vector<uint32_t> got = RenderScene();
    ASSERT_EQ(got.size(), static_cast<size_t>(kW) * kH);
    if (std::getenv("TT_UPDATE_GOLDEN")) {
        ASSERT_TRUE(Save(GoldenPath(), got, true));
        GTEST_SKIP() << "golden rewritten: " << GoldenPath() << " (look at it before committing)";
    }
    std::vector<uint32_t> want = LoadGoldenPng(GoldenPath(), kW, kH);
    ASSERT_EQ(want.size(), got.size()) << "no readable " << kW << "x" << kH << " golden at " << GoldenPath()
                                       << "; write it with TT_UPDATE_GOLDEN=1";
    int differ = 0;
    size_t first = 0;
    std::vector<uint32_t> diff(got.size(), 0xFF000000u);
    for (size_t i = 0; i < got.size(); ++i) {
        if ((got[i] & 0xFFFFFF) == (want[i] & 0xFFFFFF)) continue;
        if (differ++ == 0) first = i;
        diff[i] = 0xFFFF00FFu;
    }
    if (differ) {
        Save(OutDir() / "actual.png", got, true);
        Save(OutDir() / "diff.png", diff, false);
    }
    EXPECT_EQ(differ, 0) << differ << " pixels differ from the golden, the first at (" << first % kW << ", " << first / kW
                         << "): got " << std::hex << got[first] << ", golden " << want[first] << "; see " << OutDir();
}

// What the off-screen canvas gives must be a screen picture: opaque wherever it has drawn.
// Translucent items blended onto it must not wear its alpha down (a window has none).
TEST(RenderGolden, OffscreenPictureIsOpaque) {
    std::vector<uint32_t> got = RenderScene();
    int translucent = 0;
    uint32_t lowest = 0xFF;
    for (uint32_t p : got)
        if ((p >> 24) != 0xFF) {
            ++translucent;
            lowest = std::min(lowest, p >> 24);
        }
    EXPECT_EQ(translucent, 0) << translucent << " pixels have alpha below 255 (the lowest " << lowest << ")";
}

}  // namespace
}  // namespace tt
