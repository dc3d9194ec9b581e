// Rigged characters: bones, keyframed poses over tracks, the part drawing and the rig's checks.
#include <gtest/gtest.h>

#include <cstdlib>

#include <filesystem>
#include <fstream>

#include "backends/sdl/SdlRenderer.h"
#include "engine/anim/Skeleton.h"
#include "engine/anim/SkeletonAnimation.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/render/DrawList.h"
#include "engine/render/Raster.h"
#include "engine/scene/Assets.h"

namespace tt {
namespace {

namespace fs = std::filesystem;

// A 100 x 100 picture: a body (0..100 x 50..100), an arm (50..90 x 40..50) turning about (50, 45),
// eyes (30..70 x 20..30).
const char* kPicture = R"svg(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 100 100">
  <rect id="body" x="0" y="50" width="100" height="50" fill="#9B6BFF"/>
  <rect id="arm" x="50" y="40" width="40" height="10" fill="#FF7FB5"/>
  <g id="eyes"><rect x="30" y="20" width="40" height="10" fill="#2B2340"/></g>
</svg>)svg";

std::string RigJson(const std::string& animations, const std::string& extraBone = "") {
    return R"({"svg": "rig.svg", "bones": [
      {"name": "body", "pivot": [50, 100], "parts": ["body"]},
      {"name": "arm", "parent": "body", "pivot": [50, 45], "parts": ["arm"]},
      {"name": "eyes", "parent": "body", "pivot": [50, 25], "parts": ["eyes"]})" + extraBone + R"(],
      "animations": [)" + animations + "]}";
}

const char* kAnimations = R"(
  {"name": "wave", "duration": 1, "bones": {"arm": {"rotate": [[0, 0], [1, 90, "InOutSine"]]}}},
  {"name": "hop", "duration": 1, "bones": {"body": {"translate": [[0, [0, 0]], [0.5, [0, 20]], [1, [0, 0]]]}}},
  {"name": "blink", "duration": 0.2, "bones": {"eyes": {"show": [[0, false], [0.1, true]]}}},
  {"name": "still", "duration": 1, "bones": {"arm": {"rotate": [[0, 10]]}}})";

class RigTest : public ::testing::Test {
protected:
    void SetUp() override {
        Time::Reset();
        std::ofstream(dir / "rig.svg") << kPicture;
    }
    std::optional<SkeletonData> Parse(const std::string& json, std::vector<std::string>& errors) {
        return ParseSkeletonData("Rig", ParseJson(json), "rig.json", errors, dir.string());
    }
    const SkeletonData* Load(const std::string& json) {
        std::vector<std::string> errors;
        auto d = Parse(json, errors);
        EXPECT_TRUE(d) << (errors.empty() ? "" : errors.front());
        return d ? Skeletons::Add(std::move(*d)) : nullptr;
    }
    SkeletonGraphic* Character() {
        auto tree = std::make_unique<GameObject>("Char");
        auto* sk = tree->AddComponent<SkeletonGraphic>();
        w.Adopt(std::move(tree));
        return sk;
    }
    // A folder of this test's own: ctest runs the tests of this file side by side.
    fs::path dir = [] {
        std::string tmpl = (fs::temp_directory_path() / "tt-rig-XXXXXX").string();
        return fs::path(mkdtemp(tmpl.data()));
    }();
    World w;
};

Vec2 Apply(const Affine& m, Vec2 p) { return m.apply(p); }

TEST_F(RigTest, BonesPoseTheirPartsAboutPivotsThroughTheParentChain) {
    const SkeletonData* d = Load(RigJson(kAnimations));
    ASSERT_TRUE(d && d->rig);
    const Rig& rig = *d->rig;
    ASSERT_EQ(rig.parts.size(), 3u);
    EXPECT_EQ(rig.parts[1].id, "arm");
    EXPECT_EQ(rig.origin, (Vec2{50, 100})) << "stands on the bottom centre by default";

    std::vector<BonePose> poses(3);
    poses[0].translate = {0, 20};  // the body up 20 (y up)
    poses[1].rotate = 90;          // the arm a quarter turn counter-clockwise
    std::vector<Affine> world;
    std::vector<bool> shown;
    BoneTransforms(rig, poses, world, shown);
    // The arm's tip (90, 45) turns up about (50, 45) to (50, 5), then rides the body up to (50, -15).
    Vec2 tip = Apply(world[1], {90, 45});
    EXPECT_NEAR(tip.x, 50, 1e-3);
    EXPECT_NEAR(tip.y, -15, 1e-3);
    // A hidden parent hides its children.
    poses[0].show = false;
    BoneTransforms(rig, poses, world, shown);
    EXPECT_FALSE(shown[1]);
    EXPECT_FALSE(shown[2]);
}

