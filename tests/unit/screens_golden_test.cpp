// Golden pictures of the menus as the child sees them: the category screen, the sub-selection
// and the games grid from the shipped content, drawn off screen after a fixed time. A change to
// the pictures, their placement or the screens' layout shows up here as changed pixels. After an
// intended change, rewrite them with TT_UPDATE_GOLDEN=1, look at the new pictures, and commit.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "app_fixture.h"
#include "golden_png.h"
#include "backends/sdl/Png.h"
#include "backends/sdl/SdlRenderer.h"
#include "engine/core/Screen.h"
#include "engine/render/SceneDraw.h"

namespace tt {
namespace {

namespace fs = std::filesystem;

struct ScreenCase {
    const char* scene;
    int w, h;
    double seconds;  // after loading: the entrance animations are over
};

class ScreensGolden : public apptest::AppTest, public ::testing::WithParamInterface<ScreenCase> {};

TEST_P(ScreensGolden, MatchesTheCheckedInPicture) {
    const ScreenCase& c = GetParam();
    LoadShippedContent();
    SettingsStore::SetInt("Privacy", 1);
    Screen::width = c.w;
    Screen::height = c.h;
    ASSERT_TRUE(world.LoadSceneImmediate(c.scene));
    Seconds(c.seconds);
    DrawList dl;
    BuildDrawList(dl);
    OffscreenCanvas canvas(c.w, c.h);
    ASSERT_TRUE(canvas.ok());
    canvas.Draw(dl);
    std::vector<uint32_t> got(canvas.pixels(), canvas.pixels() + static_cast<size_t>(c.w) * c.h);
    for (uint32_t& p : got) p |= 0xFF000000u;
    fs::path golden = fs::path(TT_SOURCE_DIR) / "tests" / "golden" / (std::string(c.scene) + ".png");
    if (std::getenv("TT_UPDATE_GOLDEN")) {
        ASSERT_TRUE(SavePngArgb(golden.string(), c.w, c.h, got.data(), c.w * 4));
        GTEST_SKIP() << "golden rewritten: " << golden << " (look at it before committing)";
    }
    std::vector<uint32_t> want = LoadGoldenPng(golden, c.w, c.h);
    ASSERT_EQ(want.size(), got.size()) << "no readable " << c.w << "x" << c.h << " golden at " << golden
                                       << "; write it with TT_UPDATE_GOLDEN=1";
    size_t differ = 0, first = 0;
    for (size_t i = 0; i < got.size(); ++i)
        if ((got[i] & 0xFFFFFF) != (want[i] & 0xFFFFFF) && differ++ == 0) first = i;
    if (differ) {
        const char* d = std::getenv("TT_TEST_BINARY_DIR");
        fs::path out = fs::path(d ? d : fs::temp_directory_path().string()) / "screens-golden";
        fs::create_directories(out);
        SavePngArgb((out / (std::string(c.scene) + ".png")).string(), c.w, c.h, got.data(), c.w * 4);
    }
    EXPECT_EQ(differ, 0u) << differ << " pixels differ, the first at (" << first % c.w << ", " << first / c.w
                          << "); the picture drawn is in the build folder's screens-golden/";
}

INSTANTIATE_TEST_SUITE_P(Menus, ScreensGolden,
                         ::testing::Values(ScreenCase{"SelectionScreenWithCards", 1280, 800, 3.0},
                                           ScreenCase{"New_SubSelection", 2048, 1536, 2.0},
                                           ScreenCase{"New_SubSelection_MiniGames", 2340, 1080, 2.0}),
                         [](const auto& info) { return std::string(info.param.scene); });

}  // namespace
}  // namespace tt
