// Screen-shape adaptation: the rounded ratio, the device class, the camera bands, the wide-screen
// extras, the tablet keyboard and the intro video choice.
#include "engine/core/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/VideoPlayer.h"
#include "engine/ui/Canvas.h"
#include "shell/CamSize.h"
#include "shell/LoadingHandler.h"
#include "shell/MultiRez.h"
#include "shell/MultiRez1.h"
#include "shell/MultiRez_AuoVideo.h"
#include "shell/ResCheck.h"
#include "shell/ScreenShape.h"
#include "shell/splash.h"
#include "app_fixture.h"

using namespace tt;
using tt::apptest::AppTest;

namespace {

// Board and Back start away from the positions that Rez would give them, so a move can be told
// from no move. The class declared on Check is the one expected to remain for ratios that select
// none.
const char* kScene = R"({"objects": [
  {"name": "Main Camera", "tag": "MainCamera", "position": [0, 0, -10], "components": [{"type": "Camera"}]},
  {"name": "Black", "active": false},
  {"name": "Board", "position": [1, 1, 0]}, {"name": "Back", "position": [2, 2, 0]},
  {"name": "Check", "components": [{"type": "ResCheck", "resType": "iphonex"}]},
  {"name": "Rez", "components": [{"type": "MultiRez", "blackLayer": "Black", "Is_Setter": true, "board_Setter": "Board",
     "Board_Scale": [0.9, 0.9, 1], "Board_Pos": [0, -0.5, 0], "BackGroundSetter": "Back", "Backgound_Pos": [0, 0.3, 0]}]}]})";

// The order has to match the array of clips in the ratio test, which is indexed with these values.
enum Video { Tab, X, Eight };

// One screen size with its expected results. For example, 1280 by 800 gives ratio 1.60, camera
// size 4.0, no black layer, an unchanged class and the tablet clip. The camera size does not fall
// steadily: it is 3.5 at 1.80 and 1.85, then 3.6 again from 1.90, where the black layer appears.
struct Shape {
    int w, h;
    float r;
    float size;
    bool black;
    std::optional<ResType> cls;  // none: the editor's class stays
    Video video;
};

// The ratios the bands and classes turn on, including each band's edges.
const Shape kShapes[] = {
    {1280, 1024, 1.25f, 4.7f, false, ResType::tab, Eight},
    {1300, 1000, 1.30f, 4.8f, false, ResType::tab, Tab},
    {1024, 768, 1.33f, 4.8f, false, ResType::tab, Tab},
    {1400, 1000, 1.40f, 4.2f, false, ResType::tab, Tab},
    {1450, 1000, 1.45f, 4.2f, false, std::nullopt, Tab},
    {1500, 1000, 1.50f, 4.2f, false, std::nullopt, Tab},
    {1280, 800, 1.60f, 4.0f, false, std::nullopt, Tab},
    {1610, 1000, 1.61f, 3.8f, false, std::nullopt, Tab},
    {1700, 1000, 1.70f, 3.6f, false, std::nullopt, Tab},
    {1920, 1080, 1.78f, 3.6f, false, ResType::iphone6, Eight},
    {1800, 1000, 1.80f, 3.5f, false, std::nullopt, Eight},
    {1850, 1000, 1.85f, 3.5f, false, std::nullopt, Eight},
    {1900, 1000, 1.90f, 3.6f, true, std::nullopt, X},
    {2000, 1000, 2.00f, 3.6f, true, ResType::iphonex, X},
    {2340, 1080, 2.17f, 3.6f, true, ResType::iphonex, X},
};

struct ScreenTest : AppTest {
    void SetUp() override {
        AppTest::SetUp();
        content.AddSceneText("Room", kScene);
    }
    // This method hides the Screen type inside the fixture and its tests, so the type has to be
    // written with its namespace here.
    void Screen(int w, int h) {
        tt::Screen::width = w;
        tt::Screen::height = h;
    }
};

}  // namespace

TEST_F(ScreenTest, RatioRoundsToTwoDecimalsTiesToEven) {
    EXPECT_EQ(ScreenAspect(1024, 768), 1.33f);
    EXPECT_EQ(ScreenAspect(2340, 1080), 2.17f);
    // 2.125 and 2.375 are exact in binary, so these are true ties. Rounding halves up would give
    // 2.13 for the first but still 2.38 for the second, so both are needed.
    EXPECT_EQ(ScreenAspect(2125, 1000), 2.12f);  // 212.5 rounds to the even 212
    EXPECT_EQ(ScreenAspect(2375, 1000), 2.38f);  // 237.5 rounds to the even 238
}

