// SVG pictures: the subset check, parts, rasterizing through sprites, the artists' tools.
#include <gtest/gtest.h>

#include <cairo.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "app/ArtTools.h"
#include "engine/core/Log.h"
#include "engine/render/Raster.h"
#include "engine/render/Sprite.h"
#include "engine/render/Svg.h"

namespace tt {
namespace {

namespace fs = std::filesystem;

// A 200 x 100 card with a gradient and a blue dot (part "dot") at (130..170, 30..70).
const char* kCard = R"svg(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 200 100">
  <defs><linearGradient id="g" x1="0" y1="0" x2="0" y2="1">
    <stop offset="0" stop-color="#FFC93C"/><stop offset="1" stop-color="#FF8A3D"/></linearGradient></defs>
  <rect id="card" x="0" y="0" width="200" height="100" rx="20" fill="url(#g)"/>
  <g id="dot" transform="translate(150 50)"><circle r="20" fill="#2FA8E0" style="stroke:none"/></g>
</svg>)svg";

// Pictures written for one test process: ctest runs the tests of this file side by side.
fs::path Fixture(const std::string& name, const std::string& text) {
    static const fs::path dir = [] {
        std::string tmpl = (fs::temp_directory_path() / "tt-svg-XXXXXX").string();
        return fs::path(mkdtemp(tmpl.data()));
    }();
    std::ofstream(dir / name) << text;
    return dir / name;
}

std::vector<std::string> Check(const std::string& text) {
    std::vector<std::string> errors;
    CheckSvgSubset(text, "pic.svg", errors);
    return errors;
}

TEST(SvgSubset, AcceptsThePlainSubset) {
    auto errors = Check(kCard);
    EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST(SvgSubset, RejectsEverythingOutsideItNamingLineAndThing) {
    struct Case {
        const char* body;
        const char* expected;  // part of the message
    };
    const std::string open = R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 10 10">)";
    const Case cases[] = {
        {"<text x='1' y='5'>Hi</text>", "<text> is outside"},
        {"<filter id='f'/>", "<filter> is outside"},
        {"<image href='x.png' width='5' height='5'/>", "<image> is outside"},
        {"<use href='#a'/>", "<use> is outside"},
        {"<rect width='5' height='5' filter='url(#f)'/>", "attribute \"filter\""},
        {"<rect width='5' height='5' fill='url(other.svg#g)'/>", "only url(#id)"},
        {"<rect width='5' height='5' fill='url(#nothing)'/>", "no gradient of this file"},
        {"<line x2='5' y2='5' stroke='#000' stroke-linecap='square'/>", "only \"round\""},
        {"<path d='M0 0L5 5' style='stroke-linejoin:miter'/>", "only \"round\""},
        {"<rect width='5' height='5' style='font-size:3px'/>", "style property \"font-size\""},
        {"<linearGradient id='a' href='http://x/y.svg#b'/>", "only #id"},
        {"<rect width='5' height='5'/>stray words", "text in a picture"},
        {"<defs><linearGradient id='fish'/></defs><g id='fish'/>", "id=\"fish\" is taken"},
    };
    for (auto& c : cases) {
        auto errors = Check(open + c.body + "</svg>");
        ASSERT_FALSE(errors.empty()) << c.body;
        EXPECT_NE(errors.front().find(c.expected), std::string::npos) << c.body << " -> " << errors.front();
        EXPECT_EQ(errors.front().rfind("pic.svg:1: ", 0), 0u) << errors.front();
    }
    EXPECT_NE(Check(R"(<svg viewBox="0 0 10"></svg>)").front().find("viewBox"), std::string::npos);
    EXPECT_NE(Check(R"(<svg width="10" height="10"></svg>)").front().find("no viewBox"), std::string::npos);
    EXPECT_NE(Check(R"(<svg viewBox="0 0 10 10"><rect></svg>)").front().find("not well-formed"), std::string::npos);
    EXPECT_NE(Check(R"svg(<!DOCTYPE svg [<!ENTITY e "x">]><svg viewBox="0 0 1 1"/>)svg").front().find("document types"),
              std::string::npos);
}

TEST(SvgDocument, PartsHaveTheirInkExtentAndDrawAlone) {
    std::vector<std::string> errors;
    auto doc = SvgDocument::Parse(kCard, "card.svg", errors);
    ASSERT_TRUE(doc) << errors.front();
    EXPECT_EQ(doc->ids(), (std::vector<std::string>{"g", "card", "dot"}));
    Rect dot = doc->partExtent("dot");
    EXPECT_NEAR(dot.x, 130, 0.5);
    EXPECT_NEAR(dot.y, 30, 0.5);
    EXPECT_NEAR(dot.w, 40, 0.5);
    EXPECT_NEAR(dot.h, 40, 0.5);
    EXPECT_EQ(doc->partExtent("missing").w, 0);
}

// Parts an editor keeps hidden (an id and opacity="0" on one tag, in either order) are revealed
// for a rig; a mark on a tag without an id, or another opacity, is left as it is.
TEST(SvgDocument, RevealListsTheHiddenPartsWithTheirIds) {
    const char* pic = R"svg(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 10 10">
  <g id="lid" opacity="0"><circle r="2"/></g>
  <path opacity="0"
        fill="red" id="tear" d="M0 0H1V1Z"/>
  <rect id="half" opacity="0.5" width="1" height="1"/>
  <rect id="fill" fill-opacity="0" width="1" height="1"/>
  <rect opacity="0" width="1" height="1"/>
  <g><rect id="inner" width="1" height="1" opacity="0"/></g>
</svg>)svg";
    std::vector<std::string> errors;
    auto revealed = SvgDocument::Parse(pic, "eye.svg", errors, true);
    ASSERT_TRUE(revealed) << errors.front();
    EXPECT_EQ(revealed->hiddenIds(), (std::vector<std::string>{"lid", "tear", "inner"}));
    auto plain = SvgDocument::Parse(pic, "eye.svg", errors);
    ASSERT_TRUE(plain);
    EXPECT_TRUE(plain->hiddenIds().empty());
    EXPECT_GT(revealed->partExtent("lid").w, 0);
}

// The window lets go of the parsed pictures no scene drew from lately (ReleaseIdle, at each
// scene's first frame): one drawn since the last call stays, one not drawn since goes and, when
// drawn again, is read from its file with its hidden parts still shown and draws the same.
TEST(SvgDocument, IdlePicturesAreLetGoAndComeBackAlike) {
    const std::string eye = R"svg(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 20 20">
  <rect id="ball" width="20" height="20" fill="#2FA8E0"/>
  <g id="lid" opacity="0"><rect width="20" height="10" fill="#FF8A3D"/></g>
</svg>)svg";
    std::vector<std::string> errors;
    auto used = SvgDocument::Cached(Fixture("idle_used.svg", kCard).string(), errors);
    auto idle = SvgDocument::Cached(Fixture("idle_eye.svg", eye).string(), errors, true);
    auto inMemory = SvgDocument::Parse(kCard, "memory.svg", errors);
    ASSERT_TRUE(used && idle && inMemory) << errors.front();
    auto draw = [](const SvgDocument& doc) {
        cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 20, 20);
        cairo_t* cr = cairo_create(s);
        doc.Render(cr, doc.viewBox(), 20, 20);
        cairo_destroy(cr);
        cairo_surface_flush(s);
        const unsigned char* px = cairo_image_surface_get_data(s);
        std::vector<unsigned char> out(px, px + cairo_image_surface_get_stride(s) * 20);
        cairo_surface_destroy(s);
        return out;
    };
    const auto eyeBefore = draw(*idle);
    draw(*inMemory);
    SvgDocument::ReleaseIdle();  // both drawn in the period that ends here: both stay
    EXPECT_TRUE(idle->parsed());
    draw(*used);
    SvgDocument::ReleaseIdle();
    EXPECT_TRUE(used->parsed());
    EXPECT_FALSE(idle->parsed()) << "not drawn since the last call";
    EXPECT_TRUE(inMemory->parsed()) << "no file to read it from again: kept";
    EXPECT_EQ(draw(*idle), eyeBefore) << "read again with its lid still shown";
    EXPECT_TRUE(idle->parsed());
    EXPECT_EQ(idle->hiddenIds(), (std::vector<std::string>{"lid"}));
}

