// UI: rect layout, canvases and scaling, hit tests and pointer dispatch (buttons, scroll views),
// layout groups, and what reaches the draw list.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/reflect/Reflect.h"
#include "engine/render/Camera.h"
#include "engine/render/DrawList.h"
#include "engine/render/Raster.h"
#include "engine/scene/Content.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/Mask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UI.h"

using namespace tt;

namespace {

// Counts what a pointer hands it; stands in for application handlers (a mascot, a carousel).
class UiProbe : public Component, public IPointerDownHandler, public IPointerUpHandler {
public:
    // Presses and wired calls are counted apart: downs and ups rise only through pointer dispatch,
    // hits only through Hit.
    int downs = 0, ups = 0, hits = 0;
    void OnPointerDown(PointerEventData&) override { ++downs; }
    void OnPointerUp(PointerEventData&) override { ++ups; }
    void Hit() { ++hits; }
    // Registers hits and Hit under names, which is how the scene data test can wire a button to
    // "UiProbe.Hit" without any C++ listener.
    static void Reflect(Reflector<UiProbe>& r) { r.field("hits", &UiProbe::hits).op("Hit", &UiProbe::Hit); }
};

}  // namespace

// The unnamed namespace is closed before this macro and reopened after it, so that it expands at
// global scope. The scene data test then creates the component by the type name "UiProbe".
TT_COMPONENT(UiProbe);

namespace {

// A fixed step keeps speeds and times computable by hand: 20 px a frame is 1200 px/s, and 60 steps
// make one second.
constexpr float kFrame = 1.f / 60.f;
constexpr float kEps = 1e-3f;

// Compares the four numbers one by one, so a failure names the one that is off; `what` carries the
// label of the table row being checked.
void ExpectRect(const Rect& got, const Rect& want, const char* what = "") {
    EXPECT_NEAR(got.x, want.x, kEps) << what;
    EXPECT_NEAR(got.y, want.y, kEps) << what;
    EXPECT_NEAR(got.w, want.w, kEps) << what;
    EXPECT_NEAR(got.h, want.h, kEps) << what;
}

// Each test gets its own world. The helpers are public members so that free functions such as
// MakeScroll can build on them too.
struct UiTest : ::testing::Test {
    void SetUp() override { world = std::make_unique<World>(); }
    // The world owns the objects that the helpers return as raw pointers, so none of those
    // pointers may be used after this.
    void TearDown() override { world.reset(); }

    // Runs whole frames at the fixed rate. Finger calls made between two steps are picked up by
    // the step that follows them.
    void step(int frames = 1) {
        for (int i = 0; i < frames; ++i) world->Step(kFrame);
    }

    // Adds the Canvas component alone. Tests then read a RectTransform from the same object, so
    // that one comes along with the canvas. Clicks also need makeEventSystem(); layout, RaycastTop
    // and drawing work without it.
    Canvas* makeCanvas(const std::string& name = "Canvas") {
        GameObject* go = world->CreateObject(name);
        return go->AddComponent<Canvas>();
    }
    GameObject* makeEventSystem() {
        GameObject* go = world->CreateObject("EventSystem");
        go->AddComponent<EventSystem>();
        return go;
    }
    // With the default anchors, both at the parent's centre, `size` is the real size and
    // `anchored` the offset from that centre. When the anchors lie apart, `size` is added to the
    // span between them: {0, 0} with anchors {0, 0} and {1, 1} fills the parent.
    RectTransform* rect(GameObject* parent, const std::string& name, Vec2 size, Vec2 anchored = {},
                        Vec2 anchorMin = {0.5f, 0.5f}, Vec2 anchorMax = {0.5f, 0.5f}, Vec2 pivot = {0.5f, 0.5f}) {
        GameObject* go = world->CreateObject(name, parent);
        auto* rt = go->AddComponent<RectTransform>();
        rt->anchorMin = anchorMin;
        rt->anchorMax = anchorMax;
        rt->pivot = pivot;
        rt->sizeDelta = size;
        // Comes last because this setter writes the object's transform at once, working from the
        // anchors, pivot and size set above.
        rt->setAnchoredPosition(anchored);
        return rt;
    }
    // The image is what a raycast finds, so the button needs one to be hit. Pass null for `clicks`
    // when nothing has to be counted.
    Button* button(GameObject* parent, const std::string& name, Vec2 size, Vec2 anchored, int* clicks) {
        RectTransform* rt = rect(parent, name, size, anchored);
        rt->gameObject()->AddComponent<UIImage>();
        auto* b = rt->gameObject()->AddComponent<Button>();
        // The listener keeps the pointer and not the count, so the caller's int must live for as
        // long as the button can be clicked.
        if (clicks) b->onClick.AddListener([clicks] { ++*clicks; });
        return b;
    }

    // One finger per device id; positions in screen pixels from the bottom-left.
    void down(Vec2 p, int64_t device = 1) { Input::FingerDown(device, p); }
    void moveTo(Vec2 p, int64_t device = 1) { Input::FingerMove(device, p); }
    void up(Vec2 p, int64_t device = 1) { Input::FingerUp(device, p); }
    // The step in the middle puts press and release into different frames, as with a real finger.
    void tap(Vec2 p) {
        down(p);
        step();
        up(p);
        step();
    }
    // Press at `from`, move evenly to `to` over `frames` frames, hold there one frame, release.
    void drag(Vec2 from, Vec2 to, int frames) {
        down(from);
        step();
        for (int i = 1; i <= frames; ++i) {
            // Each position is worked out from the start point, so rounding does not add up over
            // the frames. From y 450 to 650 in 10 frames gives 470, 490 and so on up to 650.
            // `frames` must be at least 1 for the finger to move before it lifts.
            moveTo(from + (to - from) * (static_cast<float>(i) / frames));
            step();
        }
        up(to);
        step();
    }

