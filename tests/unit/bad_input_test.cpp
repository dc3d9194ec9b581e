// Bad input from every door (a script line, the command line, a content file) is refused with a
// message that names where it came from, and never crashes.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/Application.h"
#include "backends/headless/ScenarioRunner.h"
#include "engine/scene/Content.h"

namespace fs = std::filesystem;
using namespace tt;

namespace {

enum class Door { Script, CommandLine, Content };

// One row of the table: Refusal sends the input through the chosen door, and the row passes when
// the text that comes back contains `says`. A row can therefore pin a whole message or just the
// phrase that matters to it.
struct BadInput {
    Door door;
    std::string input;  // a script line, options separated by spaces, or a scene file's text
    std::string says;   // part of the message
};

// Balanced brackets, so Deep(3) is "[[[]]]" and depth is the one thing wrong with the text. With
// 50000 levels the reader has to stop at the 201st bracket, which is why that row expects column
// 201 against a limit of 200.
std::string Deep(int levels) { return std::string(levels, '[') + std::string(levels, ']'); }

// What each door says about the input; "" when it took it.
std::string Refusal(Process& p, const BadInput& c) {
    switch (c.door) {
        case Door::Script: {
            // The rows share one Process, so the first script row starts Demo and the later ones
            // find it running. A failed start returns text that matches no row, so it shows up as
            // a failure.
            if (!p.running() && !p.Start("Demo")) return "no start";
            ScenarioRunner r(p);
            std::string said;
            r.out = [&](const std::string& s) { said += s + "\n"; };
            // The printed text counts only when Run returns exactly 1; any other result gives ""
            // and fails the row. The second argument is the name that the messages put before the
            // line number, as in "bad.scn:1:".
            return r.Run(c.input + "\n", "bad.scn") == 1 ? said : "";
        }
        case Door::CommandLine: {
            std::vector<std::string> words{"tapatune"};
            std::istringstream in(c.input);
            // Splits on whitespace, so "--seed -1" becomes three arguments counting the program
            // name, and no single argument can contain a space.
            for (std::string w; in >> w;) words.push_back(w);
            std::vector<char*> argv;
            // The pointers are taken only after every word is in place, because a growing vector
            // moves its strings and would leave earlier pointers dangling.
            for (auto& w : words) argv.push_back(w.data());
            AppOptions opt;
            std::string msg;
            return ParseCommandLine(static_cast<int>(argv.size()), argv.data(), opt, msg) ? "" : msg;
        }
        case Door::Content: {
            p.End();  // one world at a time
            fs::path dir = fs::temp_directory_path() / "tt-bad-content";
            // Each content row writes the same folder again, so whatever the previous row left is
            // cleared first.
            fs::remove_all(dir);
            fs::create_directories(dir / "scenes");
            // The unnamed stream is destroyed at the end of the statement, which flushes and
            // closes the file before Load reads it.
            std::ofstream(dir / "build.json") << R"({"scenes": ["Bad"]})";
            std::ofstream(dir / "scenes" / "Bad.json") << c.input;
            Content content;
            std::vector<std::string> errors;
            content.Load(dir.string(), errors);
            World w;
            w.SetSceneSource(&content);
            // Load and ValidateAll are given the same list, so a refusal counts whichever of the
            // two reported it.
            content.ValidateAll(errors);
            std::string said;
            // Keeps the errors that mention the scene. The search is case-sensitive, so the folder
            // name "tt-bad-content" does not match by itself.
            for (auto& e : errors)
                if (e.find("Bad") != std::string::npos) said += e + "\n";
            return said;
        }
    }
    return "";
}

}  // namespace