TEST(SvgSprite, RastersAtAnySizeFittedAndPartsAlone) {
    fs::path file = Fixture("card.svg", kCard);
    std::string err;
    auto whole = ParseSprite(ParseJson("{\"svg\": \"" + file.string() + "\"}"), "t", &err);
    ASSERT_TRUE(whole) << err;
    EXPECT_EQ(whole->size, (Vec2{200, 100}));

    // Twice the size: still the card, top gradient yellow, bottom orange, the dot blue.
    Image big = Rasterize(*whole, 400, 200);
    auto rgba = [](const Image& img, int x, int y) {
        const uint8_t* p = img.at(x, y);
        return std::array<int, 4>{p[0], p[1], p[2], p[3]};
    };
    EXPECT_EQ(rgba(big, 0, 0)[3], 0);  // rounded corner
    EXPECT_NEAR(rgba(big, 100, 4)[1], 0xC9, 6);
    EXPECT_NEAR(rgba(big, 100, 196)[1], 0x8A, 6);
    EXPECT_EQ(rgba(big, 300, 100), (std::array<int, 4>{0x2F, 0xA8, 0xE0, 255}));

    // A square box: fitted and centred, never stretched (rows above and below stay empty).
    Image square = Rasterize(*whole, 200, 200);
    EXPECT_EQ(rgba(square, 100, 20)[3], 0);
    EXPECT_EQ(rgba(square, 100, 100)[3], 255);
    EXPECT_EQ(rgba(square, 100, 180)[3], 0);

    auto part = ParseSprite(ParseJson("{\"svg\": \"" + file.string() + "\", \"part\": \"dot\"}"), "t", &err);
    ASSERT_TRUE(part) << err;
    EXPECT_NEAR(part->size.x, 40, 0.5);
    Image dot = Rasterize(*part, 80, 80);
    EXPECT_EQ(rgba(dot, 40, 40), (std::array<int, 4>{0x2F, 0xA8, 0xE0, 255}));
    EXPECT_EQ(rgba(dot, 2, 2)[3], 0);  // only the dot: the card behind it is not drawn
}