    std::unique_ptr<World> world;
};

// ---- rect transforms

TEST_F(UiTest, RectFromAnchorsPivotAndSize) {
    Canvas* canvas = makeCanvas();
    // A 400 x 200 panel in the middle of a 1920 x 1080 overlay: screen [760, 440] .. [1160, 640].
    RectTransform* panel = rect(canvas->gameObject(), "Panel", {400, 200});
    // `screen` is x, y, width, height with y counted up from the bottom. For "left half, pivot
    // off" the anchors span 200 x 200 of the panel; the pivot sits on that span's right edge at x
    // 960, moves 10 left to 950, and the rect reaches 200 further left, to 750. For "stretch with
    // insets" 400 - 20 = 380 and 200 - 40 = 160, shared evenly between both sides.
    struct Case {
        const char* what;
        Vec2 anchorMin, anchorMax, pivot, sizeDelta, anchored;
        Rect screen;
    } cases[] = {
        {"centre point", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {100, 50}, {10, 20}, {920, 535, 100, 50}},
        {"stretch all", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}, {760, 440, 400, 200}},
        {"stretch with insets", {0, 0}, {1, 1}, {0.5f, 0.5f}, {-20, -40}, {0, 0}, {770, 460, 380, 160}},
        {"top-right corner", {1, 1}, {1, 1}, {1, 1}, {50, 50}, {-10, -10}, {1100, 580, 50, 50}},
        {"bottom strip", {0, 0}, {1, 0}, {0.5f, 0}, {0, 30}, {0, 5}, {760, 445, 400, 30}},
        {"pivot bottom-left", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 100}, {0, 0}, {960, 540, 100, 100}},
        {"left half, pivot off", {0, 0}, {0.5f, 1}, {1, 0}, {0, 0}, {-10, 0}, {750, 440, 200, 200}},
    };
    for (const Case& c : cases) {
        RectTransform* rt = rect(panel->gameObject(), c.what, c.sizeDelta, c.anchored, c.anchorMin, c.anchorMax, c.pivot);
        ExpectRect(rt->ScreenRect(), c.screen, c.what);
        // Local and screen widths agree only because this canvas has a scale of 1.
        EXPECT_NEAR(rt->rect().w, c.screen.w, kEps) << c.what;
    }
}

TEST_F(UiTest, AnchoredChildrenFollowTheirParentAndOutsideMovesAreKept) {
    Canvas* canvas = makeCanvas();
    RectTransform* panel = rect(canvas->gameObject(), "Panel", {400, 200});
    RectTransform* corner = rect(panel->gameObject(), "Corner", {50, 50}, {-10, -10}, {1, 1}, {1, 1}, {1, 1});
    // A tween or script moves the object's transform: that move becomes its anchored position.
    corner->gameObject()->localPosition.x += 5;
    // The direct write to localPosition is turned into an anchored position by the layout pass, so
    // the pass has to run before the value is read: -10 + 5 = -5.
    UI::LayoutNow();
    EXPECT_NEAR(corner->anchoredPosition().x, -5, kEps);
    // The parent grows: the corner stays anchored to the parent's top-right, move included.
    panel->sizeDelta = {600, 300};
    UI::LayoutNow();
    // The panel's top-right corner is now at (1260, 690). The pivot lies 5 left and 10 below it,
    // at (1255, 680), and the 50 x 50 rect extends left and down from there.
    ExpectRect(corner->ScreenRect(), {960 + 300 - 5 - 50, 540 + 150 - 10 - 50, 50, 50});
    // The tween interface writes the transform at once.
    AnchoredTarget* target = dynamic_cast<AnchoredTarget*>(corner);
    // Fetched through the interface, since that is the view of the object a tween works with.
    ASSERT_NE(target, nullptr);
    target->setAnchoredPosition({-20, -20});
    // No layout pass runs in between: the transform has to be right straight after the call. Local
    // positions count from the panel's centre, whose right edge is 300 away and top edge 150.
    EXPECT_NEAR(corner->gameObject()->localPosition.x, 300 - 20 - 0, kEps);
    EXPECT_NEAR(corner->gameObject()->localPosition.y, 150 - 20, kEps);
    // Size helpers.
    corner->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, 80);
    EXPECT_NEAR(corner->rect().w, 80, kEps);
    RectTransform* strip = rect(panel->gameObject(), "Strip", {0, 0}, {}, {0, 0}, {1, 1});
    strip->SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, 100);
    // The strip stretches over the panel's 300 height, so a height of 100 is stored as the
    // difference, 100 - 300 = -200. With point anchors, as for the corner above, the stored size
    // is the size itself.
    EXPECT_NEAR(strip->sizeDelta.y, -200, kEps);
    EXPECT_NEAR(strip->rect().h, 100, kEps);
}

// ---- canvases

