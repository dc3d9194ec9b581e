// Activity folders: the loader's list and manifests, objects made from their records ("each"),
// and the manifest checks of --validate-content.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/scene/Content.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "menus/Activities.h"

using namespace tt;
namespace fs = std::filesystem;

namespace {

// A content folder on disk holding only activities.
struct ActivitiesTest : ::testing::Test {
    // The folder name carries the running test's name, so tests of this suite do not see each
    // other's files.
    fs::path dir = fs::path(::testing::TempDir()) /
                   ("tt-activities-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    Content content;
    World world;
    std::vector<std::string> errors;

    // Removing the folder first matters as much as creating it: a run that died before TearDown
    // leaves files behind, and a leftover activity folder would show up as one missing from the
    // list. The activities folder is created empty, so each test decides what it holds.
    void SetUp() override {
        fs::remove_all(dir);
        fs::create_directories(dir / "activities");
        // Scenes asked of this world are looked up in content, which is how a test loads one by
        // name after AddSceneText or Mount.
        world.SetSceneSource(&content);
    }
    void TearDown() override { fs::remove_all(dir); }

    // Creates the parent folders first, because an ofstream does not. The stream is a temporary,
    // so the file is flushed and closed by the end of the statement and can be read at once.
    void Write(const fs::path& rel, const std::string& text) {
        fs::create_directories((dir / rel).parent_path());
        std::ofstream(dir / rel) << text;
    }
    // The argument is the raw inside of a JSON array, quotes and commas included: "Den", "Fox"
    // becomes {"activities": ["Den", "Fox"]}. The order is written as given, which lets a test
    // list ids out of order.
    void List(const std::string& ids) { Write("activities/list.json", R"({"activities": [)" + ids + "]}"); }
    // The fields are raw JSON members placed after the id. A comma is always written before them,
    // so at least one field is needed for valid JSON. The id always equals the folder name here; a
    // test that wants a mismatch has to call Write itself.
    void Manifest(const std::string& id, const std::string& fields) {
        Write("activities/" + id + "/manifest.json", R"({"id": ")" + id + "\", " + fields + "}");
    }
    // Call this after the files are written. Problems go to the fixture's errors, which the tests
    // then expect to be empty or to hold certain messages.
    void Mount() { content.MountActivities(dir.string(), errors); }
    // Three games of a rotation, two with buttons in one panel.
    void ThreeGames() {
        // The list is alphabetical, while the rotations run 2, 0, 1 and the button slots 1 and 0.
        // Sorting by either field therefore gives a different order from the list, and a sort that
        // did nothing would be noticed.
        List(R"("Apple", "Boat", "Cat")");
        Manifest("Apple", R"("title": "Apple", "template": "G/Apple", "analytics": "A", "rotation": 2, "category": "Games",
                             "planned": true, "buttons": [{"panel": "FreeGames", "slot": 1, "label": "Apples"}])");
        Manifest("Boat", R"("title": "Boat", "template": "G/Boat", "analytics": "B", "rotation": 0, "category": "Games",
                            "planned": true)");
        Manifest("Cat", R"("title": "Cat", "template": "G/Cat", "analytics": "C", "rotation": 1, "category": "Games",
                           "planned": true, "buttons": [{"panel": "FreeGames", "slot": 0, "label": "Kitty"}])");
        Mount();
        // A failed ASSERT only returns from this helper. The calling test carries on, though it is
        // already marked as failed.
        ASSERT_TRUE(errors.empty()) << ::testing::PrintToString(errors);
    }
};

// Looks for a part of a message, so tests can leave out the varying rest, such as the temporary
// folder's path.
bool Has(const std::vector<std::string>& errors, const std::string& text) {
    for (auto& e : errors)
        if (e.find(text) != std::string::npos) return true;
    return false;
}

// Covers both record sources: whole activities, and the buttons nested in them. A button record
// can also use its activity's fields, as "{label} of {id}" shows.
TEST_F(ActivitiesTest, EachMakesOneObjectPerRecordWithTheRecordsFieldsPutIn) {
    ThreeGames();
    content.AddSceneText("Grid", R"j({"objects": [{"name": "Grid", "children": [
        {"each": {"from": "activities", "where": {"category": "Games"}, "sort": "rotation"},
         "name": "{id}", "components": [{"type": "Text", "text": "{#}: {title} ({rotation})"},
           {"type": "Button", "onClick": [{"target": "Grid/{id}", "call": "GameObject.SetActive", "arg": "{planned}"}]}]}]},
      {"name": "Free", "children": [
        {"each": {"from": "activities.buttons", "where": {"panel": "FreeGames"}, "sort": "slot", "places": [[1, 2, 0], [3, 4, 0]]},
         "name": "Act{#}", "position": "{place}", "components": [{"type": "Text", "text": "{label} of {id}"}]}]}]})j");
    ASSERT_TRUE(world.LoadSceneImmediate("Grid"));
    GameObject* grid = world.Find("Grid");
    ASSERT_EQ(grid->childCount(), 3);
    // {#} counts from 0 after filtering and sorting, so Boat with rotation 0 becomes "0: Boat (0)"
    // although it is second in the list.
    const char* order[] = {"0: Boat (0)", "1: Cat (1)", "2: Apple (2)"};
    for (int i = 0; i < 3; ++i) EXPECT_EQ(grid->GetChild(i)->GetComponent<Text>()->text, order[i]);
    EXPECT_EQ(grid->GetChild(0)->name, "Boat");
    // A whole-string placeholder keeps the field's type: the binding's argument is a bool.
    EXPECT_TRUE(grid->GetChild(0)->GetComponent<Button>()->onClick.bindings.at(0).arg.isBool());
    GameObject* free = world.Find("Free");
    // Boat has no buttons and so adds no record, which leaves two. Sorted by slot, Cat's button
    // (slot 0) comes before Apple's (slot 1).
    ASSERT_EQ(free->childCount(), 2);
    EXPECT_EQ(free->GetChild(0)->GetComponent<Text>()->text, "Kitty of Cat");
    EXPECT_EQ(free->GetChild(1)->GetComponent<Text>()->text, "Apples of Apple");
    EXPECT_EQ(free->GetChild(1)->name, "Act1");
    // The second object takes the second entry of places, [3, 4, 0], so its x is 3.
    EXPECT_FLOAT_EQ(free->GetChild(1)->localPosition.x, 3);
}

