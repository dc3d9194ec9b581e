// The scenario runner's language: tokens, values and how failures are reported.
#include <gtest/gtest.h>

#include <filesystem>

#include "backends/headless/ScenarioRunner.h"

using namespace tt;

TEST(Runner, TokensValuesAndComments) {
    auto t = ScenarioRunner::Tokenize(R"(call "Main Camera" Camera.Shake 0.5   # a comment)");
    ASSERT_EQ(t.size(), 4u);
    EXPECT_EQ(t[1], "\"Main Camera");  // a leading quote marks a quoted token
    EXPECT_EQ(ScenarioRunner::Tokenize("tap #Button").size(), 2u);  // '#' glued to a name is a target
    EXPECT_EQ(ScenarioRunner::Tokenize("expect event E name=\"Two words\"")[3], "name=Two words");
    struct Case {
        const char* token;
        Value want;
    };
    for (auto& c : {Case{"12", Value(12)}, Case{"-3", Value(-3)}, Case{"1.5", Value(1.5)}, Case{"true", Value(true)},
                    Case{"null", Value()}, Case{"Home", Value("Home")}, Case{"\"12", Value("12")}})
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
    EXPECT_EQ(lines[0].rfind("t.scn:3: expected scene \"Nowhere\", found", 0), 0u) << lines[0];
    EXPECT_EQ(lines[1], "t.scn:6: expected not int K = 4, found 4");
    EXPECT_EQ(lines[2], "t.scn:7: unknown command \"frobnicate\"");
    EXPECT_EQ(lines[3], "1 passed, 3 failed");
}