TEST_F(RigTest, KeysAreEasedHeldAtTheEndsAndLaterTracksOverrideOnlyWhatTheyKey) {
    auto* sk = Character();
    sk->skeletonData = Load(RigJson(kAnimations));
    sk->AnimationName = "wave";
    sk->loop = false;
    sk->Initialize();
    w.Step(0.25f);
    // InOutSine at a quarter: (1 - cos(pi/4)) / 2 of 90 degrees.
    EXPECT_NEAR(sk->bonePoses()[1].rotate, 90 * (1 - std::cos(3.14159265f / 4)) / 2, 0.05f);
    w.Step(1.0f);
    EXPECT_NEAR(sk->bonePoses()[1].rotate, 90, 1e-3) << "a one-shot holds its last key";

    sk->state().SetAnimation(0, "hop", true);
    sk->state().SetAnimation(2, "still", true);
    w.Step(0.25f);
    EXPECT_NEAR(sk->bonePoses()[0].translate.y, 10, 1e-3) << "linear half way to the top";
    EXPECT_NEAR(sk->bonePoses()[1].rotate, 10, 1e-3) << "track 2 keys the arm";
    EXPECT_TRUE(sk->bonePoses()[2].show);
}

TEST_F(RigTest, BlinkPlaysByItselfOnItsTrackEveryFewSeconds) {
    auto* sk = Character();
    sk->skeletonData = Load(RigJson(kAnimations));
    sk->AnimationName = "hop";
    sk->Initialize();
    int blinks = 0;
    sk->state().Start.Add([&](TrackEntry* e) { blinks += e->animationName() == "blink"; });
    bool closed = false;
    for (int i = 0; i < 60 * 12; ++i) {
        w.Step(1 / 60.f);
        closed = closed || !sk->bonePoses()[2].show;
    }
    EXPECT_GE(blinks, 2);
    EXPECT_LE(blinks, 6);
    EXPECT_TRUE(closed) << "the eyes were hidden during a blink";
    EXPECT_EQ(sk->CurrentAnimationName(), "hop") << "track 0 plays on";
}

TEST_F(RigTest, PartsAreDrawnWhereTheBonesPutThem) {
    auto* sk = Character();
    sk->skeletonData = Load(RigJson(kAnimations));
    sk->AnimationName = "wave";
    sk->loop = false;
    sk->Initialize();
    w.Step(1.05f);  // the wave done, before the first blink
    // The picture's 100 x 100 units over a 200 x 200 px box at the bottom-left of a 400 px high screen.
    std::vector<DrawItem> items;
    sk->AppendRigParts(Affine{}, {0, 0, 200, 200}, 400, {1, 1, 1, 1}, items);
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0].dst.y, 300) << "the body's top at picture y 50: 100 px above the bottom";
    EXPECT_EQ(items[0].angle, 0);
    // The arm turned a quarter counter-clockwise about (50, 45): its middle (70, 45) goes to
    // (50, 25), 150 px above the bottom of the screen, and is drawn turned -90 (clockwise on screen is +).
    EXPECT_EQ(items[1].angle, -90);
    Vec2 mid{items[1].dst.x + items[1].dst.w / 2, items[1].dst.y + items[1].dst.h / 2};
    EXPECT_NEAR(mid.x, 100, 1e-3);
    EXPECT_NEAR(mid.y, 250, 1e-3);
    EXPECT_NEAR(items[1].dst.w, 80, 1e-3) << "the unturned size: the renderer turns it";
    EXPECT_FALSE(items[1].flipX || items[1].flipY);
}

