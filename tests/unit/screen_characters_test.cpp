// The characters of the splash intro and the menus as rigs: their eyes close (eyelids come out,
// or the eyes squash shut) only while "blink" plays by itself on its track, under which their
// breathing goes on on track 0 (a tap's motion: tests/scenarios/category_cards_alive.scn).
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "app_fixture.h"
#include "engine/anim/SkeletonAnimation.h"
#include "engine/core/Screen.h"
#include "engine/render/SceneDraw.h"

namespace tt {
namespace {

struct ScreenCharacters {
    const char* scene;
    std::vector<std::string> characters;  // object paths
};

const ScreenCharacters kScreens[] = {
    // the intro the splash plays
    {"Splash",
     {"Canvas/VideoPlayer/Drum", "Canvas/VideoPlayer/Duck", "Canvas/VideoPlayer/Note",
      "Canvas/VideoPlayer/Star"}},
    // the cards on screen when it opens, and the Match star
    {"SelectionScreenWithCards",
     {"Canvas/Strip/Content/Slot0/PlayAlong", "Canvas/Strip/Content/Slot1/Musiquarium",
      "Canvas/Strip/Content/Slot2/Piano", "Canvas/Match"}},
    // the panel on screen when it opens: its category's character and the music player's button
    {"New_SubSelection", {"Canvas/Carousel/Content/Panel0/Character", "Canvas/Carousel/Content/Panel0/Act0/Picture"}},
    // the tiles with faces
    {"New_SubSelection_MiniGames",
     {"Canvas/Games/Grid/DogBath/Face", "Canvas/Games/Grid/CatchGifts/Face", "Canvas/Games/Grid/BlueSeaFish/Face",
      "Canvas/Games/Grid/BrushTeethRabbit/Face", "Canvas/Games/Grid/CollectFruitMonkey/Face",
      "Canvas/Games/Grid/SnowManDressup/Face", "Canvas/Games/Grid/TrainCollection/Face",
      "Canvas/Games/Grid/PandaInMaze/Face", "Canvas/Games/Grid/HotAirBaloon/Face"}},
};

class CharactersBlink : public apptest::AppTest, public ::testing::WithParamInterface<ScreenCharacters> {
protected:
    SkeletonGraphic* Character(const std::string& path) {
        GameObject* go = Find(path);
        return go ? go->GetComponent<SkeletonGraphic>() : nullptr;
    }
};

// Drawn with its eyes shut: an eyelid shown, or the eyes squashed to under half their height.
bool ShowsClosedEyes(const RigPart& p, const DrawItem& item) {
    if (p.id.rfind("eyelids", 0) == 0) return true;
    if (p.id.rfind("eyes", 0) != 0) return false;
    Rect box = p.sprite.svgBox;
    return item.dst.h * box.w < 0.5f * item.dst.w * box.h;
}

TEST_P(CharactersBlink, EyesCloseOnlyWhileTheCharacterBlinks) {
    const ScreenCharacters& screen = GetParam();
    LoadShippedContent();
    SettingsStore::SetInt("Privacy", 1);
    Screen::width = 1280;
    Screen::height = 800;
    ASSERT_TRUE(world.LoadSceneImmediate(screen.scene));
    std::map<std::string, int> shownFrames, closedFrames, blinkStarts;
    for (const std::string& path : screen.characters) {
        SkeletonGraphic* c = Character(path);
        ASSERT_NE(c, nullptr) << path;
        ASSERT_TRUE(c->data() && c->data()->rig) << path << " is drawn from a rig";
        ASSERT_TRUE(c->HasAnimation("blink")) << path;
        c->state().Start.Add([&, path](TrackEntry* e) { blinkStarts[path] += e->animationName() == "blink"; });
    }
    constexpr int kFrames = 60 * 10;
    for (int f = 0; f < kFrames; ++f) {
        Frames(1);
        DrawList dl;
        BuildDrawList(dl);
        for (const std::string& path : screen.characters) {
            SkeletonGraphic* c = Character(path);
            const Rig& rig = *c->data()->rig;
            int closed = 0, rest = 0;
            for (const DrawItem& item : dl.items)
                for (const RigPart& part : rig.parts)
                    if (item.sprite == &part.sprite) ++(ShowsClosedEyes(part, item) ? closed : rest);
            if (!rest && !closed) continue;  // not on the screen yet (the splash's characters come in)
            ++shownFrames[path];
            ASSERT_GT(rest, 0) << path << " frame " << f << ": the character itself is drawn";
            if (!closed) continue;
            ++closedFrames[path];
            TrackEntry* blink = c->state().GetCurrent(SkeletonPlayer::kBlinkTrack);
            ASSERT_TRUE(blink && blink->animationName() == "blink" && !blink->isComplete())
                << path << " frame " << f << ": eyes shut with no blink playing";
        }
    }
    for (const std::string& path : screen.characters) {
        EXPECT_GT(shownFrames[path], kFrames * 3 / 4) << path << " is on the screen";
        EXPECT_GE(blinkStarts[path], 2) << path << " blinks every few seconds";
        EXPECT_GT(closedFrames[path], 0) << path << " shuts its eyes during a blink";
        EXPECT_LT(closedFrames[path], kFrames / 10) << path << " keeps its eyes open between blinks";
        EXPECT_EQ(Character(path)->CurrentAnimationName(), "idle") << path << " breathes on under the blinks";
    }
}

INSTANTIATE_TEST_SUITE_P(Menus, CharactersBlink, ::testing::ValuesIn(kScreens),
                         [](const auto& info) { return std::string(info.param.scene); });

}  // namespace
}  // namespace tt
