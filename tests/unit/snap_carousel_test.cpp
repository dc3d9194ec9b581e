// The snap carousel: where it opens, stepping at both ends with and without wrapping, the
// selection rules (auto-play off, the following carousel, the "Pagination1" event), gliding and
// its events, and real drags and swipes through the UI.
#include <cmath>
#include <string>

#include "engine/input/Input.h"
#include "engine/reflect/Reflect.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UI.h"
#include "kit/SnapCarousel.h"
#include "app_fixture.h"

using namespace tt;

namespace {

// Counts the carousel events the scene data binds to it.
class CarouselProbe : public Component {
public:
    int changing = 0, changed = 0, selected = 0;
    void Changing() { ++changing; }
    void Changed() { ++changed; }
    void Selected() { ++selected; }
    // Registering the methods by name is what lets the scene text bind them as
    // "CarouselProbe.Changing" and so on; a name changed here must change in CarouselScene too.
    static void Reflect(Reflector<CarouselProbe>& r) {
        r.op("Changing", &CarouselProbe::Changing).op("Changed", &CarouselProbe::Changed).op("Selected", &CarouselProbe::Selected);
    }
};
TT_COMPONENT(CarouselProbe);

// Panel i is centred when the content stands at -1250 * i, so panel 3 rests at -3750.
constexpr float kStep = 1250;  // a 1000 wide viewport, panels fitted, a quarter of a panel apart

// One scene variation. The extra text is pasted straight into the carousel's JSON object after
// another field, so it has to begin with a comma.
struct Options {
    int panels = 5;
    bool infinite = false;
    std::string pagination;  // "" none, else the pagination object's name
    int toggles = -1;        // -1: one per panel
    std::string extra;       // more SnapCarousel fields, ", \"name\": value"
    std::string follower;    // a second carousel "Follower" driven by this one

    static Options Wrapping(bool on, std::string more = "") {
        Options o;
        o.infinite = on;
        o.extra = std::move(more);
        return o;
    }
    static Options Paged(std::string name, int toggleCount = -1) {
        Options o;
        o.pagination = std::move(name);
        o.toggles = toggleCount;
        return o;
    }
    static Options Extra(std::string more) {
        Options o;
        o.extra = std::move(more);
        return o;
    }
    static Options Following() {
        Options o;
        o.follower = "Follower";
        return o;
    }
};

// The count changes only if the sequence is allowed to run to its end, so a sequence stopped early
// leaves no trace. The integer is held by pointer and must still exist when the wait is over.
Sequence CountAfter(int* n, double seconds) {
    co_await Wait(seconds);
    ++*n;
}

// The object refers to its content as "Canvas/<name>/Content", so the text it returns must be
// placed directly under the Canvas, and each name may be used once.
std::string CarouselObject(const std::string& name, int panels, bool infinite, const std::string& fields,
                           float y = 0) {
    std::string kids;
    for (int i = 0; i < panels; ++i)
        kids += std::string(i ? "," : "") + R"({"name": "P)" + std::to_string(i) +
                R"(", "rect": {"sizeDelta": [100, 100]}, "components": [{"type": "Image", "color": "#FF8800"}]})";
    return R"({"name": ")" + name + R"(", "rect": {"sizeDelta": [1000, 600], "anchoredPosition": [0, )" +
           std::to_string(y) + R"(]},
      "components": [{"type": "Image"}, {"type": "RectMask2D"},
        {"type": "ScrollRect", "content": "Canvas/)" + name + R"(/Content", "vertical": false},
        {"type": "SnapCarousel", "sizeControl": "Fit", "automaticLayoutSpacing": 0.25, "snappingSpeed": 10,
         "thresholdSnappingSpeed": -1, "snapTarget": "Next", "minimumSwipeSpeed": 600, "infinitelyScroll": )" +
           (infinite ? "true" : "false") + fields + R"(}],
      "children": [{"name": "Content", "rect": {"sizeDelta": [0, 0]}, "children": [)" + kids + "]}]}";
}

