// The frame's draw list built from scene data: sorting of world items and canvases, nested
// canvases that sort on their own, and the mask sets of masked sprites.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/render/SceneDraw.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Content.h"
#include "engine/ui/UI.h"

namespace tt {
namespace {

// Turns small JSON scenes into draw lists and checks the order, masks and texture offsets that
// come out. SetUp registers a box sprite, fixes the screen size and connects the content to the
// world, so it has to precede any Load. Load then adds a scene's text, switches to it, steps one
// frame and fills the list the tests read. A test that steps the world further must build the list
// again itself.
class SceneDrawTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::vector<std::string> errors;
        SpriteRegistry::global().LoadSection(
            ParseJson(R"({"sd_box": {"shape": "rect", "size": [100, 100], "fill": "#FF0000"}})"), "test", errors);
        ASSERT_TRUE(errors.empty());
        // The expected pixel positions follow from this size: the middle of the screen is (200,
        // 100).
        Screen::width = 400;
        Screen::height = 200;
        // Time and Input are static state shared by the tests in this program, so they are reset
        // for each one.
        Time::Reset();
        Input::Reset();
        world.SetSceneSource(&content);
    }
    // A failed assertion here returns from Load only, and the calling test carries on. A test that
    // loads twice gives each scene its own name.
    void Load(const std::string& json, const std::string& name = "S") {
        content.AddSceneText(name, json);
        ASSERT_TRUE(world.LoadSceneImmediate(name));
        world.Step(1.f / 60.f);
        BuildDrawList(list);
    }
    // Items' tints' red channel tells them apart.
    std::vector<float> reds() const {
        std::vector<float> out;
        for (auto& it : list.items) out.push_back(it.tint.r);
        return out;
    }
    // Declared before the world, which is handed its address, so it is destroyed after the world.
    Content content;
    World world;
    DrawList list;
};

// Builds the JSON of one UI image whose red value serves as its label in the draw list.
// std::to_string writes six decimals, so 0.1f goes in as 0.100000.
std::string image(const std::string& name, float red, const std::string& extra = "") {
    return R"({"name": ")" + name + R"(", "rect": {"sizeDelta": [100, 100]}, "components": [{"type": "Image", "color": [)" +
           std::to_string(red) + R"(, 0, 0, 1]}]})" + extra;
}

TEST_F(SceneDrawTest, NestedCanvasWithOverrideSortingDrawsAndHitsInItsOwnOrder) {
    // A: root order 0 holding a nested canvas of order 5; B: root order 1. Without override the
    // nested one is part of A (under B); with it, it goes above B.
    std::string scene = R"({"objects": [
      {"name": "A", "components": [{"type": "Canvas", "sortingOrder": 0}], "children": [)" +
                        image("a", 0.1f) + R"(,
        {"name": "Nested", "rect": {"sizeDelta": [100, 100]},
         "components": [{"type": "Canvas", "sortingOrder": 5, "overrideSorting": OVERRIDE}],
         "children": [)" + image("n", 0.2f) + R"(]},
        )" + image("a2", 0.3f) + R"(]},
      {"name": "B", "components": [{"type": "Canvas", "sortingOrder": 1}], "children": [)" +
                        image("b", 0.4f) + R"(]}]})";
    // The expected reds run from back to front, so the object hit by the raycast is the one whose
    // red comes last. With "false", order 5 is ignored and n stays between its siblings a and a2.
    // With "true", the canvases go by order 0, 1, 5: a and a2, then b, then n.
    struct Case {
        const char* override;
        std::vector<float> order;
        const char* top;
    } cases[] = {{"false", {0.1f, 0.2f, 0.3f, 0.4f}, "b"}, {"true", {0.1f, 0.3f, 0.4f, 0.2f}, "n"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.override);
        std::string s = scene;
        // The placeholder is eight characters long, and the search is case-sensitive, so it skips
        // the "overrideSorting" key in front of it.
        s.replace(s.find("OVERRIDE"), 8, c.override);
        Load(s, c.override);
        auto got = reds();
        ASSERT_EQ(got.size(), c.order.size());
        for (size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], c.order[i], 1e-6) << i;
        // The middle of the 400 by 200 screen, where the images compete for the hit.
        GameObject* top = UI::RaycastTop({200, 100});
        ASSERT_TRUE(top);
        EXPECT_EQ(top->name, c.top);
    }
}

TEST_F(SceneDrawTest, MaskedSpritesGetTheMasksOfTheirSortingRange) {
    // An orthographic size of 1 shows two world units over 200 pixels, so one unit is 100 pixels.
    Load(R"({"objects": [
      {"name": "Cam", "tag": "MainCamera", "position": [0, 0, -10], "components": [{"type": "Camera", "orthographicSize": 1}]},
      {"name": "AllMask", "components": [{"type": "SpriteMask", "sprite": "sd_box"}]},
      {"name": "RangeMask", "components": [{"type": "SpriteMask", "sprite": "sd_box", "isCustomRangeActive": true,
                                            "backSortingOrder": 0, "frontSortingOrder": 2}]},
      {"name": "In", "components": [{"type": "SpriteRenderer", "sprite": "sd_box", "color": [0.1, 0, 0, 1],
                                     "sortingOrder": 1, "maskInteraction": "VisibleInsideMask"}]},
      {"name": "Out", "components": [{"type": "SpriteRenderer", "sprite": "sd_box", "color": [0.2, 0, 0, 1],
                                      "sortingOrder": 3, "maskInteraction": "VisibleOutsideMask"}]},
      {"name": "Plain", "components": [{"type": "SpriteRenderer", "sprite": "sd_box", "color": [0.3, 0, 0, 1], "sortingOrder": 4}]}]})");
    ASSERT_EQ(list.masks.size(), 2u);
    std::vector<const DrawItem*> sprites;
    // The list also holds items without a sprite, such as the camera's background, which are left
    // out here. The pointers refer into list.items and hold only until the list is built again.
    for (auto& it : list.items)
        if (it.sprite) sprites.push_back(&it);
    ASSERT_EQ(sprites.size(), 3u);
    EXPECT_EQ(sprites[0]->mask, MaskMode::Inside);
    // maskSet is an index into maskSets, whose entries are indices into list.masks. Order 1 lies
    // within the custom range of 0 to 2, so both masks apply.
    EXPECT_EQ(list.maskSets.at(sprites[0]->maskSet), (std::vector<int>{0, 1}));
    EXPECT_EQ(sprites[1]->mask, MaskMode::Outside);
    EXPECT_EQ(list.maskSets.at(sprites[1]->maskSet), (std::vector<int>{0}));  // order 3 is outside (0, 2]
    // Plain names no mask interaction, so it gets no mask although AllMask has no range limit.
    EXPECT_EQ(sprites[2]->mask, MaskMode::None);
    // The masks themselves are not drawn; they sit where their objects are.
    EXPECT_FLOAT_EQ(list.masks[0].dst.x, 150);
    // The box is one unit wide and centred on x = 200, so it covers 150 to 250.
    EXPECT_FLOAT_EQ(list.masks[0].dst.w, 100);
}