// Each part's raster is made at the largest size the rig's animations give it (bone scales,
// inherited, times the skeleton's motion), so a character that grows and squashes as it plays
// keeps one raster a part from its first frame on; an item drawn far smaller than that (more
// than 1.5 times) gets a raster of its own size instead, which keeps it sharp.
TEST_F(RigTest, AnimatedPartsKeepTheRasterOfTheirLargestSize) {
    const char* grow = R"(
      {"name": "grow", "duration": 1, "bones": {"body": {"scale": [[0, [1, 1]], [0.5, [1.2, 1.15], "InOutSine"], [1, [1, 1]]]}}},
      {"name": "squash", "duration": 0.8, "motion": "squash"})";
    auto* sk = Character();
    sk->skeletonData = Load(RigJson(grow));
    ASSERT_TRUE(sk->data() && sk->data()->rig);
    const Rig& rig = *sk->data()->rig;
    // Each animation on its own: the body grows 1.2 x 1.15; the squash motion stretches by up to
    // 1.1, every way (a bone may turn a part across it).
    EXPECT_NEAR(rig.parts[0].largestScale.x, 1.2f, 0.01f);
    EXPECT_NEAR(rig.parts[0].largestScale.y, 1.15f, 0.01f);
    EXPECT_NEAR(rig.parts[2].largestScale.x, 1.2f, 0.01f) << "inherited from the body";

    OffscreenCanvas canvas(400, 400);
    auto draw = [&] {
        DrawList list;
        list.width = list.height = 400;
        sk->AppendRigParts(Affine{}, {0, 0, 200, 200}, 400, {1, 1, 1, 1}, list.items);
        canvas.Draw(list);
        return list;
    };
    DrawList rest = draw();
    ASSERT_EQ(rest.items.size(), 3u);
    EXPECT_NEAR(rest.items[0].largest.x, 200 * 1.2f, 0.5f) << "the body: 100 units over 200 px";
    for (const char* anim : {"grow", "squash"}) {
        sk->AnimationName = anim;
        sk->loop = true;
        sk->Initialize();
        for (int i = 0; i < 60; ++i) {
            w.Step(1 / 60.f);
            draw();
        }
    }
    EXPECT_EQ(canvas.drawer().stats().spriteRasters, 3) << "one raster a part, however it was drawn";
    ASSERT_EQ(ResizedClass(140), 155);
    EXPECT_EQ(ResizedSide(104, 140.f), 155);
    EXPECT_EQ(ResizedSide(103, 140.f), ResizedClass(103)) << "shrunk more than 1.5 times";
    EXPECT_EQ(ResizedSide(160, 140.f), ResizedClass(160)) << "larger than the rig says";
    EXPECT_EQ(ResizedSide(100, 0.f), ResizedClass(100)) << "not known";
}

TEST_F(RigTest, APartSquashedByItsBoneIsStretchedNotShrunk) {
    auto* sk = Character();
    sk->skeletonData = Load(RigJson(kAnimations));
    const RigPart& eyes = sk->data()->rig->parts[2];
    ASSERT_EQ(eyes.id, "eyes");
    // The eyes (40 x 10) squashed to a fifth of their height, as a blink by scale does: the ink
    // reaches both ends of the 40 x 2 raster instead of shrinking to its middle.
    std::vector<uint32_t> px(40 * 2);
    RasterizeArgb(eyes.sprite, 40, 2, 0, false, false, px.data(), 40 * 4);
    for (int x : {0, 39}) EXPECT_EQ(px[40 + x] >> 24, 255u) << "column " << x;
}

// A rig reads its picture when it is first found, not when the bank loads; a broken one is
// reported then (or by the validator's Complete), naming bank, skeleton and field.
TEST_F(RigTest, RigsAreParsedWhenFirstFound) {
    fs::create_directories(dir / "assets");
    const std::string bank = (dir / "assets" / "skeletons.json").string();
    std::string late = RigJson(kAnimations);
    late.replace(late.find("rig.svg"), 7, "late.svg");
    std::vector<std::string> errors, logged;
    Log::Sink before = Log::setSink([&](LogLevel, std::string_view l) { logged.emplace_back(l); });
    (*AssetBanks::Find("skeletons"))(ParseJson(R"({"LateRig": )" + late + R"(, "NoPicture": {"svg": "gone.svg",
        "bones": [{"name": "a", "pivot": [0, 0]}], "animations": []}})"), bank, errors);
    EXPECT_TRUE(errors.empty()) << errors.front();
    fs::copy_file(dir / "rig.svg", dir / "late.svg");
    const SkeletonData* d = Skeletons::Find("LateRig");
    ASSERT_TRUE(d && d->rig);
    EXPECT_EQ(d->rig->parts.size(), 3u);
    EXPECT_TRUE(logged.empty());
    EXPECT_EQ(Skeletons::Find("NoPicture"), nullptr);
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_NE(logged[0].find("skeletons.json: skeletons.NoPicture: svg: "), std::string::npos) << logged[0];
    EXPECT_NE(logged[0].find("no such picture"), std::string::npos) << logged[0];

    (*AssetBanks::Find("skeletons"))(ParseJson(R"({"NoPicture": {"svg": "gone.svg",
        "bones": [{"name": "a", "pivot": [0, 0]}], "animations": []}})"), bank, errors);
    AssetBanks::CompleteAll(errors);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("skeletons.NoPicture"), std::string::npos) << errors[0];
    Log::setSink(before);
    Skeletons::Clear();
}