std::string CarouselScene(const Options& o) {
    // The three event bindings go to the main carousel only. The follower is built with no extra
    // fields, so its movements never reach the probe's counts.
    std::string fields = R"(, "onPanelChanging": [{"target": "Probe", "call": "CarouselProbe.Changing"}],
        "onPanelChanged": [{"target": "Probe", "call": "CarouselProbe.Changed"}],
        "onPanelSelected": [{"target": "Probe", "call": "CarouselProbe.Selected"}])" + o.extra;
    std::string more;
    if (!o.pagination.empty()) {
        fields += R"(, "pagination": "Canvas/)" + o.pagination + "\"";
        std::string toggles;
        // By default there are as many toggles as panels, which the carousel requires; a different
        // number is given only to provoke the mismatch.
        int n = o.toggles < 0 ? o.panels : o.toggles;
        for (int i = 0; i < n; ++i)
            toggles += std::string(i ? "," : "") + R"({"name": "T)" + std::to_string(i) + R"(", "rect": {"sizeDelta": [60, 60], "anchoredPosition": [)" +
                       std::to_string(i * 80) + R"(, 0]}, "components": [{"type": "Image"}, {"type": "Toggle", "isOn": false}]})";
        more += R"(, {"name": ")" + o.pagination + R"(", "rect": {"sizeDelta": [400, 60], "anchoredPosition": [0, -400]},
                    "children": [)" + toggles + "]}";
    }
    // The follower stands 1000 units above, away from the main carousel, so the two do not
    // overlap.
    if (!o.follower.empty()) {
        fields += R"(, "MainSelectionRef": "Canvas/Follower")";
        more += "," + CarouselObject("Follower", 5, false, "", 1000);
    }
    return R"({"objects": [{"name": "EventSystem", "components": [{"type": "EventSystem"}]},
        {"name": "Probe", "components": [{"type": "CarouselProbe"}]},
        {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [)" +
           CarouselObject("Carousel", o.panels, o.infinite, fields) + more + "]}]}";
}

struct SnapCarouselTest : apptest::AppTest {
    // Settings such as SelectedMode must be stored before this call, because the carousel picks
    // its opening panel as it starts. Each call loads the scene anew, so the probe's counts begin
    // at zero again and pointers from an earlier call must not be used.
    void Open(const Options& o = {}) {
        content.AddSceneText("Carousel", CarouselScene(o));
        ASSERT_TRUE(world.LoadSceneImmediate("Carousel"));
        Frames(1);  // starts
    }
    SnapCarousel* carousel(const char* name = "Canvas/Carousel") {
        GameObject* go = Find(name);
        return go ? go->GetComponent<SnapCarousel>() : nullptr;
    }
    CarouselProbe* probe() { return Find("Probe")->GetComponent<CarouselProbe>(); }
    float contentX(const char* name = "Canvas/Carousel/Content") {
        return Find(name)->GetComponent<RectTransform>()->anchoredPosition().x;
    }
    // How far panel i stands from the viewport's centre, in screen pixels.
    float offCentre(int i) {
        // Measured on screen and not from the content's offset, so it also holds for wrapping
        // carousels, where a panel can be centred while the content is not at -1250 times its
        // index.
        Vec2 p;
        EXPECT_TRUE(UI::ScreenPointOf(*Find("Canvas/Carousel/Content/P" + std::to_string(i)), p));
        return p.x - 960;
    }
    // A finger pressed on the carousel, moved dx pixels over `frames` frames, then lifted.
    void Swipe(float dx, int frames) {
        // Speed comes from distance over frames: 300 pixels in 6 frames is 50 a frame, a swipe,
        // while the same 300 in 60 frames is only 5 a frame, a slow drag.
        Vec2 from{960, 540};
        Input::FingerDown(1, from);
        Frames(1);
        // The last move already reaches the full distance, so lifting the finger adds no travel of
        // its own. A frame after every event lets the UI handle them one at a time.
        for (int i = 1; i <= frames; ++i) {
            Input::FingerMove(1, from + Vec2{dx * static_cast<float>(i) / static_cast<float>(frames), 0});
            Frames(1);
        }
        Input::FingerUp(1, from + Vec2{dx, 0});
        Frames(1);
    }
};

}  // namespace