TEST(SvgSprite, ErrorsNameTheFieldAndTheFile) {
    fs::path file = Fixture("card.svg", kCard);
    fs::path bad = Fixture("bad.svg", R"(<svg viewBox="0 0 4 4"><text>x</text></svg>)");
    struct Case {
        std::string json, expected;
    };
    const Case cases[] = {
        {R"({"svg": "/nowhere/x.svg"})", "t: svg: /nowhere/x.svg: no such picture"},
        {"{\"svg\": \"" + bad.string() + "\"}", "bad.svg:1: <text> is outside"},
        {"{\"svg\": \"" + file.string() + "\", \"part\": \"nose\"}", "t: part: no element with id \"nose\""},
        {"{\"svg\": \"" + file.string() + "\", \"label\": \"x\"}", "t: label: unknown field"},
    };
    for (auto& c : cases) {
        std::string err;
        EXPECT_FALSE(ParseSprite(ParseJson(c.json), "t", &err));
        EXPECT_NE(err.find(c.expected), std::string::npos) << err;
    }
}

// A sprite drawn from a picture file is read when it is first found, not when its bank loads:
// its errors are logged then, naming bank, sprite and file; the validator gets them all at once.
TEST(SvgSprite, PictureSpritesAreReadWhenFirstFound) {
    fs::path bad = Fixture("broken.svg", R"(<svg viewBox="0 0 4 4"><text>x</text></svg>)");
    fs::path late = Fixture("late.svg", "");
    fs::remove(late);
    const std::string section = "{\"late\": {\"svg\": \"" + late.string() + "\"}, \"broken\": {\"svg\": \"" +
                                bad.string() + "\"}, \"box\": {\"shape\": \"rect\", \"size\": [10, 10]}, " +
                                "\"typo\": {\"shape\": \"rect\"}}";
    std::vector<std::string> logged;
    Log::Sink before = Log::setSink([&](LogLevel, std::string_view l) { logged.emplace_back(l); });
    {
        SpriteRegistry reg;
        std::vector<std::string> errors;
        reg.LoadSection(ParseJson(section), "bank.json", errors);
        ASSERT_EQ(errors.size(), 1u) << "only the shape without a file is checked at once";
        EXPECT_NE(errors[0].find("bank.json: sprites.typo: size: missing"), std::string::npos) << errors[0];
        EXPECT_EQ(reg.size(), 3u);
        std::ofstream(late) << kCard;  // there by the time it is first drawn
        const Sprite* card = reg.Find("late");
        ASSERT_TRUE(card);
        EXPECT_EQ(card->size, (Vec2{200, 100}));
        EXPECT_EQ(reg.Find("late"), card);
        EXPECT_TRUE(logged.empty());
        EXPECT_EQ(reg.Find("broken"), nullptr);
        ASSERT_EQ(logged.size(), 1u);
        EXPECT_NE(logged[0].find("bank.json: sprites.broken: svg: "), std::string::npos) << logged[0];
        EXPECT_NE(logged[0].find("broken.svg:1: <text> is outside"), std::string::npos) << logged[0];
        EXPECT_EQ(reg.Find("broken"), nullptr);
        EXPECT_EQ(logged.size(), 1u) << "reported once";
    }
    {
        SpriteRegistry reg;
        std::vector<std::string> errors;
        reg.LoadSection(ParseJson(section), "bank.json", errors);
        errors.clear();
        reg.Complete(errors);
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find("bank.json: sprites.broken: svg: "), std::string::npos) << errors[0];
        EXPECT_TRUE(reg.Find("late"));
    }
    Log::setSink(before);
}

TEST(ArtTools, ContactSheetShowsEachPictureAndMarksBrokenOnes) {
    fs::path good = Fixture("card.svg", kCard);
    fs::path bad = Fixture("bad.svg", R"(<svg viewBox="0 0 4 4"><text>x</text></svg>)");
    std::vector<std::string> errors;
    Image sheet = ContactSheet({good.string(), bad.string()}, {"card.svg", "bad.svg"}, 96, 8, errors);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("bad.svg"), std::string::npos);
    // Two cells side by side: 96 px pictures with a 16 px margin and two name lines.
    EXPECT_EQ(sheet.w, 2 * (96 + 32));
    EXPECT_EQ(sheet.h, 96 + 32 + 32);
    const uint8_t* dot = sheet.at(16 + 72, 16 + 24 + 24);  // the card's blue dot, fitted 96 x 48
    EXPECT_EQ(dot[2], 0xE0);
    const uint8_t* red = sheet.at(128 + 16 + 48, 16 + 48);
    EXPECT_GT(red[0], 200);
    EXPECT_LT(red[1], 120);
}

}  // namespace
}  // namespace tt