TEST_F(ScreenTest, ClassesBandsAndVideosByRatio) {
    VideoClip tab, x, eight;
    for (const Shape& s : kShapes) {
        SCOPED_TRACE(std::to_string(s.w) + "x" + std::to_string(s.h));
        // Set before the load, because the components adapt to the screen while the scene comes
        // in.
        Screen(s.w, s.h);
        // Compared exactly, since the rounded ratio is what the bands are tested against; a
        // mismatch would make every check below meaningless, so it ends the test.
        ASSERT_EQ(ScreenAspect(), s.r);
        // Two starting classes tell a kept class from an assigned one: a ratio without a class has
        // to return both unchanged, while the others return the same class for either.
        for (ResType keep : {ResType::iphone6, ResType::iphonex})
            EXPECT_EQ(ResCheck::Classify(s.r, keep), s.cls.value_or(keep));

        ASSERT_TRUE(world.LoadSceneImmediate("Room"));
        EXPECT_FLOAT_EQ(Camera::main()->orthographicSize, s.size);
        EXPECT_EQ(Find("Black")->activeSelf(), s.black);
        EXPECT_EQ(MultiRez::Res_Value, s.r);
        ASSERT_TRUE(ResCheck::instance);
        EXPECT_EQ(ResCheck::instance->resType, s.cls.value_or(ResType::iphonex));
        EXPECT_EQ(Platform::SleepTimeout(), Platform::kNeverSleep);
        Vec3 cam = Find("Main Camera")->position();
        // Only the 1.25 row is below 1.3, and there the camera shifts sideways by 0.65.
        EXPECT_EQ(cam, s.r < 1.3f ? Vec3(0.65f, 0, -10) : Vec3(0, 0, -10));
        // Only 16:10 moves the board and the background.
        bool moved = s.r == 1.6f;
        EXPECT_EQ(Find("Board")->localPosition, moved ? Vec3(0, -0.5f, 0) : Vec3(1, 1, 0));
        EXPECT_EQ(Find("Board")->localScale, moved ? Vec3(0.9f, 0.9f, 1) : Vec3(1, 1, 1));
        EXPECT_EQ(Find("Back")->localPosition, moved ? Vec3(0, 0.3f, 0) : Vec3(2, 2, 0));

        // ChooseClip needs nothing but the three pointers, so the component is used here without
        // an object or a world.
        CamSize pick;
        pick.IphoneTab = &tab;
        pick.IphoneX = &x;
        pick.Iphone8 = &eight;
        const VideoClip* want[] = {&tab, &x, &eight};
        EXPECT_EQ(pick.ChooseClip(s.r), want[s.video]);
    }
}

TEST_F(ScreenTest, WideScreenCanvasesMatchHeightAndOwnCameraIsPillarboxed) {
    content.AddSceneText("Wide", R"({"objects": [
      {"name": "Main Camera", "tag": "MainCamera", "position": [0, 0, -10], "components": [{"type": "Camera"},
         {"type": "MultiRez_AuoVideo", "canvasObj1": "UI", "canvasObj2": "UI2", "left_topcorner": "Corner",
          "left_top_corner_value": [0, 1, 10]}]},
      {"name": "VideoCam", "components": [{"type": "Camera", "depth": 1},
         {"type": "MultiRez_AuoVideo", "blackLayer": "Black"}]},
      {"name": "Black", "active": false}, {"name": "Corner"},
      {"name": "UI", "components": [{"type": "Canvas"}, {"type": "CanvasScaler", "matchWidthOrHeight": 0}]},
      {"name": "UI2", "components": [{"type": "Canvas"}, {"type": "CanvasScaler", "matchWidthOrHeight": 0}]}]})");
    Screen(2340, 1080);
    ASSERT_TRUE(world.LoadSceneImmediate("Wide"));
    EXPECT_FLOAT_EQ(Find("UI")->GetComponent<CanvasScaler>()->matchWidthOrHeight, 1.f);
    EXPECT_FLOAT_EQ(Find("UI2")->GetComponent<CanvasScaler>()->matchWidthOrHeight, 1.f);
    EXPECT_TRUE(Find("Black")->activeSelf());
    Camera* main = Camera::main();
    // The size comes from the same band as in the table, where 2340 by 1080 also gives 3.6.
    EXPECT_FLOAT_EQ(main->orthographicSize, 3.6f);
    // On the main camera itself the pillarbox does not stay; on another camera it does.
    EXPECT_EQ(main->rect, (Rect{0, 0, 1, 1}));
    Rect pb = Find("VideoCam")->GetComponent<Camera>()->rect;
    // The view is narrowed to 16:9 and centred, using the unrounded ratio: 1.7778 / 2.1667 is
    // about 0.82 of the width, which leaves about 0.09 on each side.
    float w = 1.f / ((2340.f / 1080.f) / 1.7777778f);
    EXPECT_NEAR(pb.w, w, 1e-5);
    EXPECT_NEAR(pb.x, (1 - w) / 2, 1e-5);
    EXPECT_EQ(pb.y, 0.f);
    EXPECT_EQ(pb.h, 1.f);
    // The corner sits at the top-left of the view, and follows the camera every frame.
    Frames(1);
    Vec3 c = Find("Corner")->position();
    // Half the view's width is the camera size times the ratio, 3.6 * 2.1667 = 7.8, so the left
    // edge is at -7.8 with the camera at x = 0.
    EXPECT_NEAR(c.x, -3.6f * 2340.f / 1080.f, 1e-3);
    EXPECT_NEAR(c.y, 3.6f, 1e-3);
    // Changing the size after the load shows that the corner is recomputed: its height goes from
    // 3.6 to 5.
    main->orthographicSize = 5;
    Frames(1);
    EXPECT_NEAR(Find("Corner")->position().y, 5.f, 1e-3);

    // Narrower screens keep the width match.
    Screen(1920, 1080);
    ASSERT_TRUE(world.LoadSceneImmediate("Wide"));
    EXPECT_FLOAT_EQ(Find("UI")->GetComponent<CanvasScaler>()->matchWidthOrHeight, 0.f);
    EXPECT_EQ(Find("VideoCam")->GetComponent<Camera>()->rect, (Rect{0, 0, 1, 1}));
}