TEST_F(SnapCarouselTest, OpensOnTheStoredPanelWithoutGliding) {
    struct Case {
        int stored;  // -1: key missing
        int opens;
    };
    // A missing key opens the first panel, and 9 is beyond the five panels, so it is limited to
    // the last index, 4.
    for (Case c : {Case{-1, 0}, Case{3, 3}, Case{0, 0}, Case{9, 4}}) {
        SCOPED_TRACE("SelectedMode " + std::to_string(c.stored));
        SettingsStore::DeleteAll();
        if (c.stored >= 0) SettingsStore::SetInt("SelectedMode", c.stored);
        Open();
        SnapCarousel* sc = carousel();
        EXPECT_EQ(sc->startingPanel, c.opens);
        EXPECT_EQ(sc->CurrentPanel, c.opens);
        EXPECT_EQ(sc->TargetPanel, c.opens);
        EXPECT_NEAR(contentX(), -kStep * static_cast<float>(c.opens), 0.01);
        // Thirty frames give an unwanted glide time to show itself. The zero sum below then proves
        // that opening on a panel raises none of the three events.
        Frames(30);
        EXPECT_NEAR(offCentre(c.opens), 0, 0.5);
        EXPECT_EQ(probe()->changing + probe()->changed + probe()->selected, 0);
    }
}

TEST_F(SnapCarouselTest, NextAndPreviousAtBothEnds) {
    struct Case {
        bool infinite;
        int start;
        bool next;
        int target;
    };
    // Without wrapping, a step past an end keeps the target where it is: 4 stays 4 and 0 stays 0.
    // With wrapping the same steps lead to 0 and 4. The last two cases show that steps in the
    // middle do not depend on the setting.
    const Case cases[] = {
        {false, 4, true, 4}, {true, 4, true, 0}, {false, 0, false, 0}, {true, 0, false, 4},
        {false, 2, true, 3}, {true, 2, false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.infinite ? "wrapping, " : "") + "from " + std::to_string(c.start) +
                     (c.next ? " next" : " previous"));
        SettingsStore::SetInt("SelectedMode", c.start);
        Open(Options::Wrapping(c.infinite));
        SnapCarousel* sc = carousel();
        if (c.next) sc->GoToNextPanel();
        else sc->GoToPreviousPanel();
        EXPECT_EQ(sc->TargetPanel, c.target);
        Frames(90);
        EXPECT_EQ(sc->CurrentPanel, c.target);
        // A wrapped step glides one panel on to the wrapped-round neighbour, not across the row.
        EXPECT_NEAR(offCentre(c.target), 0, 1);
        // A step that leaves the target on the current panel makes no arrival, so no change is
        // reported.
        EXPECT_EQ(probe()->changed, c.target == c.start ? 0 : 1);
    }
}

// The wrap gap is the end spacing: with a quarter panel the row wraps at the usual step.
TEST_F(SnapCarouselTest, WrappedStepMovesOnePanelWidthOnly) {
    SettingsStore::SetInt("SelectedMode", 4);
    // From panel 4 the content starts at -5000 and ends at -6250, one more step in the same
    // direction. Going back across the row to panel 0 would instead have moved it by +5000.
    Open(Options::Wrapping(true, R"(, "infiniteScrollingEndSpacing": 0.25)"));
    float before = contentX();
    carousel()->GoToNextPanel();
    Frames(90);
    EXPECT_NEAR(contentX() - before, -kStep, 1);
}