// Each row breaks one thing in an otherwise usable "each". The real records are needed because
// some faults only appear when a record is read, such as a sort field it does not have.
TEST_F(ActivitiesTest, EachErrorsNameTheSceneObjectAndWhatIsWrong) {
    ThreeGames();
    struct Case {
        const char* each;
        const char* extra;
        const char* message;
    };
    const Case cases[] = {
        {R"({"from": "activities", "by": "id"})", "", "unknown key \"by\""},
        {R"({"from": "songs"})", "", "from: expected \"activities\""},
        {R"({"from": "activities", "sort": "slot"})", "", "record \"Apple\" has no number \"slot\""},
        {R"({"from": "activities"})", R"(, "tag": "{colour}")", "record \"Apple\" has no field \"colour\""},
        {R"({"from": "activities", "places": [[0, 0]]})", "", "places: expected a list of at least 3 places"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        // The row's "each" text becomes the value of that key. The extra text follows the name and
        // must bring its own leading comma.
        content.AddSceneText("Bad", std::string(R"({"objects": [{"name": "Grid", "children": [{"each": )") + c.each +
                                        R"(, "name": "{id}")" + c.extra + "}]}]}");
        // A new list for each row keeps an earlier row's message from satisfying a later one.
        std::vector<std::string> e;
        content.ValidateAll(e);
        EXPECT_TRUE(Has(e, "scene Bad: Grid: each: ") && Has(e, c.message)) << ::testing::PrintToString(e);
    }
}

// One mount meets four faults: Apple listed after Boat, Boat's manifest with another id, Ghost
// listed without a folder, and Stray with a folder but no listing.
TEST_F(ActivitiesTest, TheListIsSortedAndNamesEveryFolderWithAMatchingManifest) {
    List(R"("Boat", "Apple", "Ghost")");
    Manifest("Apple", R"("title": "A")");
    // Written directly because the Manifest helper cannot produce an id that differs from its
    // folder.
    Write("activities/Boat/manifest.json", R"({"id": "Ship"})");
    Manifest("Stray", R"("title": "S")");
    Mount();
    EXPECT_TRUE(Has(errors, "activities[1]: \"Apple\" is out of order")) << ::testing::PrintToString(errors);
    EXPECT_TRUE(Has(errors, "Boat/manifest.json: id: expected \"Boat\", the folder's name"));
    EXPECT_TRUE(Has(errors, "activities[2]: no "));
    EXPECT_TRUE(Has(errors, "Stray: an activity folder missing from"));
    // Wrong order alone does not cost an activity its place: Apple is reported and still mounted,
    // while Boat, Ghost and Stray are left out.
    ASSERT_EQ(content.activities().size(), 1u);
    EXPECT_EQ(content.activities()[0].id, "Apple");
}

TEST_F(ActivitiesTest, AFolderMountsItsSceneTemplateAndBanksAndTheHubReadsTheRotation) {
    List(R"("Den", "Fox")");
    Manifest("Den", R"("title": "Den", "scene": "DenScene", "analytics": "Den")");
    // The scene uses a sprite that only this activity's own asset bank defines.
    Write("activities/Den/scene.json", R"({"objects": [{"name": "Floor", "components": [{"type": "Image", "sprite": "den_floor"}]}]})");
    Write("activities/Den/assets/den.json", R"({"sprites": {"den_floor": {"shape": "circle", "size": [10, 10]}}})");
    Manifest("Fox", R"("title": "Fox", "template": "Mini_Games/Fox", "analytics": "FoxGame", "rotation": 0)");
    Write("activities/Fox/template.json", R"({"name": "Fox"})");
    Mount();
    ASSERT_TRUE(errors.empty()) << ::testing::PrintToString(errors);
    EXPECT_TRUE(content.HasScene("DenScene"));
    EXPECT_TRUE(content.HasTemplate("Mini_Games/Fox"));
    EXPECT_TRUE(world.LoadSceneImmediate("DenScene"));
    EXPECT_NE(world.Find("Floor"), nullptr);
    // RotationAt is handed no Content, so this also checks that the mounted rotation reaches code
    // that does not hold one.
    auto fox = Activities::RotationAt(0);
    ASSERT_TRUE(fox.has_value());
    EXPECT_EQ(fox->templatePath, "Mini_Games/Fox");
    EXPECT_EQ(fox->analytics, "FoxGame");
    // Only Fox has a rotation number. A position nobody holds gives an empty result and does not
    // wrap round to 0.
    EXPECT_FALSE(Activities::RotationAt(1).has_value());
    std::vector<std::string> problems;
    Activities::Validate(content, problems);
    EXPECT_TRUE(problems.empty()) << ::testing::PrintToString(problems);
}

// Packs several faults into each manifest, so one fault must not stop the check from reporting the
// next. The expected table below pairs each message with the manifest that must carry it.
TEST_F(ActivitiesTest, ManifestChecksNameTheFileAndTheField) {
    List(R"("A1", "A2", "A3", "A4", "A5")");
    Manifest("A1", R"("title": "A1", "template": "G/A1", "analytics": "x", "rotation": 0, "colour": "red", "titel": 1,
                      "buttons": [{"panel": "Attic", "slot": 0, "label": "a"}])");
    // Rotation 0 is already taken by A1, and the second button takes the slot of the first one in
    // the same manifest, so a clash within one activity counts too.
    Manifest("A2", R"("title": "A2", "template": "G/A2", "analytics": "x", "rotation": 0, "icon": "no_such_sprite",
                      "buttons": [{"panel": "Games", "slot": 0, "label": "b"}, {"panel": "Games", "slot": 0, "label": "c"}])");
    Manifest("A3", R"("title": "A3", "scene": "NotBuilt", "analytics": "x", "rotation": 3)");
    Manifest("A4", R"("title": "A4", "template": "G/A4", "analytics": "x", "planned": true)");
    // The template file is what makes "planned" wrong for A4: an activity that has its content can
    // no longer be announced as planned.
    Write("activities/A4/template.json", R"({"name": "A4"})");
    Manifest("A5", R"("analytics": "x", "category": "Nowhere")");
    Mount();
    std::vector<std::string> problems;
    Activities::Validate(content, problems);
    const std::string A = (dir / "activities").string();
    const char* expected[][2] = {
        {"A1", "colour: expected \"#RRGGBB\""},
        {"A1", "titel: unknown field"},
        {"A1", "buttons[0].panel: unknown panel"},
        {"A1", "template: \"G/A1\" does not exist"},
        {"A2", "rotation: 0 is also A1's"},
        {"A2", "icon: no sprite \"no_such_sprite\""},
        {"A2", "buttons[1].slot: panel Games slot 0 is also A2's"},
        {"A3", "scene: \"NotBuilt\" is not built"},
        {"A3", "rotation: a mini-game of the rotation is a template"},
        {"A4", "planned: the activity is built"},
        {"A5", "title: expected a non-empty string"},
        {"A5", "scene: expected one of scene and template"},
        {"A5", "category: unknown category"},
    };
    // The full manifest path is part of the searched text, so the right message under the wrong
    // activity does not count. Only presence is checked; further problems in the list do not fail
    // the test.
    for (auto& [id, what] : expected)
        EXPECT_TRUE(Has(problems, A + "/" + id + "/manifest.json: " + what)) << id << ": " << what << "\n"
                                                                                << ::testing::PrintToString(problems);
}

}  // namespace
