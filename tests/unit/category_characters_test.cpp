// The category screen's characters as rigs: their eyes close (eyelids come out, or the eyes
// squash shut) only while "blink" plays by itself on its track, under which their breathing goes
// on on track 0 (a tap's motion: tests/scenarios/category_cards_alive.scn).
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "app_fixture.h"
#include "engine/anim/SkeletonAnimation.h"
#include "engine/core/Screen.h"
#include "engine/render/SceneDraw.h"

namespace tt {
namespace {

struct CategoryCharacters : apptest::AppTest {
    void SetUp() override {
        AppTest::SetUp();
        LoadShippedContent();
        SettingsStore::SetInt("Privacy", 1);
        Screen::width = 1280;
        Screen::height = 800;
        ASSERT_TRUE(world.LoadSceneImmediate("SelectionScreenWithCards"));
    }
    SkeletonGraphic* Card(const std::string& path) {
        GameObject* go = Find(path);
        return go ? go->GetComponent<SkeletonGraphic>() : nullptr;
    }
};

// The cards on screen when the category screen opens, and the Match star.
const char* const kCards[] = {"Canvas/Strip/Content/Slot0/PlayAlong", "Canvas/Strip/Content/Slot1/Musiquarium",
                              "Canvas/Strip/Content/Slot2/Piano", "Canvas/Match"};

// Drawn with its eyes shut: an eyelid shown, or the eyes squashed to under half their height.
bool ShowsClosedEyes(const RigPart& p, const DrawItem& item) {
    if (p.id.rfind("eyelids", 0) == 0) return true;
    if (p.id != "eyes") return false;
    Rect box = p.sprite.svgBox;
    return item.dst.h * box.w < 0.5f * item.dst.w * box.h;
}

TEST_F(CategoryCharacters, EyesCloseOnlyWhileTheCharacterBlinks) {
    std::map<std::string, int> closedFrames, blinkStarts;
    for (const char* path : kCards) {
        SkeletonGraphic* card = Card(path);
        ASSERT_NE(card, nullptr) << path;
        ASSERT_TRUE(card->data() && card->data()->rig) << path << " is drawn from a rig";
        ASSERT_TRUE(card->HasAnimation("blink")) << path;
        card->state().Start.Add([&, path](TrackEntry* e) { blinkStarts[path] += e->animationName() == "blink"; });
    }
    constexpr int kFrames = 60 * 10;
    for (int f = 0; f < kFrames; ++f) {
        Frames(1);
        DrawList dl;
        BuildDrawList(dl);
        for (const char* path : kCards) {
            SkeletonGraphic* card = Card(path);
            const Rig& rig = *card->data()->rig;
            int closed = 0, rest = 0;
            for (const DrawItem& item : dl.items)
                for (const RigPart& part : rig.parts)
                    if (item.sprite == &part.sprite) ++(ShowsClosedEyes(part, item) ? closed : rest);
            ASSERT_GT(rest, 0) << path << " frame " << f << ": the character itself is drawn";
            if (!closed) continue;
            ++closedFrames[path];
            TrackEntry* blink = card->state().GetCurrent(SkeletonPlayer::kBlinkTrack);
            ASSERT_TRUE(blink && blink->animationName() == "blink" && !blink->isComplete())
                << path << " frame " << f << ": eyes shut with no blink playing";
        }
    }
    for (const char* path : kCards) {
        EXPECT_GE(blinkStarts[path], 2) << path << " blinks every few seconds";
        EXPECT_GT(closedFrames[path], 0) << path << " shuts its eyes during a blink";
        EXPECT_LT(closedFrames[path], kFrames / 10) << path << " keeps its eyes open between blinks";
        EXPECT_EQ(Card(path)->CurrentAnimationName(), "idle") << path << " breathes on under the blinks";
    }
}

}  // namespace
}  // namespace tt