TEST_F(SnapCarouselTest, PanelSelectedFiresOnlyWithPagination1) {
    struct Case {
        std::string pagination;
        int selected;
        bool heldLow;
    };
    for (const Case& c : {Case{"", 0, false}, Case{"Pagination", 0, true}, Case{"Pagination1", 1, false}}) {
        SCOPED_TRACE("pagination \"" + c.pagination + "\"");
        Open(Options::Paged(c.pagination));
        SnapCarousel* sc = carousel();
        sc->GoToPanel(2);
        // Checked before any frame passes: the event is raised by the selection call itself and
        // does not wait for the panel to arrive.
        EXPECT_EQ(probe()->selected, c.selected);
        Frames(60);
        // Writing the target directly glides there without the selection's rules.
        sc->TargetPanel = 0;
        Frames(60);
        EXPECT_EQ(sc->CurrentPanel, 0);
        EXPECT_EQ(probe()->selected, c.selected);
        // Both arrivals count, first at panel 2 and then at panel 0, whereas the selection count
        // above stayed as it was after the direct write.
        EXPECT_EQ(probe()->changed, 2);
        if (!c.pagination.empty()) {
            GameObject* row = Find("Canvas/" + c.pagination);
            // The comparison is two-sided: the row must be held at a local y of -10 for
            // "Pagination" and must not be there for "Pagination1", although the scene text places
            // both the same way.
            EXPECT_EQ(std::fabs(row->localPosition.y - -10) < 1e-3, c.heldLow);
        }
    }
}

TEST_F(SnapCarouselTest, PaginationShowsTheSelectionAndNavigates) {
    Open(Options::Paged("Pagination1"));
    SnapCarousel* sc = carousel();
    auto toggle = [&](int i) { return Find("Canvas/Pagination1/T" + std::to_string(i))->GetComponent<Toggle>(); };
    EXPECT_TRUE(toggle(0)->isOn);
    // The toggle of the selected panel cannot be pressed, so the user cannot switch it off and
    // leave the row without a selection.
    EXPECT_FALSE(toggle(0)->interactable);
    sc->GoToPanel(3);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(toggle(i)->isOn, i == 3) << i;
        EXPECT_EQ(toggle(i)->interactable, i != 3) << i;
    }
    Vec2 at;
    ASSERT_TRUE(UI::ScreenPointOf(*toggle(1)->gameObject(), at));
    // Press and release at the same point, a frame apart, make a click. It lands on a toggle that
    // is off and interactable, and so selects its panel.
    Input::FingerDown(1, at);
    Frames(1);
    Input::FingerUp(1, at);
    Frames(1);
    EXPECT_EQ(sc->TargetPanel, 1);
    EXPECT_TRUE(toggle(1)->isOn);
    EXPECT_FALSE(toggle(3)->isOn);
}

TEST_F(SnapCarouselTest, AToggleCountThatDiffersFromThePanelsStopsTheCarousel) {
    Open(Options::Paged("Pagination1", 3));
    EXPECT_FALSE(carousel()->validConfig());
    EXPECT_TRUE(LogHas("invalid configuration"));
    // Even a direct write to the target has no effect once the configuration is rejected; the
    // current panel is still 0 after 30 frames.
    carousel()->TargetPanel = 2;
    Frames(30);
    EXPECT_EQ(carousel()->CurrentPanel, 0);
}

TEST_F(SnapCarouselTest, EverySelectionMovesTheFollowingCarousel) {
    Open(Options::Following());
    SnapCarousel* follower = carousel("Canvas/Follower");
    carousel()->GoToPanel(3);
    // The follower's target changes inside the same call, before a frame passes. It then glides
    // there by itself, which the next lines wait for.
    EXPECT_EQ(follower->TargetPanel, 3);
    Frames(90);
    EXPECT_EQ(follower->CurrentPanel, 3);
    carousel()->GoToPreviousPanel();
    EXPECT_EQ(follower->TargetPanel, 2);
    // The follower's own selections do not drive back.
    follower->GoToPanel(0);
    EXPECT_EQ(carousel()->TargetPanel, 2);
}

TEST_F(SnapCarouselTest, GlideFiresChangingUntilItArrivesThenChangedOnce) {
    Open();
    SnapCarousel* sc = carousel();
    sc->GoToPanel(1);
    Frames(1);
    EXPECT_GT(probe()->changing, 0);
    EXPECT_EQ(probe()->changed, 0);
    Frames(60);
    EXPECT_EQ(sc->CurrentPanel, 1);
    EXPECT_EQ(probe()->changed, 1);
    // The number of changing events depends on how many frames the glide takes, so the test
    // compares it with itself later and does not expect a fixed count.
    int changing = probe()->changing;
    Frames(30);
    EXPECT_EQ(probe()->changing, changing);  // nothing more once current
    EXPECT_EQ(probe()->changed, 1);
}