TEST_F(UiTest, CanvasScalerMatchesWidthOrHeight) {
    // The expected scale blends the logarithms of the two ratios. For 2000 x 2000 against 1000 x
    // 500 the ratios are 2 and 4, with base-2 logs 1 and 2; a match of 0.5 gives 1.5, and 2 to the
    // power 1.5 is 2.828427. A match of 0 or 1 leaves just the width or the height ratio.
    struct Case {
        int w, h;
        Vec2 reference;
        float match;
        float scale;
    } cases[] = {
        {2000, 2000, {1000, 500}, 0, 2},           // width decides
        {2000, 2000, {1000, 500}, 1, 4},           // height decides
        {2000, 2000, {1000, 500}, 0.5f, 2.828427f}, // halfway in log space: sqrt(2 * 4)
        {1920, 1080, {1920, 1080}, 0.3f, 1},
        {2048, 1536, {1920, 1080}, 1, 1536.f / 1080},
    };
    for (const Case& c : cases) {
        // The screen size is static state that the scaler reads, so it has to be in place before
        // LayoutNow works out the scale.
        Screen::width = c.w;
        Screen::height = c.h;
        Canvas* canvas = makeCanvas();
        auto* scaler = canvas->gameObject()->AddComponent<CanvasScaler>();
        scaler->uiScaleMode = ScaleMode::ScaleWithScreenSize;
        scaler->referenceResolution = c.reference;
        scaler->matchWidthOrHeight = c.match;
        UI::LayoutNow();
        EXPECT_NEAR(canvas->scaleFactor(), c.scale, 1e-4) << c.w << "x" << c.h << " match " << c.match;
        auto* rt = canvas->GetComponent<RectTransform>();
        // The canvas's own rect is in canvas units, the screen size divided by the scale: 2000
        // pixels at scale 4 are 500 units.
        EXPECT_NEAR(rt->rect().w, c.w / c.scale, 1e-2);
        EXPECT_NEAR(rt->rect().h, c.h / c.scale, 1e-2);
        // A full-stretch child covers the screen whatever the scale.
        RectTransform* full = rect(canvas->gameObject(), "Full", {0, 0}, {}, {0, 0}, {1, 1});
        ExpectRect(full->ScreenRect(), {0, 0, static_cast<float>(c.w), static_cast<float>(c.h)});
        // Removed at once, so that the next case's screen size meets only its own canvas.
        world->DestroyImmediate(canvas->gameObject());
    }
}

TEST_F(UiTest, CameraAndWorldCanvasesMapThroughTheirCamera) {
    GameObject* camGo = world->CreateObject("Main Camera");
    camGo->tag = "MainCamera";
    // Off the origin on purpose: a mapping that forgot to subtract the camera's position would
    // miss the expected points by 10 units.
    camGo->localPosition = {10, 0, -10};
    auto* cam = camGo->AddComponent<Camera>();  // size 5: 108 pixels per unit on 1080
    Canvas* canvas = makeCanvas("CameraCanvas");
    canvas->renderMode = RenderMode::ScreenSpaceCamera;
    canvas->worldCamera = cam;
    RectTransform* b = rect(canvas->gameObject(), "B", {100, 100}, {100, 0});
    b->gameObject()->AddComponent<UIImage>();
    Vec2 p;
    ASSERT_TRUE(UI::ScreenPointOf(*b->gameObject(), p));
    // The canvas centre falls on the screen centre and one canvas unit is one pixel here, so x is
    // 960 + 100.
    EXPECT_NEAR(p.x, 1060, 1e-2);
    EXPECT_NEAR(p.y, 540, 1e-2);
    // The same 100 pixels in world units: 100 / 108 is about 0.926 to the right of the camera's x
    // of 10.
    EXPECT_NEAR(b->gameObject()->position().x, 10 + 100 / 108.f, 1e-4);  // in the camera's world units
    EXPECT_EQ(UI::RaycastTop({1060, 540}), b->gameObject());

    Canvas* worldCanvas = makeCanvas("WorldCanvas");
    worldCanvas->renderMode = RenderMode::WorldSpace;
    worldCanvas->gameObject()->localPosition = {12, 1, 0};
    // Brings canvas units down to world size: 100 units become 1 world unit. W, 50 units right of
    // the canvas centre, ends up at world x 12 + 0.5 = 12.5.
    worldCanvas->gameObject()->localScale = {0.01f, 0.01f, 1};
    worldCanvas->GetComponent<RectTransform>()->sizeDelta = {400, 400};
    RectTransform* w = rect(worldCanvas->gameObject(), "W", {100, 100}, {50, 0});
    w->gameObject()->AddComponent<UIImage>();
    ASSERT_TRUE(UI::ScreenPointOf(*w->gameObject(), p));
    // The point is 2.5 units right of the camera and 1 above it, which gives (1230, 648). This
    // canvas has no worldCamera assigned, yet it maps through the scene's one camera.
    EXPECT_NEAR(p.x, 960 + (12.5f - 10) * 108, 1e-2);
    EXPECT_NEAR(p.y, 540 + 1 * 108, 1e-2);
    EXPECT_EQ(UI::RaycastTop(p), w->gameObject());
    EXPECT_FALSE(UI::ScreenPointOf(*camGo, p));  // not under a canvas
}

// ---- hit tests and clicks

TEST_F(UiTest, HitTestFollowsRotationAndScale) {
    Canvas* canvas = makeCanvas();
    RectTransform* b = rect(canvas->gameObject(), "Diamond", {200, 200});
    b->gameObject()->AddComponent<UIImage>();
    b->gameObject()->localEulerAngles = {0, 0, 45};
    b->gameObject()->localScale = {0.5f, 0.5f, 1};
    // A square of 100 px turned 45 degrees: corners 70.7 px from the centre along the axes.
    struct Case {
        // The offsets tell the turned square from an upright one. Along an axis it reaches 70.7
        // px, so 65 hits and 80 misses. On the diagonal it reaches 50 px: {30, 30} is 42.4 away
        // and hits, {40, 40} is 56.6 away and misses. An upright box of the same size would answer
        // the 65 and the 40 cases the other way round.
        Vec2 offset;
        bool hit;
    } cases[] = {{{65, 0}, true}, {{0, -65}, true}, {{30, 30}, true}, {{40, 40}, false}, {{80, 0}, false}};
    for (const Case& c : cases)
        EXPECT_EQ(UI::RaycastTop(Vec2{960, 540} + c.offset) != nullptr, c.hit) << c.offset.x << "," << c.offset.y;
    // Not a raycast target, or hidden: not hit.
    b->GetComponent<UIImage>()->raycastTarget = false;
    EXPECT_EQ(UI::RaycastTop({960, 540}), nullptr);
    // Switched back on so that the next check depends on the disabled image alone.
    b->GetComponent<UIImage>()->raycastTarget = true;
    b->GetComponent<UIImage>()->setEnabled(false);
    EXPECT_EQ(UI::RaycastTop({960, 540}), nullptr);
}

