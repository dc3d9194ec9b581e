// The category cards' characters as rigs: their eyelids come out only while "blink" plays by
// itself on its track, under which their breathing goes on on track 0 (a tap's motion:
// tests/scenarios/category_cards_alive.scn).
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "app_fixture.h"
#include "engine/anim/SkeletonAnimation.h"
#include "engine/core/Screen.h"
#include "engine/render/SceneDraw.h"

namespace tt {
namespace {

// Loads the category scene from the shipped content, steps it for 600 frames and rebuilds the draw
// list after each one. Drawn items are traced back to rig parts by sprite address, so a frame
// counts as showing eyelids only if a lid part really reached the list. Such a frame must find an
// unfinished "blink" on the blink track. Start listeners and the frame loop fill counters keyed by
// card path, which are judged after the last frame.
struct CardRigs : apptest::AppTest {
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

// The cards on screen when the category screen opens.
const char* const kCards[] = {"Canvas/Strip/Content/Slot0/PlayAlong", "Canvas/Strip/Content/Slot1/Musiquarium",
                              "Canvas/Strip/Content/Slot2/Piano"};

// A prefix test: rfind with position 0 can match only at the start, so "eyelids_left" would count
// and "left_eyelids" would not.
bool IsEyelid(const RigPart& p) { return p.id.rfind("eyelids", 0) == 0; }

TEST_F(CardRigs, EyelidsAreDrawnOnlyWhileTheCardBlinks) {
    std::map<std::string, int> lidFrames, blinkStarts;
    for (const char* path : kCards) {
        SkeletonGraphic* card = Card(path);
        ASSERT_NE(card, nullptr) << path;
        ASSERT_TRUE(card->data() && card->data()->rig) << path << " is drawn from a rig";
        ASSERT_TRUE(card->HasAnimation("blink")) << path;
        // path is captured by value because the loop variable moves on to the next card; the
        // comparison adds 1 for a blink and 0 for another animation.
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
            int lids = 0, open = 0;
            // Parts are matched by the address of their sprite, which ties an item to this card's
            // own rig even when another card has a part with the same id.
            for (const DrawItem& item : dl.items)
                for (const RigPart& part : rig.parts)
                    if (item.sprite == &part.sprite) ++(IsEyelid(part) ? lids : open);
            ASSERT_GT(open, 0) << path << " frame " << f << ": the character itself is drawn";
            // The rule runs one way: lids need a blink, but a blink may have frames without lids.
            if (!lids) continue;
            ++lidFrames[path];
            TrackEntry* blink = card->state().GetCurrent(SkeletonPlayer::kBlinkTrack);
            ASSERT_TRUE(blink && blink->animationName() == "blink" && !blink->isComplete())
                << path << " frame " << f << ": eyelids drawn with no blink playing";
        }
    }
    for (const char* path : kCards) {
        EXPECT_GE(blinkStarts[path], 2) << path << " blinks every few seconds";
        EXPECT_GT(lidFrames[path], 0) << path << " shows its eyelids during a blink";
        // The limit is 60 of the 600 frames, so lids that stayed out would fail here.
        EXPECT_LT(lidFrames[path], kFrames / 10) << path << " keeps its eyes open between blinks";
        EXPECT_EQ(Card(path)->CurrentAnimationName(), "idle") << path << " breathes on under the blinks";
    }
}

}  // namespace
}  // namespace tt