// A rig's picture read ahead from what the bank says (its file, its parts) is the document the
// rig is then built from, its parts measured as a direct read measures them; a picture that
// cannot be read is left to the build, which reports it.
TEST_F(RigTest, APictureReadAheadIsTheOneTheRigIsBuiltFrom) {
    fs::create_directories(dir / "assets");
    const std::string bank = (dir / "assets" / "skeletons.json").string();
    std::vector<std::string> errors, logged;
    (*AssetBanks::Find("skeletons"))(ParseJson(R"({"Ahead": )" + RigJson(kAnimations) + R"(, "Gone": {"svg": "gone.svg",
        "bones": [{"name": "a", "pivot": [0, 0], "parts": ["a"]}], "animations": []}})"), bank, errors);
    ASSERT_TRUE(errors.empty()) << errors.front();
    auto ahead = Skeletons::RigPictureOf("Ahead");
    auto gone = Skeletons::RigPictureOf("Gone");
    ASSERT_TRUE(ahead && gone);
    EXPECT_EQ(ahead->path, (dir / "rig.svg").string());
    EXPECT_EQ(ahead->parts, (std::vector<std::string>{"body", "arm", "eyes"}));
    EXPECT_FALSE(Skeletons::RigPictureOf("NoSuchRig"));
    SvgDocument::PrefetchRigs({*ahead, *gone});

    const SkeletonData* d = Skeletons::Find("Ahead");
    ASSERT_TRUE(d && d->rig);
    std::vector<std::string> fresh;
    auto direct = SvgDocument::Load(ahead->path, fresh, true);
    ASSERT_TRUE(direct);
    EXPECT_EQ(d->rig->svg, SvgDocument::Cached(ahead->path, fresh, true)) << "built from the document read ahead";
    for (const char* part : {"body", "arm", "eyes"}) {
        Rect a = d->rig->svg->partExtent(part), b = direct->partExtent(part);
        EXPECT_TRUE(a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h) << part;
    }
    Log::Sink before = Log::setSink([&](LogLevel, std::string_view l) { logged.emplace_back(l); });
    EXPECT_EQ(Skeletons::Find("Gone"), nullptr);
    Log::setSink(before);
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_NE(logged[0].find("no such picture"), std::string::npos) << logged[0];
    Skeletons::Clear();
    SvgDocument::ClearCache();
}

TEST_F(RigTest, ErrorsNameMissingPartsAndBones) {
    struct Case {
        std::string json, expected;
    };
    const Case cases[] = {
        {RigJson(kAnimations, R"(, {"name": "horn", "pivot": [0, 0], "parts": ["horn"]})"),
         "bones[3] (horn).parts[0]: no part \"horn\" in "},
        {RigJson(R"({"name": "a", "bones": {"tail": {"rotate": [[0, 1]]}}})"), "bones.tail: no bone named \"tail\""},
        {RigJson(R"({"name": "a", "bones": {"arm": {"rotate": [[0, 1, "Wobbly"]]}}})"), "unknown ease \"Wobbly\""},
        {RigJson(R"({"name": "a", "bones": {"arm": {"rotate": [[1, 1], [0, 2]]}}})"), "keys must be in time order"},
        {RigJson(kAnimations, R"(, {"name": "x", "parent": "ghost", "pivot": [0, 0]})"), "no earlier bone named \"ghost\""},
        {RigJson(kAnimations, R"(, {"name": "x", "pivot": [0, 0], "parts": ["arm"]})"), "already on another bone"},
        {R"({"bones": [], "animations": []})", "skeleton.svg: a rig needs its picture"},
        {R"({"svg": "nowhere.svg", "bones": [{"name": "a", "pivot": [0, 0]}], "animations": []})", "no such picture"},
    };
    for (auto& c : cases) {
        std::vector<std::string> errors;
        EXPECT_FALSE(Parse(c.json, errors)) << c.expected;
        ASSERT_FALSE(errors.empty()) << c.expected;
        EXPECT_NE(errors.front().find(c.expected), std::string::npos) << errors.front();
        EXPECT_EQ(errors.front().rfind("rig.json: ", 0), 0u) << errors.front();
    }
}

}  // namespace
}  // namespace tt