TEST_F(UiTest, TopmostOfOverlappingButtonsGetsTheClick) {
    makeEventSystem();
    Canvas* back = makeCanvas("Back");
    back->sortingOrder = 5;
    Canvas* front = makeCanvas("Front");  // later in the hierarchy but lower in sorting
    front->sortingOrder = 1;
    int a = 0, b = 0, c = 0;
    // On the line y = 540, A covers x 860 to 1060, B 960 to 1160 and C 710 to 910. That makes 1010
    // shared by A and B, 900 shared by A and C, and 800 free for C.
    button(back->gameObject(), "A", {200, 200}, {0, 0}, &a);
    button(back->gameObject(), "B", {200, 200}, {100, 0}, &b);  // later sibling: drawn over A
    button(front->gameObject(), "C", {200, 200}, {-150, 0}, &c);
    tap({1010, 540});  // A and B overlap
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 1);
    tap({900, 540});  // A (sorting 5) over C (sorting 1)
    EXPECT_EQ(a, 1);
    EXPECT_EQ(c, 0);
    tap({800, 540});  // only C
    EXPECT_EQ(c, 1);
    // The selection follows the latest press, which went to C.
    EXPECT_EQ(EventSystem::current()->currentSelectedGameObject(), world->Find("C"));
}

TEST_F(UiTest, ClickNeedsTheReleaseOverTheSameButton) {
    makeEventSystem();
    Canvas* canvas = makeCanvas();
    int a = 0, b = 0;
    button(canvas->gameObject(), "A", {100, 100}, {-200, 0}, &a);
    button(canvas->gameObject(), "B", {100, 100}, {200, 0}, &b);
    // A receives a press without its release and B a release without a press, so neither may count
    // a click.
    down({760, 540});
    step();
    up({1160, 540});  // lifted over B
    step();
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 0);
    // Two fingers on two buttons both click.
    down({760, 540}, 1);
    // Both fingers are down in the same frame. Each device has to remember its own pressed button,
    // or the second press would replace the first.
    down({1160, 540}, 2);
    step();
    up({760, 540}, 1);
    up({1160, 540}, 2);
    step();
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 1);
}

TEST_F(UiTest, HiddenEventSystemBlocksClicks) {
    GameObject* es = makeEventSystem();
    Canvas* canvas = makeCanvas();
    int clicks = 0;
    button(canvas->gameObject(), "B", {100, 100}, {}, &clicks);
    es->SetActive(false);
    tap({960, 540});
    EXPECT_EQ(clicks, 0);
    es->SetActive(true);
    tap({960, 540});
    EXPECT_EQ(clicks, 1);
    // A finger held while input is blocked does not click when it lifts later.
    down({960, 540});
    // Lets the press register before input is blocked; otherwise there would be nothing to drop.
    step();
    es->SetActive(false);
    step();
    // Input works again before the finger lifts, so a missing click shows that blocking dropped
    // the press itself, not merely that the release went unseen.
    es->SetActive(true);
    up({960, 540});
    step();
    EXPECT_EQ(clicks, 1);
    // A disabled component blocks as well.
    es->GetComponent<EventSystem>()->setEnabled(false);
    tap({960, 540});
    EXPECT_EQ(clicks, 1);
}

TEST_F(UiTest, NonInteractableButtonIgnoresAndAbsorbs) {
    makeEventSystem();
    Canvas* canvas = makeCanvas();
    int outer = 0, inner = 0, downs = 0;
    // Inner is a child of Outer and shares its centre, so the tap at (960, 540) lies on both, and
    // a press that Inner passed on would show up in `outer`.
    Button* parent = button(canvas->gameObject(), "Outer", {300, 300}, {}, &outer);
    Button* child = button(parent->gameObject(), "Inner", {100, 100}, {}, &inner);
    child->onPointerDown.AddListener([&] { ++downs; });
    child->interactable = false;
    tap({960, 540});
    EXPECT_EQ(inner, 0);
    EXPECT_EQ(downs, 0);
    EXPECT_EQ(outer, 0);  // the press belongs to the inner button, not to what lies below it
    step();
    EXPECT_EQ(child->currentState(), Selectable::State::Disabled);
    Color tint = child->GetComponent<UIImage>()->drawColor();
    // The drawn colour includes the button's state tint, which is how the disabled look reaches
    // the image.
    EXPECT_NEAR(tint.a, child->colors.disabledColor.a, 1e-4);
    // The same tap now has to count, which shows that the zeros above came from the flag and not
    // from a tap that missed.
    child->interactable = true;
    tap({960, 540});
    EXPECT_EQ(inner, 1);
    EXPECT_EQ(downs, 1);
}

TEST_F(UiTest, PressesReachHandlersUpTheHierarchy) {
    makeEventSystem();
    Canvas* canvas = makeCanvas();
    RectTransform* mascot = rect(canvas->gameObject(), "Mascot", {300, 300});
    // The probe sits on an object with no image, and the image on Body has no handler. The press
    // therefore lands on Body and has to climb to the parent to be counted.
    auto* probe = mascot->gameObject()->AddComponent<UiProbe>();
    RectTransform* body = rect(mascot->gameObject(), "Body", {200, 200});
    body->gameObject()->AddComponent<UIImage>();
    down({960, 540});
    step();
    EXPECT_EQ(probe->downs, 1);
    // The argument is 0 although the finger's device id is 1, so this call does not take the
    // device id.
    EXPECT_TRUE(EventSystem::current()->IsPointerOverGameObject(0));
    up({960, 540});
    step();
    EXPECT_EQ(probe->ups, 1);
}