TEST(BadInput, EachIsRefusedWithAMessageNamingItsPlace) {
    // Both prefixes are left open and each row closes them: after `obj` a row ends with }]}, after
    // `sprite` with }]}]}.
    const std::string obj = R"({"objects": [{"name": "A", )";
    const std::string sprite = obj + R"("components": [{"type": "SpriteRenderer", )";
    // The numbers sit just past different limits: 1e400 overflows a double while being parsed,
    // 1e39 fits a double but not a float, and 4294967296 is 2^32, too big for 32 bits. Content
    // rows come last because they end the process that the script rows share.
    const BadInput table[] = {
        // script lines (after "start Demo")
        {Door::Script, "wait abc", "bad.scn:1: usage: \"wait\" needs a number from 0 to 3600, found \"abc\""},
        {Door::Script, "wait -1", "needs a number from 0 to 3600"},
        {Door::Script, "frames -5", "bad.scn:1: usage: \"frames\" needs a whole number from 0 to 216000"},
        {Door::Script, "frames 99999999999999999999", "needs a whole number"},
        {Door::Script, "tap @nan,nan", "bad screen point \"@nan,nan\""},
        {Door::Script, "tap @1,2junk", "bad screen point"},
        {Door::Script, "seed abc", "\"seed\" needs a whole number"},
        {Door::Script, "seed -1", "\"seed\" needs a whole number"},
        {Door::Script, "screen abc def", "\"screen\" needs a whole number from 1 to 8192"},
        {Door::Script, "screen 1280 0", "\"screen\" needs a whole number from 1 to 8192"},
        {Door::Script, "screen 100000 100000", "from 1 to 8192"},
        {Door::Script, "store int K 99999999999", "\"store\" needs a whole number from -2147483648 to 2147483647"},
        {Door::Script, "store int K inf", "\"store\" needs a whole number"},
        {Door::Script, "store float K nan", "\"store\" needs a number"},
        {Door::Script, "store float K 1e39", "\"store\" needs a number"},
        {Door::Script, "tap Sun 2147483647", "\"tap\" needs a whole number from 0 to 9"},
        {Door::Script, "release -1", "\"release\" needs a whole number from 0 to 9"},
        {Door::Script, "drag Sun Cloud inf", "\"drag\" needs a number"},
        {Door::Script, "tilt 0 nan 0", "\"tilt\" needs a number"},
        {Door::Script, "expect string Name \"Little One", "bad.scn:1: a quote is not closed"},
        {Door::Script, "set field Sun SpriteRenderer.color [1, 1", "bad.scn:1: a list is not closed"},
        {Door::Script, "set field Sun SpriteRenderer.color [1, 1,]", "bad list [1, 1,]"},
        {Door::Script, "set field Sun SpriteRenderer.sortingOrder 1e300", "number 1e+300 is out of range"},
        {Door::Script, "set field Sun SpriteRenderer.sortingOrder 3000000000", "out of range (-2147483648 to 2147483647)"},
        {Door::Script, "set field Sun SpriteRenderer.maskInteraction 7", "enum number 7 is out of range (0 to 2)"},
        {Door::Script, "call Star Animator.PlayFrom Spin 0 1", "operations take at most two arguments"},
        // the command line
        {Door::CommandLine, "--screen 100000x100000", "--screen needs WIDTHxHEIGHT, each 1 to 8192"},
        {Door::CommandLine, "--screen 1280x0", "each 1 to 8192"},
        {Door::CommandLine, "--screen 1280x800x3", "each 1 to 8192"},
        {Door::CommandLine, "--seed -1", "--seed needs a whole number from 0 to 18446744073709551615, found \"-1\""},
        {Door::CommandLine, "--seed 99999999999999999999", "--seed needs a whole number"},
        // content files: file, line, column (or object and field) and what
        {Door::Content, "{\"objects\": [\n  {\"name\": \"A\", \"position\": [1e400, 0]}]}",
         "scenes/Bad.json: line 2 column 30: number overflow parsing '1e400'"},
        {Door::Content, Deep(50000), "scenes/Bad.json: line 1 column 201: nested deeper than 200 levels"},
        {Door::Content, sprite + R"("maskInteraction": 3}]}]})", "A: SpriteRenderer.maskInteraction: enum number 3 is out of range"},
        {Door::Content, sprite + R"("sortingOrder": 1e30}]}]})", "A: SpriteRenderer.sortingOrder: number 1e+30 is out of range"},
        {Door::Content, obj + R"("layer": 4294967296}]})", "A: layer: number 4294967296 is out of range"},
        {Door::Content, obj + R"("scale": 1e39}]})", "A: scale: number 1e+39 is out of range for a float"},
        {Door::Content, obj + R"("position": [0, -1e39]}]})", "A: position: number -1e+39 is out of range"},
    };
    AppOptions opt;
    opt.dataDir = (fs::temp_directory_path() / "tt-bad-input").string();
    opt.freshData = true;
    Process p(opt);
    for (auto& c : table) {
        std::string said = Refusal(p, c);
        // The echoed input is cut to 80 characters because the nested row is 100000 long. EXPECT
        // lets the remaining rows run after a mismatch.
        EXPECT_NE(said.find(c.says), std::string::npos) << c.input.substr(0, 80) << "\n  said: " << said;
    }
}

// A first scene that cannot be built is no start; a folder or a missing file is no script.
TEST(BadInput, NothingToRunIsAFailureNotAnEmptyPass) {
    fs::path dir = fs::temp_directory_path() / "tt-bad-first";
    fs::remove_all(dir);
    fs::create_directories(dir / "scenes");
    std::ofstream(dir / "build.json") << R"({"scenes": ["Broken"]})";
    // The text breaks off after "name":, so the only scene listed in build.json is not valid JSON.
    std::ofstream(dir / "scenes" / "Broken.json") << R"({"objects": [ {"name": )";
    AppOptions opt;
    opt.contentDir = dir.string();
    // The data folder lies inside the test folder, so the remove_all above also clears what an
    // earlier run saved.
    opt.dataDir = (dir / "data").string();
    Process p(opt);
    EXPECT_FALSE(p.Start());
    EXPECT_FALSE(p.running());

    // The first path exists but is a folder, the second was never created; both must give the same
    // result, here with a process that did not start.
    for (const fs::path& script : {dir, dir / "missing.scn"}) {
        ScenarioRunner r(p);
        std::vector<std::string> lines;
        r.out = [&](const std::string& s) { lines.push_back(s); };
        EXPECT_EQ(r.RunFile(script.string()), -1);
        // ASSERT stops here on a wrong count, since the next lines index both entries.
        ASSERT_EQ(lines.size(), 2u);
        EXPECT_EQ(lines[0], script.string() + ": cannot be read");
        // The unreadable script itself counts as the one failure, although none of its lines ran.
        EXPECT_EQ(lines[1], "0 passed, 1 failed");
    }
}