TEST_F(SnapCarouselTest, SelectingSwitchesLullabyAutoPlayOffButWritingTheTargetDoesNot) {
    Open();
    SnapCarousel* sc = carousel();
    SettingsStore::SetInt("PlayButtonPressed", 1);
    int fired = 0;
    // The sequence is started on the carousel itself, since those are the ones a selection stops.
    // The first one runs out undisturbed after a direct write, and the second is cut off by
    // GoToPanel before its 0.5 s are over.
    sc->StartSequence(CountAfter(&fired, 0.5));
    sc->TargetPanel = 2;
    Frames(60);
    EXPECT_EQ(SettingsStore::GetInt("PlayButtonPressed"), 1);
    EXPECT_EQ(fired, 1);
    sc->StartSequence(CountAfter(&fired, 0.5));
    sc->GoToPanel(1);
    EXPECT_EQ(SettingsStore::GetInt("PlayButtonPressed"), 0);
    Frames(60);
    EXPECT_EQ(fired, 1);  // the carousel's own sequences stop with auto-play
}

TEST_F(SnapCarouselTest, SwipesAndDrags) {
    struct Case {
        const char* what;
        const char* fields;  // configuration beyond the default Free, swipe gestures on, Next
        float dx;
        int frames;
        int lands;
    };
    // All cases start from panel 2, with the content at -2500. A drag of -900 takes it to about
    // -3400, nearer to -3750 (panel 3) than to where it began. A drag of -300 ends near -2800,
    // still closest to panel 2, so only a swipe can turn that into a step.
    const Case cases[] = {
        {"fast swipe left: next panel", "", -300, 6, 3},
        {"fast swipe right: previous panel", "", 300, 6, 1},
        {"slow short drag: back to the same panel", "", -300, 60, 2},
        {"slow long drag past half a panel: the nearest", "", -900, 120, 3},
        {"no swipe gestures: a free carousel still drags", R"(, "swipeGestures": false)", -900, 120, 3},
        {"no swipe gestures: a fast swipe is only a drag", R"(, "swipeGestures": false)", -300, 6, 2},
        {"nearest target: a fast swipe settles on the nearest", R"(, "snapTarget": "Nearest")", -300, 6, 2},
        {"fixed, nearest target: a fast swipe moves nothing", R"(, "movementType": "Fixed", "snapTarget": "Nearest")",
         -300, 6, 2},
        {"fixed, previous target: a fast swipe moves one panel", R"(, "movementType": "Fixed", "snapTarget": "Previous")",
         300, 6, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SettingsStore::SetInt("SelectedMode", 2);
        Open(Options::Extra(c.fields));
        SnapCarousel* sc = carousel();
        Swipe(c.dx, c.frames);
        // The frame after the finger is lifted must already have ended the drag, otherwise the
        // carousel would not be free to settle.
        EXPECT_FALSE(sc->isDragging());
        Frames(90);
        EXPECT_EQ(sc->CurrentPanel, c.lands);
        EXPECT_NEAR(offCentre(c.lands), 0, 1);
    }
}

TEST_F(SnapCarouselTest, FixedCarouselMovesOnlyBySwipes) {
    SettingsStore::SetInt("SelectedMode", 1);
    Open(Options::Extra(R"(, "movementType": "Fixed")"));
    SnapCarousel* sc = carousel();
    float x = contentX();
    Input::FingerDown(1, {960, 540});
    Frames(1);
    // 200 pixels in 20 frames is 10 a frame, against 50 in the swipe further down.
    for (int i = 1; i <= 20; ++i) {
        Input::FingerMove(1, {960.f - 10.f * static_cast<float>(i), 540});
        Frames(1);
    }
    // Checked while the finger is still down, so a carousel that followed it and then snapped back
    // would be caught.
    EXPECT_NEAR(contentX(), x, 0.01);  // the content does not follow the finger
    Input::FingerUp(1, {760, 540});
    Frames(90);
    EXPECT_EQ(sc->CurrentPanel, 1);  // too slow for a swipe
    Swipe(-300, 6);
    Frames(90);
    EXPECT_EQ(sc->CurrentPanel, 2);
}