// ---- scroll views

struct ScrollFixture {
    // Plain pointers into the test's world, which owns the objects.
    ScrollRect* scroll;
    RectTransform* content;
    Button* button;
};

// Builds an event system, a canvas and a vertical scroll view with one button in it. `clicks` goes
// to that button's listener, so it must outlive the taps.
ScrollFixture MakeScroll(UiTest& t, int* clicks) {
    t.makeEventSystem();
    Canvas* canvas = t.makeCanvas();
    // A 400 x 400 view in the middle of the screen; 1200 tall content hanging from its top.
    RectTransform* view = t.rect(canvas->gameObject(), "Scroll", {400, 400});
    // Gives the view a surface of its own, so that a drag can also begin beside the button.
    view->gameObject()->AddComponent<UIImage>();
    view->gameObject()->AddComponent<RectMask2D>();
    auto* scroll = view->gameObject()->AddComponent<ScrollRect>();
    // Stretched across the view's width, with anchor and pivot at the top. The anchored y is thus
    // the distance scrolled: 0 at the top, 1200 - 400 = 800 at the bottom.
    RectTransform* content = t.rect(view->gameObject(), "Content", {0, 1200}, {}, {0, 1}, {1, 1}, {0.5f, 1});
    scroll->content = content;
    scroll->horizontal = false;
    Button* b = t.button(content->gameObject(), "Item", {200, 100}, {0, -200}, clicks);
    // button() anchors to the parent's middle; this moves the anchor to the content's top edge.
    // The anchored y of -200 is kept and now counts from there, so the item's centre is at screen
    // y 740 - 200 = 540.
    b->GetComponent<RectTransform>()->anchorMin = b->GetComponent<RectTransform>()->anchorMax = {0.5f, 1};
    return {scroll, content, b};
}

TEST_F(UiTest, DragOnAButtonInsideAScrollViewScrollsAndDoesNotClick) {
    int clicks = 0;
    ScrollFixture f = MakeScroll(*this, &clicks);
    Vec2 item;
    ASSERT_TRUE(UI::ScreenPointOf(*f.button->gameObject(), item));
    EXPECT_NEAR(item.y, 540 + 200 - 200, 1e-3);  // 200 below the view's top edge
    tap(item);
    EXPECT_EQ(clicks, 1);  // a plain tap still clicks

    int ups = 0;
    // Added after the plain tap, so that only the release caused by the drag is counted.
    f.button->onPointerUp.AddListener([&] { ++ups; });
    drag(item, item + Vec2{0, 100}, 5);  // 20 px a frame: the drag starts after the first 20
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(ups, 1);  // the scroll view took the finger over: the button was let go
    EXPECT_FALSE(f.button->isPressed());
    // The finger travels 100 px and at most the first 20 are spent on starting the drag, which
    // leaves 80. It is a lower bound because the content may glide on after the release.
    EXPECT_GE(f.content->anchoredPosition().y, 80 - kEps);
    EXPECT_FALSE(f.scroll->isDragging());

    // Disabled, the scroll view takes no drag and the button clicks again.
    f.scroll->setEnabled(false);
    float y = f.content->anchoredPosition().y;
    Vec2 now;
    // The item has scrolled with the content, so its screen position has to be looked up again.
    UI::ScreenPointOf(*f.button->gameObject(), now);
    drag(now, now + Vec2{0, 30}, 3);
    EXPECT_NEAR(f.content->anchoredPosition().y, y, kEps);
    EXPECT_EQ(clicks, 2);  // 30 px stays on the 100 px button: without a drag handler it clicks
}

TEST_F(UiTest, InertiaDecaysWithTheDecelerationRate) {
    int clicks = 0;
    ScrollFixture f = MakeScroll(*this, &clicks);
    // Without limits no spring or stop touches the speed, and the decay can be measured alone.
    f.scroll->movementType = ScrollRect::MovementType::Unrestricted;
    f.scroll->decelerationRate = 0.135f;
    // Starts at y 450, on the view but below the item, which covers 490 to 590.
    drag({960, 450}, {960, 650}, 10);  // 20 px a frame = 1200 px/s
    float v0 = f.scroll->velocity.y;
    ASSERT_GT(v0, 100);
    float y0 = f.content->anchoredPosition().y;
    step(60);
    float v1 = f.scroll->velocity.y;
    // The rate is the share of speed left after one second. 60 frames of 1/60 s make that second,
    // so the ratio of the speeds should be the rate itself.
    EXPECT_NEAR(v1 / v0, 0.135f, 0.002f);
    EXPECT_GT(f.content->anchoredPosition().y, y0 + 100);  // it glided on
    // StopMovement ends the glide; a disabled view does not glide at all.
    f.scroll->StopMovement();
    float y1 = f.content->anchoredPosition().y;
    step();
    EXPECT_NEAR(f.content->anchoredPosition().y, y1, kEps);
    f.scroll->velocity = {0, 500};
    f.scroll->setEnabled(false);
    // Checked without a step: disabling the view has to clear the velocity there and then.
    EXPECT_EQ(f.scroll->velocity, Vec2{});
}