TEST_F(SceneDrawTest, TextureScrollMovesThePictureAndWraps) {
    Load(R"({"objects": [
      {"name": "Cam", "tag": "MainCamera", "position": [0, 0, -10], "components": [{"type": "Camera", "orthographicSize": 1}]},
      {"name": "Sky", "components": [{"type": "SpriteRenderer", "sprite": "sd_box", "textureOffset": [0.9, 0]},
                                     {"type": "TextureScroll", "speed": [0.5, -0.25]}]}]})");
    for (int i = 1; i < 30; ++i) world.Step(1.f / 60.f);  // 30 frames in all: half a second
    // Load built the list after the first frame, so without this call the offsets would be 29
    // frames old.
    BuildDrawList(list);
    ASSERT_EQ(list.items.size(), 2u);  // the camera's background, the sky
    Vec2 o = list.items[1].uvOffset;
    // The tolerance leaves room for rounding when the offset is added up frame by frame.
    EXPECT_NEAR(o.x, 0.15f, 1e-4);   // 0.9 + 0.25, wrapped
    EXPECT_NEAR(o.y, 0.875f, 1e-4);  // -0.125, wrapped
    GameObject* sky = world.Find("Sky");
    ASSERT_TRUE(sky);
    EXPECT_FLOAT_EQ(sky->position().x, 0);  // the object stays put
}

}  // namespace
}  // namespace tt
