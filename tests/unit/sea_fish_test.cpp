// Blue sea fish on its shipped template: taps count once whatever the frame rate, a chosen fish
// stays chosen, a match never strands a fish that was shrinking away, the removal count ends the
// removals, and the AppManager of the splash lives into the games.
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "content/activities/BlueSeaFish/MiniGame6.h"
#include "kit/AnimationController.h"
#include "kit/SpriteController.h"
#include "menus/activeGameMini.h"
#include "shell/AppManager.h"
#include "shell/splash.h"
#include "app_fixture.h"

using namespace tt;
using tt::apptest::AppTest;

namespace {

struct SeaFishTest : AppTest {
    void SetUp() override {
        AppTest::SetUp();
        LoadShippedContent();
        splash::ScenerioName = "true";
        SettingsStore::SetInt("FishTutorial", 1);  // past the tutorial unless a test says otherwise
        activeGameMini::activeObj = 4;
        ASSERT_TRUE(world.LoadSceneImmediate("MiniGames"));
        Frames(1);
    }
    MiniGame6& Game() { return *Find("Hub/BlueSeaFish")->GetComponent<MiniGame6>(); }
    GameObject* Fish(int i) { return Find("Hub/BlueSeaFish/Sea/Fish" + std::to_string(i)); }
    AnimationController& Flags(int i) { return *Fish(i)->GetComponent<AnimationController>(); }
    Vec2 Screen(GameObject* go) {
        Vec3 s = Camera::main()->WorldToScreenPoint(go->position());
        return {s.x, s.y};
    }
    // A finger down and up on a fish, each event followed by one step of `dt`.
    void Tap(int fish, float dt = 1 / 60.f) {
        Vec2 at = Screen(Fish(fish));
        Input::FingerDown(1, at);
        world.Step(dt);
        Input::FingerUp(1, at);
        world.Step(dt);
    }
};

}  // namespace

TEST_F(SeaFishTest, EveryTapCountsOnceAtAnyFrameRate) {
    // 60 Hz frames, some of which run no physics step; then 10 Hz frames that run five each.
    Game().isDancing = true;  // the fish hold still where the finger lands
    for (float dt : {1 / 60.f, 0.1f}) {
        for (int start = 0; start < 6; ++start) {
            Tap(1, dt);
            EXPECT_TRUE(Flags(1).isFishGaught) << dt << " " << start;
            Tap(2, dt);  // another kind: both let go
            EXPECT_FALSE(Flags(1).isDragging) << dt << " " << start;
            EXPECT_FALSE(Flags(2).isDragging) << dt << " " << start;
            Frames(1);
        }
    }
    EXPECT_EQ(Game().ProgressCount, 6);
}

TEST_F(SeaFishTest, TappingTheChosenFishAgainKeepsItChosen) {
    Tap(3);
    Tap(3);
    EXPECT_TRUE(Flags(3).isFishGaught);
    EXPECT_EQ(Game().snapFishObj1.get(), Fish(3));
}

// A match right after a removal started (the shrink takes 0.2 s) lets that fish finish going.
TEST_F(SeaFishTest, AMatchNeverStopsAShrinkingFish) {
    Tap(0);
    Tap(5);  // blue pair
    EXPECT_EQ(Game().ProgressCount, 5);
    Seconds(2.4);  // the removal work starts the shrinks
    Tap(1);
    Tap(4);  // orange pair, within the shrink
    EXPECT_EQ(Game().ProgressCount, 4);
    Seconds(0.4);
    for (int i : {0, 5}) {
        EXPECT_FLOAT_EQ(Fish(i)->localScale.x, 1) << i;
        EXPECT_FLOAT_EQ(std::fabs(Fish(i)->localPosition.x), MiniGame6::kEdge) << i;
        EXPECT_EQ(Fish(i)->GetComponent<SpriteController>()->collisonCount, 1);
    }
}

TEST_F(SeaFishTest, RemovalsStopAtTheEndCount) {
    AppManager::Instance->MiniGameSixLevelCount = 12;
    Tap(2);
    Tap(7);
    Seconds(3);
    EXPECT_TRUE(Flags(2).isCollided);  // matched, but nothing more is removed
    EXPECT_EQ(Fish(2)->GetComponent<SpriteController>()->collisonCount, 0);
}

TEST_F(SeaFishTest, TheSplashsAppManagerLivesIntoTheGames) {
    AppManager::Instance.reset();
    ASSERT_TRUE(world.LoadSceneImmediate("Splash"));
    Frames(1);
    AppManager* app = AppManager::Instance.get();
    ASSERT_NE(app, nullptr);
    ASSERT_TRUE(world.LoadSceneImmediate("MiniGames"));
    Frames(1);
    EXPECT_EQ(AppManager::Instance.get(), app);
    EXPECT_EQ(app->MiniGamePlayingStatus, 6);
}