TEST_F(UiTest, ElasticScrollSpringsBackAndClampedStops) {
    int clicks = 0;
    ScrollFixture f = MakeScroll(*this, &clicks);
    // Pulled down past the top: it follows less than the finger and springs back.
    drag({960, 600}, {960, 400}, 10);
    float pulled = f.content->anchoredPosition().y;
    EXPECT_LT(pulled, 0);
    // The finger moved 200 px, so anything short of -200 shows the resistance beyond the edge.
    EXPECT_GT(pulled, -200);
    // Two seconds, time enough for the spring to settle to within half a pixel.
    step(120);
    EXPECT_NEAR(f.content->anchoredPosition().y, 0, 0.5f);
    EXPECT_NEAR(f.scroll->verticalNormalizedPosition(), 1, 1e-3);  // at the top
    f.scroll->movementType = ScrollRect::MovementType::Clamped;
    drag({960, 600}, {960, 400}, 10);
    // The same pull in Clamped mode must leave the content at the edge, with nothing to spring
    // back from.
    EXPECT_NEAR(f.content->anchoredPosition().y, 0, kEps);
    f.scroll->setVerticalNormalizedPosition(0);  // the bottom: content moved up by 800
    EXPECT_NEAR(f.content->anchoredPosition().y, 800, kEps);
}

TEST_F(UiTest, HidingTheEventSystemEndsADrag) {
    int clicks = 0;
    ScrollFixture f = MakeScroll(*this, &clicks);
    // Pressed below the item, so the drag begins on the view itself.
    down({960, 450});
    step();
    moveTo({960, 500});
    step();
    ASSERT_TRUE(f.scroll->isDragging());
    world->Find("EventSystem")->SetActive(false);
    // No step in between: deactivating the event system has to end the drag immediately.
    EXPECT_FALSE(f.scroll->isDragging());
    float y = f.content->anchoredPosition().y;
    moveTo({960, 600});
    step();
    up({960, 600});
    step();
    // The finger goes 100 px further after the cut-off. A drag that was still alive would move the
    // content well past the 30 px allowed here for the glide.
    EXPECT_NEAR(f.content->anchoredPosition().y, y, 30);  // only the glide, no more dragging
    EXPECT_EQ(clicks, 0);
}

// ---- layout groups

TEST_F(UiTest, GridLayoutPlacesCells) {
    Canvas* canvas = makeCanvas();
    // `col` and `row` give the expected cell of each child in order, counted from the panel's top
    // left whatever the start corner. With UpperRight and Vertical the right column fills first,
    // so children 0 to 2 are in column 1 and the last two in column 0. LowerLeft starts in row 2
    // and works upwards.
    struct Case {
        GridLayoutGroup::Corner corner;
        GridLayoutGroup::Axis axis;
        int col[5], row[5];
    } cases[] = {
        {GridLayoutGroup::Corner::UpperLeft, GridLayoutGroup::Axis::Horizontal, {0, 1, 0, 1, 0}, {0, 0, 1, 1, 2}},
        {GridLayoutGroup::Corner::UpperRight, GridLayoutGroup::Axis::Vertical, {1, 1, 1, 0, 0}, {0, 1, 2, 0, 1}},
        {GridLayoutGroup::Corner::LowerLeft, GridLayoutGroup::Axis::Horizontal, {0, 1, 0, 1, 0}, {2, 2, 1, 1, 0}},
    };
    for (const Case& c : cases) {
        // Panel 500 x 400: its top-left corner is at screen (710, 740).
        RectTransform* panel = rect(canvas->gameObject(), "Grid", {500, 400});
        auto* grid = panel->gameObject()->AddComponent<GridLayoutGroup>();
        grid->cellSize = {100, 50};
        grid->spacing = {10, 5};
        // The order is left, right, top, bottom: the expected positions below start 20 from the
        // left and 30 from the top.
        grid->padding = {20, 0, 30, 0};
        grid->constraint = GridLayoutGroup::Constraint::FixedColumnCount;
        // Five cells in two columns need three rows, the last one half empty.
        grid->constraintCount = 2;
        grid->startCorner = c.corner;
        grid->startAxis = c.axis;
        std::vector<RectTransform*> cells;
        // Created at 10 x 10, so the 100 x 50 checked below can only come from the grid.
        for (int i = 0; i < 5; ++i) cells.push_back(rect(panel->gameObject(), "Cell", {10, 10}));
        UI::LayoutNow();
        for (int i = 0; i < 5; ++i) {
            // One step is cell plus spacing: 100 + 10 across and 50 + 5 down. Column 1, row 1
            // gives left 840 and top 655, and the rect's y is its bottom edge, 605.
            float left = 710 + 20 + 110.f * c.col[i], top = 740 - 30 - 55.f * c.row[i];
            ExpectRect(cells[i]->ScreenRect(), {left, top - 50, 100, 50}, "cell");
        }
        world->DestroyImmediate(panel->gameObject());
    }
}

TEST_F(UiTest, GridPaddingChangesApplyInTheNextPass) {
    Canvas* canvas = makeCanvas();
    RectTransform* panel = rect(canvas->gameObject(), "Grid", {500, 400});
    auto* grid = panel->gameObject()->AddComponent<GridLayoutGroup>();
    grid->cellSize = {100, 50};
    RectTransform* cell = rect(panel->gameObject(), "Cell", {10, 10});
    step();
    float top = cell->ScreenRect().y;
    // The field is written directly, with no call to mark the layout as changed, so the next frame
    // has to notice it by itself.
    grid->padding.top = -15;  // a list spinning by its top inset, one step a frame
    step();
    // Y counts upwards, so a top inset that shrinks by 15 lifts the cell by 15.
    EXPECT_NEAR(cell->ScreenRect().y, top + 15, kEps);
}

