// The bath and teeth tool games on their shipped templates: soaping shares, showering and
// drying in passes, the dryer turning the dog, completion once; and the fixed step's clock.
#include "engine/anim/Animator.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider2D.h"
#include "engine/ui/Button.h"
#include "games/BathMini.h"
#include "games/DragDrop.h"
#include "games/Teeth.h"
#include "games/WashingDrag.h"
#include "games/panda_Dryer.h"
#include "games/particleColl.h"
#include "menus/activeGameMini.h"
#include "shell/splash.h"
#include "app_fixture.h"

using namespace tt;
using tt::apptest::AppTest;

namespace {

struct BathTest : AppTest {
    void SetUp() override {
        AppTest::SetUp();
        LoadShippedContent();
        splash::ScenerioName = "true";
    }
    void Enter(int game) {
        activeGameMini::activeObj = game;
        ASSERT_TRUE(world.LoadSceneImmediate("MiniGames"));
        Frames(1);
    }
    BathMini& Game() { return *BathMini::Instance.get(); }
    // Holds a tool over an area for `seconds` (one object laid on the other each frame).
    // Stops when either is gone: a completed game is replaced by the next.
    void Hold(GameObject* tool, GameObject* area, double seconds) {
        Ref<GameObject> t = tool, a = area;
        for (int i = 0; i < static_cast<int>(seconds * 60 + 0.5) && t && a; ++i) {
            t->setPosition(a->position());
            Frames(1);
        }
    }
    void Away(GameObject* tool) {
        tool->setPosition({40, 40, 0});
        Frames(2);
    }
};

}  // namespace

TEST_F(BathTest, SoapingEndsAtTheSpotsShareAndNeverDividesByNothing) {
    struct Case {
        int spots;
        float percent;
        int needed;  // soaped spots at which the sponge goes back
    };
    for (const Case& c : {Case{8, 75, 6}, Case{6, 100, 6}, Case{3, 50, 2}, Case{0, 100, 1}}) {
        Enter(2);
        BathMini& game = Game();
        std::vector<Ref<GameObject>> spots;
        GameObject* dog = Find("Hub/DogBath/DogHolder/Dog");
        content.AddTemplateText("Test/Spot", R"({"name": "Spot", "tag": "Bubble"})");
        for (int i = 0; i < std::max(c.spots, 1); ++i) {
            GameObject* spot = content.Instantiate("Test/Spot", dog);
            ASSERT_NE(spot, nullptr);
            spots.push_back(spot);
        }
        game.bubble.assign(spots.begin(), spots.begin() + c.spots);
        auto* sponge = game.Tool(BathMini::kSponge);
        auto* sponge_collider = sponge->GetComponent<Collider2D>();
        Teeth::c = 0;
        int soaped = 0;
        for (auto& s : spots) {
            auto* t = s->AddComponent<Teeth>();
            t->percent = c.percent;
            t->OnTriggerEnter2D(*sponge_collider);
            ++soaped;
            if (!sponge->GetComponent<DragDrop>()->candrag) break;
        }
        EXPECT_EQ(soaped, c.needed) << c.spots << " spots at " << c.percent << " %";
        EXPECT_EQ(spots.front()->name, "soapRemove");
    }
}

TEST_F(BathTest, ShoweringAndDryingAddUpOverPassesAndTheGameCompletesOnce) {
    Enter(2);
    Seconds(6);
    Game().select_Shower(BathMini::kShower);
    Seconds(1.2);
    GameObject* shower = Find("Hub/DogBath/Tools/Shower");
    GameObject* area = Find("Hub/DogBath/ShowerArea");
    auto* washing = shower->GetComponent<WashingDrag>();
    Hold(shower, area, 1.0);
    EXPECT_NEAR(washing->ShowerTimer2, 1.0, 0.03);  // the physics steps' own time
    EXPECT_TRUE(Game().Character2Animator()->IsInState("Shower") || washing->ShowerTimer1 < 0.5f);
    Away(shower);
    EXPECT_NEAR(washing->ShowerTimer2, 1.0, 0.03);  // released: the time stays
    Hold(shower, area, 1.3);
    EXPECT_FALSE(washing->candrag);  // 2.25 s in all: done
    EXPECT_FALSE(area->activeSelf());

    // Drying: five seconds in all, over two passes; the hub hears of it once.
    Game().select_Dryer(BathMini::kDryer);
    Seconds(0.6);
    GameObject* dryer = Find("Hub/DogBath/Tools/Dryer");
    GameObject* dry = Find("Hub/DogBath/DryArea");
    Hold(dryer, dry, 3);
    Away(dryer);
    EXPECT_NEAR(dry->GetComponent<panda_Dryer>()->ShowerTimer1, 3.0, 0.05);
    EXPECT_FALSE(EventLogged("GAMES_DogBath_Complete"));
    Hold(dryer, dry, 2.1);
    EXPECT_TRUE(EventLogged("GAMES_DogBath_Complete"));
    EXPECT_EQ(activeGameMini::activeObj, 3);
}

TEST_F(BathTest, CompletionRunsOnce) {
    Enter(5);
    Game().com_lvl();
    Game().com_lvl();
    EXPECT_EQ(activeGameMini::activeObj, 6);
}

TEST_F(BathTest, TheDryerAndTheDogFaceEachOtherAcrossLocalXOneFifty) {
    Enter(2);
    GameObject* dryer = Find("Hub/DogBath/Tools/Dryer");
    GameObject* holder = Find("Hub/DogBath/DogHolder");
    dryer->SetActive(true);
    for (auto [x, sign] : {std::pair{100.f, 1.f}, {150.f, 1.f}, {151.f, -1.f}, {-300.f, 1.f}}) {
        dryer->localPosition.x = x;
        Frames(1);
        EXPECT_FLOAT_EQ(holder->localScale.x, 0.9f * sign) << x;
        EXPECT_FLOAT_EQ(dryer->localScale.x, sign) << x;
    }
}

TEST_F(BathTest, TeethToolsFollowTheirIcons) {
    Enter(5);
    Seconds(6);
    BathMini& game = Game();
    auto interactable = [&](int i) { return game.Icon(i)->GetComponent<Button>()->interactable; };
    EXPECT_TRUE(interactable(2));
    EXPECT_FALSE(interactable(3));
    game.select_brush(2);
    Seconds(0.6);
    EXPECT_FALSE(interactable(2));
    EXPECT_TRUE(game.CharacterAnimator()->GetBool("Brush"));
    EXPECT_FALSE(game.Tool(0)->activeSelf());
    // The glass fills for 1.85 s, then its hint shows and its animator rests.
    game.select_Glass(3);
    EXPECT_TRUE(game.Tool(3)->GetComponent<Animator>()->enabled());
    Seconds(1.9);
    EXPECT_TRUE(game.waterIndi->activeSelf());
    EXPECT_FALSE(game.Tool(3)->GetComponent<Animator>()->enabled());
}
