// The scenario runner's language: tokens, values and how failures are reported.
#include <gtest/gtest.h>

#include <filesystem>

#include "backends/headless/ScenarioRunner.h"

using namespace tt;

// Checks ScenarioRunner at two levels. Tokenize and ParseValue are static and get single lines and
// tokens directly, while Run plays a whole script against a Process and returns how many of its
// lines failed. Tests that compare messages point the out callback at a vector before calling Run,
// so every reported line lands there in script order. The Process is built first because the
// runner is constructed on it, and each test uses its own directory under the system's temporary
// path.
TEST(Runner, TokensValuesAndComments) {
    auto t = ScenarioRunner::Tokenize(R"(call "Main Camera" Camera.Shake 0.5   # a comment)");
    ASSERT_EQ(t.size(), 4u);
    EXPECT_EQ(t[1], "\"Main Camera");  // a leading quote marks a quoted token
    EXPECT_EQ(ScenarioRunner::Tokenize("tap #Button").size(), 2u);  // '#' glued to a name is a target
    // Quotes inside a token only hold its spaces together and are dropped; the quoted mark is kept
    // just for a token that starts with one.
    EXPECT_EQ(ScenarioRunner::Tokenize("expect event E name=\"Two words\"")[3], "name=Two words");
    // A bracketed list stays one token, spaces included: the "]" inside the string does not close
    // it, and the inner list's "]" closes only the inner list.
    EXPECT_EQ(ScenarioRunner::Tokenize(R"(set field A B.c [1, "x ]", [2, 3]] # list)")[4], R"([1, "x ]", [2, 3]])");
    struct Case {
        const char* token;
        Value want;
    };
    // The quoted mark keeps "12" a string where bare 12 is an integer. "inf" stays text, and
    // twenty nines do not fit a 64-bit integer, so they become a double.
    for (auto& c : {Case{"12", Value(12)}, Case{"-3", Value(-3)}, Case{"1.5", Value(1.5)}, Case{"true", Value(true)},
                    Case{"null", Value()}, Case{"Home", Value("Home")}, Case{"\"12", Value("12")},
                    Case{"[1, \"a b\", [2]]", Value(Value::Array{1, "a b", Value(Value::Array{2})})},
                    Case{"inf", Value("inf")}, Case{"99999999999999999999", Value(1e20)}})
        EXPECT_EQ(ScenarioRunner::ParseValue(c.token), c.want) << c.token;
}

TEST(Runner, FailedExpectationsNameTheirLineAndTheRunGoesOn) {
    AppOptions opt;
    opt.dataDir = (std::filesystem::temp_directory_path() / "tt-runner-test").string();
    opt.freshData = true;
    Process p(opt);
    ScenarioRunner r(p);
    std::vector<std::string> lines;
    r.out = [&](const std::string& s) { lines.push_back(s); };
    int failures = r.Run("start\n# comment\nexpect scene Nowhere\nstore int K 4\nexpect int K 4\nexpect not int K 4\n"
                         "frobnicate\n",
                         "t.scn");
    EXPECT_EQ(failures, 3);
    ASSERT_EQ(lines.size(), 4u);
    // Only the start is compared, which leaves open how the current scene is described.
    EXPECT_EQ(lines[0].rfind("t.scn:3: expected scene \"Nowhere\", found", 0), 0u) << lines[0];
    EXPECT_EQ(lines[1], "t.scn:6: expected not int K = 4, found 4");
    EXPECT_EQ(lines[2], "t.scn:7: unknown command \"frobnicate\"");
    EXPECT_EQ(lines[3], "1 passed, 3 failed");
}

TEST(Runner, ProbesSayWhatTheyFound) {
    AppOptions opt;
    opt.dataDir = (std::filesystem::temp_directory_path() / "tt-runner-probes").string();
    opt.freshData = true;
    Process p(opt);
    ScenarioRunner r(p);
    std::vector<std::string> lines;
    r.out = [&](const std::string& s) { lines.push_back(s); };
    int failures = r.Run("start Demo\n"
                         "expect position Sun 0 0\n"
                         "expect scale Sun 2\n"
                         "expect alpha Sun 0.25\n"
                         "expect anim Star Spin\n"
                         "expect anim Sun Idle\n"
                         "call Star Animator.PlayFrom Spin\n"
                         "call Star Animator.PlayFrom 3 Spin\n",
                         "p.scn");
    EXPECT_EQ(failures, 7);
    // A lone scale of 2 is read as (2, 2). The two calls fail differently: one has too few
    // arguments, the other has them in the wrong order. A single argument is printed bare, several
    // as a list.
    std::vector<std::string> want = {
        "p.scn:2: expected position (0, 0), found (-3.4, 3.1)",
        "p.scn:3: expected scale (2, 2), found (1, 1)",
        "p.scn:4: expected alpha 0.25, found 1",
        "p.scn:5: expected animation \"Spin\", found \"Idle\"",
        "p.scn:6: object \"Sun\" has no skeleton and no animator",
        "p.scn:7: Animator.PlayFrom takes [a string, a float], given \"Spin\"",
        "p.scn:8: Animator.PlayFrom takes [a string, a float], given [3,\"Spin\"]",
    };
    // The extra line is the closing summary.
    ASSERT_EQ(lines.size(), want.size() + 1);
    for (size_t i = 0; i < want.size(); ++i) EXPECT_EQ(lines[i], want[i]);
}

TEST(Runner, StartWithoutASceneHonoursTheSceneOption) {
    AppOptions opt;
    opt.dataDir = (std::filesystem::temp_directory_path() / "tt-runner-scene").string();
    opt.scene = "Demo";  // --scene NAME, headless as in the window
    Process p(opt);
    ScenarioRunner r(p);
    r.out = [](const std::string&) {};
    EXPECT_EQ(r.Run("start\nexpect scene Demo\nrestart\nexpect scene Demo\n", "s.scn"), 0);
}