TEST_F(UiTest, VerticalLayoutAndContentSizeFitterSizeTheContent) {
    Canvas* canvas = makeCanvas();
    RectTransform* view = rect(canvas->gameObject(), "View", {400, 400});
    // Anchored and pivoted at the view's top, so the content grows downwards as the fitter changes
    // its height.
    RectTransform* content = rect(view->gameObject(), "Content", {0, 0}, {}, {0, 1}, {1, 1}, {0.5f, 1});
    auto* group = content->gameObject()->AddComponent<VerticalLayoutGroup>();
    group->spacing = 10;
    group->padding = {0, 0, 5, 5};
    // Rows keep their own heights while the group still sets their widths: they are created 10
    // wide and checked at 400.
    group->childControlHeight = false;
    group->childForceExpandHeight = false;
    auto* fitter = content->gameObject()->AddComponent<ContentSizeFitter>();
    fitter->verticalFit = ContentSizeFitter::FitMode::PreferredSize;
    float heights[] = {40, 60, 80};
    std::vector<RectTransform*> rows;
    for (float h : heights) rows.push_back(rect(content->gameObject(), "Row", {10, h}));
    UI::LayoutNow();
    // Padding, rows and gaps add up to 205. The fitter has to write this height, as the content
    // was created with none.
    EXPECT_NEAR(content->rect().h, 5 + 40 + 10 + 60 + 10 + 80 + 5, kEps);
    float viewTop = 740;
    // Distance of each row's top from the content's top: 5, then 5 + 40 + 10 = 55, then 55 + 60 +
    // 10 = 125.
    float tops[] = {5, 55, 125};
    for (int i = 0; i < 3; ++i) {
        ExpectRect(rows[i]->ScreenRect(), {760, viewTop - tops[i] - heights[i], 400, heights[i]}, "row");
    }
    // A hidden row leaves the layout.
    rows[1]->gameObject()->SetActive(false);
    UI::LayoutNow();
    EXPECT_NEAR(content->rect().h, 5 + 40 + 10 + 80 + 5, kEps);
    // The third row moves up to 55, the place of the hidden one, and the gap that belonged to the
    // hidden row goes as well.
    EXPECT_NEAR(rows[2]->ScreenRect().y, viewTop - 55 - 80, kEps);
    // Controlled heights come from the rows' own preferred sizes.
    group->childControlHeight = true;
    rows[0]->gameObject()->AddComponent<LayoutElement>()->preferredHeight = 25;
    UI::LayoutNow();
    EXPECT_NEAR(rows[0]->rect().h, 25, kEps);
    // The last row has no LayoutElement, so under height control it counts as 0, but its 10 gap
    // stays: 45 in all.
    EXPECT_NEAR(content->rect().h, 5 + 25 + 10 + 0 + 5, kEps);  // the last row asks for nothing
}

// ---- drawing

TEST_F(UiTest, ImageFillTextAndMasksReachTheDrawList) {
    Canvas* canvas = makeCanvas();
    // The mask covers x 810 to 1110 and y 440 to 640. The bar covers 960 to 1160 and 540 to 640,
    // so its right 50 px stick out of the mask.
    RectTransform* mask = rect(canvas->gameObject(), "Mask", {300, 200});
    mask->gameObject()->AddComponent<UIImage>();
    mask->gameObject()->AddComponent<Mask>()->showMaskGraphic = false;
    RectTransform* bar = rect(mask->gameObject(), "Bar", {200, 100}, {100, 50});
    auto* img = bar->gameObject()->AddComponent<UIImage>();
    img->type = UIImage::Type::Filled;
    img->fillMethod = UIImage::FillMethod::Horizontal;
    img->color = {1, 0, 0, 1};
    // Set through the interface a fill tween uses, to check that the value ends up in the draw
    // item.
    FillTarget* fill = dynamic_cast<FillTarget*>(img);
    ASSERT_NE(fill, nullptr);
    fill->setTweenFill(0.3f);
    RectTransform* label = rect(canvas->gameObject(), "Label", {200, 50}, {0, -300});
    auto* text = label->gameObject()->AddComponent<Text>();
    text->text = "Hello";
    text->fontSize = 30;
    text->alignment = TextAnchor::MiddleRight;

    DrawList out;
    out.width = 1920;
    out.height = 1080;
    // The height is passed in because draw items count y down from the top, while UI rects count
    // it up from the bottom.
    UI::AppendDraw(*canvas, out.height, out.items);
    ASSERT_EQ(out.items.size(), 2u);  // the mask's own graphic is hidden
    const DrawItem& b = out.items[0];
    // The rect keeps the bar's full 200 width; the 0.3 travels separately in fillAmount.
    ExpectRect(b.dst, {960, 1080 - 590 - 50, 200, 100});
    EXPECT_EQ(b.fill, tt::FillMethod::Horizontal);
    EXPECT_NEAR(b.fillAmount, 0.3f, 1e-6);
    EXPECT_EQ(b.tint, (Color{1, 0, 0, 1}));
    ASSERT_TRUE(b.clip.has_value());
    ExpectRect(*b.clip, {810, 440, 300, 200});
    const DrawItem& t = out.items[1];
    EXPECT_EQ(t.text, "Hello");
    // MiddleRight reaches the draw item as its horizontal part alone, where 2 means right.
    EXPECT_EQ(t.align, 2);
    EXPECT_NEAR(t.fontSize, 30, 1e-4);
    EXPECT_FALSE(t.clip.has_value());

    // Outside the mask a child is neither drawn differently nor hit.
    EXPECT_EQ(UI::RaycastTop({1100, 590}), bar->gameObject());
    EXPECT_EQ(UI::RaycastTop({1140, 590}), nullptr);  // inside the bar, outside the mask
    // An empty fill draws nothing; a full one draws without a fill.
    img->fillAmount = 0;
    // AppendDraw adds to the list, so the old items have to go before the new count means
    // anything.
    out.items.clear();
    UI::AppendDraw(*canvas, out.height, out.items);
    // The one item left is the label.
    EXPECT_EQ(out.items.size(), 1u);
    img->fillAmount = 1;
    out.items.clear();
    UI::AppendDraw(*canvas, out.height, out.items);
    EXPECT_EQ(out.items[0].fill, tt::FillMethod::None);
}