TEST_F(ScreenTest, TabletKeyboardScalesByScene) {
    // Both scenes share this text, so a difference between them can only come from the scene's
    // name.
    const char* keys = R"({"objects": [
      {"name": "Main Camera", "tag": "MainCamera", "components": [{"type": "Camera", "orthographicSize": 5}]},
      {"name": "Keys", "position": [3, 3, 0], "components": [{"type": "MultiRez1", "orthographicSize": 6.2}]}]})";
    content.AddSceneText("Piano", keys);
    content.AddSceneText("Drums", keys);

    ASSERT_TRUE(world.LoadSceneImmediate("Piano"));  // not a tablet: nothing moves
    EXPECT_EQ(Find("Keys")->localPosition, Vec3(3, 3, 0));
    EXPECT_FLOAT_EQ(Camera::main()->orthographicSize, 5.f);

    // The flag is static and is read as the scene loads, so it is set before the load and still
    // holds for the Drums load further down.
    splash::istab = true;
    ASSERT_TRUE(world.LoadSceneImmediate("Piano"));
    EXPECT_FLOAT_EQ(Camera::main()->orthographicSize, 6.2f);
    EXPECT_EQ(Find("Keys")->localPosition, Vec3(0, -2.56f, 0));
    EXPECT_EQ(Find("Keys")->localScale, Vec3(1.22f, 1.22f, 1));
    ASSERT_TRUE(world.LoadSceneImmediate("Drums"));
    EXPECT_EQ(Find("Keys")->localPosition, Vec3(0.01f, -2.56f, 0));
    EXPECT_EQ(Find("Keys")->localScale, Vec3(0.8f, 0.8f, 1));
}

TEST_F(ScreenTest, IntroVideoPlaysAndPointsTheLoadingScreenHomeAfterSixSeconds) {
    // The clips last 8 s, longer than the time stepped here, so the change of target cannot be
    // caused by a video ending.
    LoadBank("videos", R"({"t_tab": {"length": 8}, "t_x": {"length": 8}, "t_8": {"length": 8}})");
    content.AddSceneText("Intro", R"({"objects": [{"name": "Video", "components": [
      {"type": "VideoPlayer", "playOnAwake": false},
      {"type": "CamSize", "IphoneTab": "t_tab", "IphoneX": "t_x", "Iphone8": "t_8"}]}]})");
    // This size rounds to 1.33, which selects the tablet clip.
    Screen(1024, 768);
    ASSERT_TRUE(world.LoadSceneImmediate("Intro"));
    Frames(1);
    auto* player = Find("Video")->GetComponent<VideoPlayer>();
    ASSERT_NE(player->clip, nullptr);
    EXPECT_EQ(player->clip->name, "t_tab");
    // playOnAwake is off in the scene, so playback has to have been started by CamSize.
    EXPECT_TRUE(player->isPlaying());
    // A marker written after the start, so the later change can be seen. Counting the first frame,
    // the checks fall at 355 and 367 frames, on either side of the 360 that make six seconds.
    LoadingHandler::_LoadsceneName = "Lullabies";
    Seconds(5.9);
    EXPECT_EQ(LoadingHandler::_LoadsceneName, "Lullabies");
    Seconds(0.2);
    EXPECT_EQ(LoadingHandler::_LoadsceneName, "SelectionScreenWithCards");
}
