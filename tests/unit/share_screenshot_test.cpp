// The photo button on the category screen when the picture cannot be saved (a full disk, a
// folder that cannot be written): the note says so for a moment, nothing flashes or clicks, and
// the next photo that saves gets its flash and thumbnail as usual.
#include <filesystem>

#include "app_fixture.h"
#include "engine/audio/AudioSource.h"
#include "backends/sdl/Png.h"
#include "engine/render/Raster.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Image.h"
#include "kit/ShareScreenshot.h"

using namespace tt;
struct ShareTest : apptest::AppTest {
    // The shipped category screen, its photo button's component (null when missing).
    ShareScreenshot* OpenCategoryScreen() {
        LoadShippedContent();
        if (!world.LoadSceneImmediate("SelectionScreenWithCards")) return nullptr;
        Frames(2);
        GameObject* controller = Find("Controller");
        return controller ? controller->GetComponent<ShareScreenshot>() : nullptr;
    }
};

TEST_F(ShareTest, AFailedSaveSaysSoAndTheNextOneStillAnswers) {
    ShareScreenshot* share = OpenCategoryScreen();
    ASSERT_TRUE(share);
    bool diskFull = true;
    Platform::SetCapturer([&](const std::string&) { return !diskFull; });

    share->Share();
    Frames(1);
    EXPECT_EQ(share->saved, 0);
    EXPECT_TRUE(Find("PhotoAnswer/FailedNote")->activeSelf());
    EXPECT_FALSE(Find("PhotoAnswer/Flash")->activeSelf());
    EXPECT_FALSE(Find("PhotoAnswer/Thumbnail")->activeSelf());
    EXPECT_FALSE(Find("PhotoAnswer/Shutter")->GetComponent<AudioSource>()->isPlaying());
    Seconds(share->showFor + 0.1);
    EXPECT_FALSE(Find("PhotoAnswer/FailedNote")->activeSelf());
    EXPECT_EQ(SceneName(), "SelectionScreenWithCards");

    diskFull = false;  // the capturer says saved; no file, so the thumbnail keeps its last picture
    share->Share();
    EXPECT_EQ(share->saved, 1);
    EXPECT_TRUE(Find("PhotoAnswer/Flash")->activeSelf());
    EXPECT_TRUE(Find("PhotoAnswer/Thumbnail")->activeSelf());
    EXPECT_FALSE(Find("PhotoAnswer/FailedNote")->activeSelf());
    Platform::SetCapturer(nullptr);
}

// A saved picture is held (a whole screen of pixels) only while its thumbnail shows.
TEST_F(ShareTest, TheThumbnailLetsGoOfItsPictureWhenItHides) {
    ShareScreenshot* share = OpenCategoryScreen();
    ASSERT_TRUE(share);
    Image screen;
    screen.w = 64, screen.h = 40;
    screen.rgba.assign(static_cast<size_t>(screen.w) * screen.h * 4, 200);
    const std::string dir = (std::filesystem::temp_directory_path() / "tt-share-test").string();
    std::filesystem::remove_all(dir);
    Platform::SetDataDir(dir);
    Platform::SetCapturer([&](const std::string& path) { return SavePng(path, screen); });

    share->Share();
    Frames(1);
    auto* picture = Find("PhotoAnswer/Thumbnail/Picture")->GetComponent<UIImage>();
    ASSERT_TRUE(picture->sprite);
    ASSERT_TRUE(picture->sprite->pixels);
    EXPECT_EQ(picture->sprite->pixels->w, 64);
    const Sprite* held = picture->sprite;

    Seconds(share->showFor + 0.1);
    EXPECT_FALSE(Find("PhotoAnswer/Thumbnail")->activeSelf());
    EXPECT_EQ(picture->sprite, nullptr);
    EXPECT_EQ(held->pixels, nullptr) << "the registry's picture keeps no pixels";

    share->Share();  // the next photo shows its own picture again
    Frames(1);
    ASSERT_TRUE(picture->sprite && picture->sprite->pixels);
    Platform::SetCapturer(nullptr);
    Platform::SetDataDir(".");
    std::filesystem::remove_all(dir);
}