TEST_F(UiTest, ToggleFlipsAndShowsItsCheckMark) {
    makeEventSystem();
    Canvas* canvas = makeCanvas();
    RectTransform* box = rect(canvas->gameObject(), "Toggle", {100, 100});
    box->gameObject()->AddComponent<UIImage>();
    RectTransform* mark = rect(box->gameObject(), "Check", {50, 50});
    auto* check = mark->gameObject()->AddComponent<UIImage>();
    // Lets the tap at the centre go to the box instead of the mark lying over it.
    check->raycastTarget = false;
    auto* toggle = box->gameObject()->AddComponent<Toggle>();
    toggle->graphic = check;
    std::vector<bool> seen;
    toggle->AddValueListener([&](bool on) { seen.push_back(on); });
    tap({960, 540});
    // A new toggle starts switched on, so the first tap turns it off.
    EXPECT_FALSE(toggle->isOn);
    EXPECT_EQ(check->drawColor().a, 0);
    toggle->SetIsOnWithoutNotify(true);
    EXPECT_EQ(check->drawColor().a, 1);
    toggle->interactable = false;
    tap({960, 540});
    EXPECT_TRUE(toggle->isOn);
    // A single entry, from the first tap: the silent setter and the tap on the disabled toggle
    // must not notify.
    EXPECT_EQ(seen, std::vector<bool>{false});
}

// ---- scene data

TEST_F(UiTest, SceneDataBuildsAWorkingButton) {
    Content content;
    world->SetSceneSource(&content);
    // The reference height of 540 with a match of 1 gives a scale of 1080 / 540 = 2. The onClick
    // entry names an object and a "Type.Op" pair, which ties Play to the probe on Target through
    // reflection.
    content.AddSceneText("Menu", R"({"objects": [
      {"name": "EventSystem", "components": [{"type": "EventSystem"}]},
      {"name": "Target", "components": [{"type": "UiProbe"}]},
      {"name": "Canvas", "components": [{"type": "Canvas", "sortingOrder": 2},
          {"type": "CanvasScaler", "uiScaleMode": "ScaleWithScreenSize", "referenceResolution": [960, 540],
           "matchWidthOrHeight": 1}],
       "children": [
         {"name": "Play", "rect": {"anchorMin": [1, 0], "anchorMax": [1, 0], "pivot": [1, 0],
                                   "sizeDelta": [100, 50], "anchoredPosition": [-20, 10]},
          "components": [{"type": "Image", "color": "#FF8800", "imageType": "Filled", "fillAmount": 0.5},
                         {"type": "Button", "onClick": [{"target": "Target", "call": "UiProbe.Hit"}]}]}]}
    ]})");
    ASSERT_TRUE(world->LoadSceneImmediate("Menu"));
    GameObject* play = world->Find("Canvas/Play");
    ASSERT_NE(play, nullptr);
    Vec2 p;
    ASSERT_TRUE(UI::ScreenPointOf(*play, p));
    // Scale 2: 200 x 100 pixels, 40 from the right and 20 from the bottom.
    EXPECT_NEAR(p.x, 1920 - 40 - 100, 1e-3);
    EXPECT_NEAR(p.y, 20 + 50, 1e-3);
    tap(p);
    // One hit proves the whole chain: parsed scene, layout, raycast, button and the call bound by
    // name.
    EXPECT_EQ(world->Find("Target")->GetComponent<UiProbe>()->hits, 1);
    const TypeInfo* t = TypeRegistry::Find("RectTransform");
    ASSERT_NE(t, nullptr);
    Value anchored = t->findField("anchoredPosition")->write(play->GetComponent<RectTransform>());
    ASSERT_TRUE(anchored.isArray());
    // Reading the field through reflection gives canvas units as written in the scene, not the
    // pixels that the scale of 2 turns them into.
    EXPECT_NEAR(anchored[0].asNumber(), -20, 1e-4);
    EXPECT_NEAR(anchored[1].asNumber(), 10, 1e-4);
    auto* img = play->GetComponent<UIImage>();
    EXPECT_EQ(img->type, UIImage::Type::Filled);
    // The second pair of hex digits in #FF8800 is green: 0x88 is 136, and 136 / 255 is about
    // 0.533.
    EXPECT_NEAR(img->color.g, 0x88 / 255.f, 1e-4);
}

}  // namespace

// A plain TEST: the text is measured on its own, with no world, canvas or layout pass.
TEST(TextFit, LabelsShrinkToTheirBoxAndNeverGrow) {
    // `shrinks` tells whether the fitted size must fall below the font size of 50 for a box of w x
    // h.
    struct Case {
        const char* text;
        bool wrap;
        float w, h;
        bool shrinks;
    };
    const Case cases[] = {
        {"Piano", true, 400, 80, false},
        {"Dancing Piano", false, 200, 80, true},     // one line wider than the box
        {"Trumpet", true, 120, 80, true},           // a word never breaks: it shrinks
        {"Dancing Piano", true, 260, 160, false},   // wraps onto two lines that fit
        {"Dancing Piano Jungle Band", true, 260, 60, true},  // too many lines for the height
    };
    for (auto& c : cases) {
        Text t;
        t.text = c.text;
        t.fontSize = 50;
        t.wrap = c.wrap;
        int size = t.fittedSize(c.w, c.h);
        EXPECT_EQ(size < 50, c.shrinks) << c.text << " in " << c.w << "x" << c.h << ": " << size;
        EXPECT_LE(size, 50);
        // Unwrapped text is a single line, so its measured width can be held against the box
        // directly. Wrapped text would first have to be split into lines.
        if (!c.wrap) {
            EXPECT_LE(MeasureText(c.text, static_cast<float>(size)).x, c.w) << c.text;
        }
    }
}
