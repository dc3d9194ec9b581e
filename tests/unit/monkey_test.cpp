// The monkey finds a link that opens without a passed parental gate, and only such a link.
#include <gtest/gtest.h>

#include <filesystem>

#include "backends/headless/Monkey.h"
#include "engine/audio/Synth.h"
#include "engine/platform/Analytics.h"
#include "engine/platform/Platform.h"
#include "engine/reflect/Reflect.h"

using namespace tt;

namespace {

// A full-screen press target that opens a link, after a right gate answer when `gated`.
struct LinkTrap : Component {
    bool gated = false;
    void OnMouseDown() override {
        if (gated) Analytics::LogEvent("ParentsPopupClosed", {{"reason", "Test"}, {"result", "Correct"}});
        Platform::OpenURL("https://example.org/trap");
    }
    static void Reflect(Reflector<LinkTrap>& r) { r.field("gated", &LinkTrap::gated); }
};

}  // namespace

TT_COMPONENT(LinkTrap);

TEST(Monkey, ALinkWithoutAPassedGateFailsTheRun) {
    struct Case {
        bool gated;
        bool passes;
    };
    for (auto c : {Case{false, false}, Case{true, true}}) {
        AppOptions opt;
        opt.dataDir = (std::filesystem::temp_directory_path() / "tt-monkey-test").string();
        opt.freshData = true;
        Process p(opt);
        p.content().AddSceneText("Trap", std::string(R"({"objects": [
          {"name": "Main Camera", "tag": "MainCamera", "position": [0, 0, -10],
           "components": [{"type": "Camera", "orthographicSize": 5}]},
          {"name": "Trap", "components": [{"type": "BoxCollider2D", "size": [100, 100]},
                                          {"type": "LinkTrap", "gated": )") + (c.gated ? "true" : "false") + "}]}]}");
        Monkey m(p, MonkeyOptions{}, 11);
        std::vector<std::string> said;
        m.out = [&](const std::string& s) { said.push_back(s); };
        EXPECT_EQ(m.Play("Trap", 200), c.passes);
        if (!c.passes) {
            ASSERT_GE(said.size(), 2u);
            EXPECT_NE(said[0].find("monkey: Trap: action "), std::string::npos) << said[0];
            EXPECT_NE(said[0].find("a link opened without a passed parental gate: https://example.org/trap"),
                      std::string::npos)
                << said[0];
            EXPECT_NE(said[1].find("--monkey"), std::string::npos);  // how to replay it
        }
    }
    Synth::SetRenderingEnabled(true);  // the monkey plays unheard; later tests hear, as a process starts
}
