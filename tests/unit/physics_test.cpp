// 2D physics: trigger contacts, safety of callbacks, queries, shapes under transforms, bodies
// and pointer presses on colliders.
#include <gtest/gtest.h>
#include <box2d/box2d.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/Physics2DWorld.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/Camera.h"

using namespace tt;

namespace {

// Shared by the log components of a test and filled in call order, so tests compare the order of
// hooks as well as their presence. It outlives the fixture, which is why SetUp clears it.
std::vector<std::string> g_events;

// Logs contact and pointer hooks as "Object:Hook[:Other]".
class ContactLog : public Component {
public:
    // Optional; runs after the Enter entry is logged, so the entry is already there even if the
    // callback destroys objects.
    std::function<void(Collider2D&)> onEnter;
    void OnTriggerEnter2D(Collider2D& o) override {
        log("Enter", o);
        if (onEnter) onEnter(o);
    }
    void OnTriggerStay2D(Collider2D& o) override { log("Stay", o); }
    void OnTriggerExit2D(Collider2D& o) override { log("Exit", o); }
    void OnCollisionEnter2D(Collider2D& o) override { log("CollisionEnter", o); }
    void OnCollisionExit2D(Collider2D& o) override { log("CollisionExit", o); }
    void OnMouseDown() override { g_events.push_back(name() + ":Down"); }
    void OnMouseDrag() override { g_events.push_back(name() + ":Drag"); }
    void OnMouseUp() override { g_events.push_back(name() + ":Up"); }
    void OnMouseUpAsButton() override { g_events.push_back(name() + ":UpAsButton"); }

private:
    // Names both sides by object, so two colliders on the same object produce identical strings,
    // such as "A:Enter:B" twice.
    void log(const char* what, Collider2D& o) { g_events.push_back(name() + ":" + what + ":" + o.name()); }
};

// Expected values in the body tests are worked out from this length: 25 frames make 0.5 seconds,
// for example.
constexpr float kStep = 0.02f;  // one fixed step per frame

struct PhysicsTest : ::testing::Test {
    World w;

    void SetUp() override { g_events.clear(); }

    // pos is local to parent, so it equals the world position only without a parent or under one
    // with an identity transform. The size and trigger flag are set after the collider is added,
    // and must still be honoured.
    GameObject* box(const std::string& name, Vec3 pos, Vec2 size = {1, 1}, bool trigger = false,
                    GameObject* parent = nullptr) {
        GameObject* go = w.CreateObject(name, parent);
        go->localPosition = pos;
        auto* c = go->AddComponent<BoxCollider2D>();
        c->size = size;
        c->isTrigger = trigger;
        return go;
    }
    ContactLog* logged(GameObject* go) { return go->AddComponent<ContactLog>(); }
    void step(int frames = 1) {
        for (int i = 0; i < frames; ++i) w.Step(kStep);
    }
    // Copies the log and empties it, so a call returns just what was logged since the previous
    // one.
    static std::vector<std::string> take() {
        auto e = g_events;
        g_events.clear();
        return e;
    }
    // Events of one object only.
    static std::vector<std::string> takeFor(const std::string& object) {
        std::vector<std::string> out;
        // take() drains the whole log, so entries of other objects are lost here too. The colon in
        // the prefix keeps "Mover" from matching "Mover2:Enter".
        for (auto& e : take())
            if (e.rfind(object + ":", 0) == 0) out.push_back(e);
        return out;
    }
    Physics2DWorld& phys() { return *w.module<Physics2DWorld>(); }
};

using Events = std::vector<std::string>;

// ---- trigger contacts

TEST_F(PhysicsTest, MoverCrossingTriggerGetsEnterThenStaysThenExitOnBothSides) {
    // Neither side has a rigidbody: the app drags plain colliders over trigger areas.
    GameObject* area = box("Area", {0, 0}, {2, 2}, true);
    // Area covers x from -1 to 1 and Mover reaches 0.5 to either side, so they overlap while
    // Mover's x lies between -1.5 and 1.5. Of the positions below, that means -1, 0 and 1.
    GameObject* mover = box("Mover", {-3, 0});
    logged(area);
    logged(mover);

    std::vector<Events> perStep;
    for (float x : {-3.f, -2.f, -1.f, 0.f, 1.f, 2.f, 3.f}) {
        // The transform is written directly, with no velocity or body involved, so the step has to
        // pick up the new place by itself.
        mover->localPosition.x = x;
        step();
        perStep.push_back(take());
    }
    // One entry per x value. At x = 2 Mover covers 1.5 to 2.5, clear of Area, so the exit comes in
    // that step and the last step is silent. Area is reported before Mover in each pair.
    std::vector<Events> expected = {
        {},
        {},
        {"Area:Enter:Mover", "Mover:Enter:Area"},
        {"Area:Stay:Mover", "Mover:Stay:Area"},
        {"Area:Stay:Mover", "Mover:Stay:Area"},
        {"Area:Exit:Mover", "Mover:Exit:Area"},
        {},
    };
    EXPECT_EQ(perStep, expected);
}

// Both sides being triggers must not double the pair. A's box meets B's box and B's circle, which
// makes two pairs; B's box and circle overlap as well but share an object.
TEST_F(PhysicsTest, TwoTriggersPairOnceAndCollidersOnOneObjectNeverPair) {
    GameObject* a = box("A", {0, 0}, {2, 2}, true);
    GameObject* b = box("B", {0.5f, 0}, {2, 2}, true);
    b->AddComponent<CircleCollider2D>()->isTrigger = true;  // overlaps B's own box: ignored
    logged(a);
    step();
    EXPECT_EQ(takeFor("A"), (Events{"A:Enter:B", "A:Enter:B"}));  // one per collider of B
    // Counting the pair inside B would give 3, and counting both directions would give 4.
    EXPECT_EQ(phys().triggerPairCount(), 2u);
}

// One way to end a contact. undo is null where comesBack is false, so it may be called only after
// checking that flag.
struct EndCase {
    const char* name;
    std::function<void(World&, GameObject*)> end;
    bool comesBack;  // undoing the change starts a new contact
    std::function<void(GameObject*)> undo;
};

TEST_F(PhysicsTest, ContactEndsOnceWhenTheOtherSideIsDisabledDeactivatedOrDestroyed) {
    std::vector<EndCase> cases = {
        {"deactivate", [](World&, GameObject* g) { g->SetActive(false); }, true,
         [](GameObject* g) { g->SetActive(true); }},
        {"deactivate parent", [](World&, GameObject* g) { g->parent()->SetActive(false); }, true,
         [](GameObject* g) { g->parent()->SetActive(true); }},
        {"disable collider", [](World&, GameObject* g) { g->GetComponent<Collider2D>()->setEnabled(false); }, true,
         [](GameObject* g) { g->GetComponent<Collider2D>()->setEnabled(true); }},
        {"destroy", [](World& w, GameObject* g) { w.Destroy(g); }, false, nullptr},
        {"destroy at once", [](World& w, GameObject* g) { w.DestroyImmediate(g); }, false, nullptr},
        {"destroy collider", [](World& w, GameObject* g) { w.Destroy(g->GetComponent<Collider2D>()); }, false, nullptr},
    };
    // The cases share one world and one event log, so each must leave both empty for the next.
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject* area = box("Area", {0, 0}, {2, 2}, true);
        GameObject* holder = w.CreateObject("Holder");
        // The holder sits at the origin, so Mover still overlaps Area. It exists so that the
        // "deactivate parent" case has a parent to switch off.
        GameObject* mover = box("Mover", {0, 0}, {1, 1}, false, holder);
        logged(area);
        step();
        ASSERT_EQ(takeFor("Area"), Events{"Area:Enter:Mover"});

        c.end(w, mover);
        // More than one step, so that a destroy put off to the end of the frame has taken effect
        // and a repeated exit would show up in the count.
        step(3);
        Events after = takeFor("Area");
        ASSERT_FALSE(after.empty());
        // A destroy at the end of the frame may let one more stay through, never more.
        EXPECT_EQ(after.back(), "Area:Exit:Mover");
        EXPECT_EQ(std::count(after.begin(), after.end(), "Area:Exit:Mover"), 1);
        // At most one Stay followed by the Exit.
        EXPECT_LE(after.size(), 2u);
        EXPECT_EQ(phys().triggerPairCount(), 0u);

        // Calling an empty std::function throws, so the destroy cases must skip undo.
        if (c.comesBack) {
            c.undo(mover);
            step();
            EXPECT_EQ(takeFor("Area"), Events{"Area:Enter:Mover"});
        }
        // Destroying the holder also removes a Mover that is still its child. The step and take()
        // below discard whatever the teardown logs.
        w.DestroyImmediate(area);
        w.DestroyImmediate(holder);
        step();
        take();
    }
}

TEST_F(PhysicsTest, CallbacksMayDestroyAndCreateCollidersSafely) {
    GameObject* area = box("Area", {0, 0}, {4, 4}, true);
    box("Mover", {0, 0});
    box("Mover2", {1, 0});
    bool lockedInCallback = false, done = false;
    // Captures locals by reference, which is fine because the steps that call it run inside this
    // test. Spawned's enter in the second step calls it again; without done it would look for the
    // movers again and spawn another box.
    logged(area)->onEnter = [&](Collider2D&) {
        // Sampled before the early return, so later enters are checked too. Box2D forbids creating
        // or destroying bodies while its world is locked, so hooks have to be delivered outside
        // its step.
        lockedInCallback = lockedInCallback || phys().box2d().IsLocked();
        if (done) return;
        done = true;
        // Both movers go at once, one of them before its own enter was delivered; a new
        // collider appears in their place.
        w.DestroyImmediate(w.Find("Mover"));
        w.DestroyImmediate(w.Find("Mover2"));
        box("Spawned", {0.5f, 0});
    };
    step();
    Events first = take();
    ASSERT_EQ(first.size(), 2u);  // no word of the mover whose enter was still queued
    // Which mover is reported first is not fixed, so its name is read from the first event: the
    // prefix is 11 characters long, and "Area:Enter:Mover2" yields "Mover2". The ASSERT on the
    // size above guards the index.
    std::string who = first[0].substr(std::string("Area:Enter:").size());
    EXPECT_EQ(first, (Events{"Area:Enter:" + who, "Area:Exit:" + who}));
    step();
    // A collider created during a callback is paired in the next step, not in the one still
    // delivering events.
    EXPECT_EQ(take(), Events{"Area:Enter:Spawned"});
    EXPECT_FALSE(lockedInCallback);
    // Area and Spawned are left; both movers must be gone from the count.
    EXPECT_EQ(phys().colliderCount(), 2u);
}

TEST_F(PhysicsTest, CollidersFollowReparentingAndActivation) {
    // Covers x from 9 to 11, away from Hidden's first place at the origin.
    GameObject* area = box("Area", {10, 0}, {2, 2}, true);
    logged(area);
    GameObject* hidden = box("Hidden", {0, 0});
    hidden->SetActive(false);
    GameObject* far = w.CreateObject("Far");
    far->localPosition = {10, 0, 0};
    step();
    EXPECT_TRUE(take().empty());

    // Passing false keeps the local position (0, 0), so Hidden lands on Far's own position.
    hidden->SetParent(far, false);  // now at (10, 0), still inactive: takes part in nothing
    step();
    EXPECT_TRUE(take().empty());
    // Hidden ties with Area on z and comes later in the hierarchy, so it would win this query if
    // it took part while inactive.
    EXPECT_EQ(Physics2D::OverlapPoint({10, 0}), area->GetComponent<Collider2D>());

    hidden->SetActive(true);
    step();
    EXPECT_EQ(takeFor("Area"), Events{"Area:Enter:Hidden"});
    far->localScale = {0.5f, 0.5f, 1};  // the child shrinks and moves with its parent: x in [11.75, 12.25]
    far->localPosition = {12, 0, 0};
    step();
    EXPECT_EQ(takeFor("Area"), Events{"Area:Exit:Hidden"});
}

// ---- queries

TEST_F(PhysicsTest, PointQueryPicksLowestZThenLaterInHierarchy) {
    // Back covers x from -1 to 1 and Front from -0.5 to 1.5. So x = 0 hits both, and x = -0.8 hits
    // Back alone.
    GameObject* back = box("Back", {0, 0, 5}, {2, 2});
    GameObject* front = box("Front", {0.5f, 0, 1}, {2, 2});
    auto* backC = back->GetComponent<Collider2D>();
    auto* frontC = front->GetComponent<Collider2D>();

    EXPECT_EQ(Physics2D::OverlapPoint({0, 0}), frontC);
    EXPECT_EQ(Physics2D::OverlapPointAll({0, 0}), (std::vector<Collider2D*>{frontC, backC}));
    EXPECT_EQ(Physics2D::OverlapPoint({-0.8f, 0}), backC);  // only the back one there
    EXPECT_EQ(Physics2D::OverlapPoint({5, 5}), nullptr);

    front->localPosition.z = 9;  // no step needed: queries see the transform now
    EXPECT_EQ(Physics2D::OverlapPoint({0, 0}), backC);
    front->localPosition.z = 5;  // a tie: the later object in the hierarchy is on top
    EXPECT_EQ(Physics2D::OverlapPoint({0, 0}), frontC);
    // Front now comes before Back in the hierarchy, which reverses the tie at z = 5.
    front->SetAsFirstSibling();
    EXPECT_EQ(Physics2D::OverlapPoint({0, 0}), backC);

    // Back would still win the tie, but the mask 1 << 0 admits layer 0 alone, and Front is still
    // there.
    back->layer = 3;
    EXPECT_EQ(Physics2D::OverlapPoint({0, 0}, 1 << 0), frontC);
    back->layer = 2;  // "Ignore Raycast" is left out unless asked for
    EXPECT_EQ(Physics2D::OverlapPoint({-0.8f, 0}), nullptr);
    EXPECT_EQ(Physics2D::OverlapPoint({-0.8f, 0}, Physics2D::AllLayers), backC);

    // With triggers left out, Front drops away and Back remains. AllLayers is needed because Back
    // is now on layer 2.
    frontC->isTrigger = true;
    Physics2D::setQueriesHitTriggers(false);
    EXPECT_EQ(Physics2D::OverlapPoint({0, 0}, Physics2D::AllLayers), backC);
    // Switched on again so that the empty result below comes from Front being disabled, not from
    // its being a trigger.
    Physics2D::setQueriesHitTriggers(true);
    back->SetActive(false);
    frontC->setEnabled(false);
    EXPECT_EQ(Physics2D::OverlapPoint({0, 0}, Physics2D::AllLayers), nullptr);
    EXPECT_FALSE(frontC->OverlapPoint({0, 0}));
}

TEST_F(PhysicsTest, RayMeetsOverlappingCollidersInOrderOfDistance) {
    auto* a = box("A", {0, 0}, {2, 2})->GetComponent<Collider2D>();  // x in [-1, 1]
    auto* b = box("B", {1, 0}, {2, 2})->GetComponent<Collider2D>();  // x in [0, 2]

    // The direction has length 2, yet the distance is expected in world units: from x = -5 to A's
    // left edge at -1 is 4. An unnormalised direction would give 2.
    RaycastHit2D hit = Physics2D::Raycast({-5, 0}, {2, 0});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit.collider, a);
    EXPECT_NEAR(hit.distance, 4, 1e-4);
    EXPECT_NEAR(hit.point.x, -1, 1e-4);
    EXPECT_NEAR(hit.normal.x, -1, 1e-4);

    auto all = Physics2D::RaycastAll({-5, 0}, {1, 0});
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[1].collider, b);
    // B's left edge is at x = 0, five units from the start, although that point already lies
    // inside A.
    EXPECT_NEAR(all[1].distance, 5, 1e-4);

    // A length of 4.5 ends at x = -0.5, past A's edge but short of B's. The 3.5 below ends at
    // -1.5, before either.
    EXPECT_EQ(Physics2D::RaycastAll({-5, 0}, {1, 0}, 4.5f).size(), 1u);
    EXPECT_FALSE(Physics2D::Raycast({-5, 0}, {1, 0}, 3.5f));
    EXPECT_FALSE(Physics2D::Raycast({-5, 0}, {0, 1}));

    // A start inside a collider counts as a hit at distance 0. B's edge at x = 0 is then 0.5 away.
    hit = Physics2D::Raycast({-0.5f, 0}, {1, 0});  // starts inside A
    EXPECT_EQ(hit.collider, a);
    EXPECT_EQ(hit.distance, 0);
    all = Physics2D::RaycastAll({-0.5f, 0}, {1, 0});
    ASSERT_EQ(all.size(), 2u);
    EXPECT_NEAR(all[1].distance, 0.5f, 1e-4);
}

TEST_F(PhysicsTest, CameraRayTakesTheColliderNearestTheCamera) {
    GameObject* cam = w.CreateObject("Main Camera");
    cam->tag = "MainCamera";
    cam->localPosition = {0, 0, -10};
    Camera* camera = cam->AddComponent<Camera>();
    auto* far = box("Far", {0, 0, 3}, {2, 2})->GetComponent<Collider2D>();
    auto* nearC = box("Near", {0.5f, 0, 1}, {2, 2})->GetComponent<Collider2D>();
    box("Behind", {0, 0, -20}, {2, 2});

    // Goes from world to screen so that the query has to turn the pixel back into a ray. x = 0.2
    // lies over both Near and Far; -0.8, used further down, lies over Far alone.
    Vec3 s = camera->WorldToScreenPoint({0.2f, 0, 0});
    RaycastHit2D hit = Physics2D::GetRayIntersection(*camera, s.xy());
    EXPECT_EQ(hit.collider, nearC);
    // Measured from the camera at z = -10 to Near at z = 1.
    EXPECT_NEAR(hit.distance, 11, 1e-4);
    auto all = Physics2D::GetRayIntersectionAll(*camera, s.xy());
    ASSERT_EQ(all.size(), 2u);  // the one behind the camera is not on the ray
    EXPECT_EQ(all[1].collider, far);
    s = camera->WorldToScreenPoint({-0.8f, 0, 0});
    EXPECT_EQ(Physics2D::GetRayIntersection(*camera, s.xy()).collider, far);
}

TEST_F(PhysicsTest, AreaQueryUsesTheShapesNotTheirBoxes) {
    auto* inside = box("Inside", {0, 0}, {0.5f, 0.5f})->GetComponent<Collider2D>();
    // Covers x from 0.7 to 1.7, so it is only partly in the area. Its z of -1 puts it first in the
    // results.
    auto* crossing = box("Crossing", {1.2f, 0, -1}, {1, 1})->GetComponent<Collider2D>();
    box("Outside", {3, 3});
    GameObject* diamond = box("Diamond", {1.6f, 1.6f});  // its box reaches the area, its shape does not
    // Turned by 45 degrees, its bounds reach 0.707 from the centre, down to 0.893 and so inside
    // the corner (1, 1). The shape itself misses that corner: the offsets 0.6 + 0.6 = 1.2 exceed
    // 0.707.
    diamond->localEulerAngles.z = 45;
    auto* circle = w.CreateObject("Circle");
    circle->localPosition = {-1.5f, 0, 0};
    // Reaches x = -1.5 + 0.6 = -0.9, just inside the area's left edge at -1.
    circle->AddComponent<CircleCollider2D>()->radius = 0.6f;

    // The corners are given from the upper right to the lower left, and the other way round
    // further down; either order has to work.
    auto found = Physics2D::OverlapAreaAll({1, 1}, {-1, -1});
    // Lowest z first; Circle and Inside tie and the later object comes first.
    EXPECT_EQ(found, (std::vector<Collider2D*>{crossing, circle->GetComponent<Collider2D>(), inside}));
    EXPECT_EQ(Physics2D::OverlapArea({-1, -1}, {1, 1}), crossing);  // lowest z
    EXPECT_EQ(Physics2D::OverlapArea({2.5f, -1}, {2.6f, 1}), nullptr);
    // Finds Diamond at its own centre, which shows that its absence above was due to its shape and
    // not to a missing collider.
    EXPECT_EQ(Physics2D::OverlapBoxAll({1.6f, 1.6f}, {0.2f, 0.2f}, 0).size(), 1u);
    EXPECT_EQ(Physics2D::OverlapCircleAll({0, 0}, 0.2f), std::vector<Collider2D*>{inside});
}

// ---- shapes under transforms

TEST_F(PhysicsTest, ShapesFollowRotationScaleMirroringAndParents) {
    // make puts a collider on a fresh object and returns it. The points and bounds are in world
    // space.
    struct Case {
        const char* name;
        std::function<Collider2D*(GameObject*)> make;
        std::vector<Vec2> in, out;
        Bounds2D bounds;
    };
    std::vector<Case> cases = {
        {"rotated and scaled box",
         [](GameObject* g) {
             // The size 2 by 1 becomes 4 by 1 through the scale, then the quarter turn stands it
             // upright: x within 0.5, y within 2.
             g->localEulerAngles.z = 90;
             g->localScale = {2, 1, 1};
             auto* c = g->AddComponent<BoxCollider2D>();
             c->size = {2, 1};
             return c;
         },
         {{0, 1.9f}, {0.4f, -1.9f}},
         {{0.9f, 0}, {0, 2.1f}},
         {{-0.5f, -2}, {0.5f, 2}}},
        {"rotated child of a scaled parent",
         [this](GameObject* g) {
             // The parent's scale makes a square of side 2, whose half diagonal is 1.41421. (0.8,
             // 0.8) is outside because 0.8 + 0.8 exceeds that.
             GameObject* parent = w.CreateObject("Parent");
             parent->localScale = {2, 2, 1};
             g->SetParent(parent, false);
             g->localEulerAngles.z = 45;
             return g->AddComponent<BoxCollider2D>();
         },
         {{1.3f, 0}, {0, -1.3f}},
         {{0.8f, 0.8f}, {1.5f, 0}},
         {{-1.41421f, -1.41421f}, {1.41421f, 1.41421f}}},
        {"mirrored with offset",
         [](GameObject* g) {
             // Half a turn about y negates x, so the offset of 1 puts the box at x from -1.5 to
             // -0.5.
             g->localEulerAngles.y = 180;
             auto* c = g->AddComponent<BoxCollider2D>();
             c->offset = {1, 0};
             return c;
         },
         {{-1, 0}, {-1.4f, 0.4f}},
         {{1, 0}, {0, 0.6f}},
         {{-1.5f, -0.5f}, {-0.5f, 0.5f}}},
        {"circle takes the larger scale",
         [](GameObject* g) {
             // The radius is multiplied by 3, the larger of the two factors, and the shape stays a
             // circle: (1.4, 0) is inside the resulting 1.5, while (1.1, 1.1) is 1.556 away.
             g->localScale = {1, 3, 1};
             return g->AddComponent<CircleCollider2D>();
         },
         {{0, 1.4f}, {1.4f, 0}},
         {{1.1f, 1.1f}, {0, 1.6f}},
         {{-1.5f, -1.5f}, {1.5f, 1.5f}}},
        {"concave polygon",
         [](GameObject* g) {
             auto* c = g->AddComponent<PolygonCollider2D>();
             // An L shape. (1.5, 1.5) lies within its bounds but in the missing quarter.
             c->points = {{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}};
             return c;
         },
         {{0.5f, 1.5f}, {1.5f, 0.5f}, {0.5f, 0.5f}},
         {{1.5f, 1.5f}, {-0.1f, 1}},
         {{0, 0}, {2, 2}}},
        {"star: concave with more points than one Box2D polygon holds",
         [](GameObject* g) {
             auto* c = g->AddComponent<PolygonCollider2D>();
             for (int i = 0; i < 10; ++i) {
                 // Ten corners 36 degrees apart, starting at the top, alternate between radius 2
                 // for tips and 0.8 for notches. The tip at 18 degrees gives the bound 2 cos 18 =
                 // 1.90211, and the point (0.588, 0.809) is at radius 1 over the notch at 54
                 // degrees.
                 float a = (90.f + 36.f * static_cast<float>(i)) * kDeg2Rad, r = i % 2 ? 0.8f : 2.f;
                 c->points.push_back({r * std::cos(a), r * std::sin(a)});
             }
             return c;
         },
         {{0, 0}, {0, 1.8f}, {1.617f, 0.525f}},
         {{0.588f, 0.809f}, {0, -1.5f}},
         {{-1.90211f, -1.61803f}, {1.90211f, 2}}},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject* go = w.CreateObject("Shape");
        Collider2D* col = c.make(go);
        for (Vec2 p : c.in) {
            // No step has run since the collider was made, so both the collider's own test and the
            // world query must bring the shape up to date themselves.
            EXPECT_TRUE(col->OverlapPoint(p)) << p.x << "," << p.y;
            EXPECT_EQ(Physics2D::OverlapPoint(p), col) << p.x << "," << p.y;
        }
        for (Vec2 p : c.out) EXPECT_FALSE(col->OverlapPoint(p)) << p.x << "," << p.y;
        Bounds2D b = col->bounds();
        EXPECT_NEAR(b.min.x, c.bounds.min.x, 1e-4);
        EXPECT_NEAR(b.min.y, c.bounds.min.y, 1e-4);
        EXPECT_NEAR(b.max.x, c.bounds.max.x, 1e-4);
        EXPECT_NEAR(b.max.y, c.bounds.max.y, 1e-4);
        // Destroys from the root because one case hangs the object under a new parent. A shape
        // left behind could answer the next case's world queries.
        w.DestroyImmediate(go->root());
    }
}

TEST_F(PhysicsTest, ShapeFollowsScaleChangesDownToZero) {
    GameObject* go = box("Box", {0, 0});
    auto* c = go->GetComponent<Collider2D>();
    step();
    EXPECT_FALSE(c->OverlapPoint({1.5f, 0}));
    // The half width grows from 0.5 to 2, so x = 1.5 is now inside, without a step in between.
    go->localScale = {4, 1, 1};
    EXPECT_TRUE(c->OverlapPoint({1.5f, 0}));
    go->localScale = {0, 0, 1};  // a tween to zero: a dot remains, never a stray shape
    step();
    EXPECT_FALSE(c->OverlapPoint({0.1f, 0}));
    EXPECT_EQ(Physics2D::OverlapArea({-2, -2}, {2, 2}), c);
    // The shape has to be rebuilt from the collider's size; nothing could be scaled back up from a
    // dot.
    go->localScale = {1, 1, 1};
    EXPECT_TRUE(c->OverlapPoint({0.4f, 0.4f}));
}

// ---- bodies

TEST_F(PhysicsTest, DynamicBodyFallsByItsGravityScale) {
    GameObject* heavy = box("Heavy", {0, 10});
    auto* rb = heavy->AddComponent<Rigidbody2D>();
    rb->gravityScale = 2;
    GameObject* floating = box("Floating", {5, 10});
    // Serves as a control: with no gravity it must stay at exactly 10, as compared below.
    floating->AddComponent<Rigidbody2D>()->gravityScale = 0;

    const int n = 25;
    step(n);
    // Box2D's semi-implicit Euler: v_n = n g dt, y_n = y0 - g dt^2 n (n + 1) / 2.
    float g = 9.81f * 2;
    // With g = 19.62 the speed after 25 steps is 9.81, and the fall is 19.62 * 0.0004 * 325 =
    // 2.551. The continuous formula gives 2.4525, which is outside the tolerance, so the check
    // depends on the step count and length.
    EXPECT_NEAR(rb->velocity.y, -g * kStep * n, 1e-3);
    EXPECT_NEAR(heavy->position().y, 10 - g * kStep * kStep * n * (n + 1) / 2, 1e-3);
    EXPECT_NEAR(heavy->position().x, 0, 1e-5);
    EXPECT_EQ(floating->position().y, 10);
    // The collider went along.
    EXPECT_EQ(Physics2D::OverlapPoint(heavy->position().xy()), heavy->GetComponent<Collider2D>());
    EXPECT_EQ(Physics2D::OverlapPoint({0, 10}), nullptr);
}

// A screen of zero height puts objects at NaN or infinity; Box2D would abort on any of them.
TEST_F(PhysicsTest, NonFiniteValuesNeverReachBox2D) {
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    GameObject* ball = box("Ball", {0, 10});
    auto* rb = ball->AddComponent<Rigidbody2D>();
    GameObject* wall = box("Wall", {5, 0});
    // Both objects get valid places in the simulation first, so the bad values below arrive as
    // changes to them.
    step();
    ball->localPosition = {nan, 10, 0};
    wall->localPosition = {inf, 0, 0};
    step();
    // Three bad inputs of different kinds are pending at once for the next step.
    rb->velocity = {inf, 0};
    rb->AddForce({nan, 1});
    rb->MovePosition({inf, nan});
    step();
    // The wall's position is still infinite here, so its scale and place are bad together.
    wall->localScale = {inf, 1, 1};
    step();
    EXPECT_EQ(Physics2D::OverlapPoint({nan, 0}), nullptr);
    EXPECT_EQ(Physics2D::OverlapCircle({0, inf}, 1), nullptr);
    EXPECT_TRUE(Physics2D::RaycastAll({nan, 0}, {1, 0}).empty());
    // Back at a real place, both take part again.
    ball->localPosition = {0, 10, 0};
    wall->localPosition = {5, 0, 0};
    wall->localScale = {1, 1, 1};
    // The test wrote infinity into the velocity, so it clears that before expecting a normal fall.
    rb->velocity = {0, 0};
    step();
    EXPECT_TRUE(std::isfinite(ball->position().y));
    // A ball that stayed out of the simulation would remain at exactly 10, so any drop shows that
    // it is moving again.
    EXPECT_LT(ball->position().y, 10.f);
    EXPECT_EQ(Physics2D::OverlapPoint({5, 0}), wall->GetComponent<Collider2D>());
}

TEST_F(PhysicsTest, ImpulsesAndForcesChangeVelocityByMass) {
    // A body without any collider, as an item that lost its collider and falls away.
    GameObject* item = w.CreateObject("Item");
    auto* rb = item->AddComponent<Rigidbody2D>();
    rb->gravityScale = 0;
    rb->mass = 2;
    rb->AddForce({4, 0}, ForceMode2D::Impulse);  // before the body exists
    // An impulse acts at once: 4 / 2 = 2, readable before a step has run.
    EXPECT_EQ(rb->velocity, Vec2(2, 0));
    step(10);
    // Ten steps of 0.02 at speed 2 make 0.4.
    EXPECT_NEAR(item->position().x, 0.4f, 1e-4);

    rb->AddForce({0, 100});  // over one step: dv = F / m * dt
    step();
    // 100 / 2 * 0.02 = 1. The second step below must leave it at 1, since a force lasts for one
    // step and is then cleared.
    EXPECT_NEAR(rb->velocity.y, 1, 1e-4);
    step();
    EXPECT_NEAR(rb->velocity.y, 1, 1e-4);

    // Mass is the field's, whatever the collider's area.
    GameObject* big = box("Big", {20, 0}, {10, 10});
    auto* rb2 = big->AddComponent<Rigidbody2D>();
    rb2->gravityScale = 0;
    rb2->mass = 2;
    rb2->AddForce({100, 0});
    step();
    // The same force and mass as above give the same 1. A mass taken from the area of 100 at
    // density 1 would give 0.02.
    EXPECT_NEAR(rb2->velocity.x, 1, 1e-4);
}

TEST_F(PhysicsTest, BodyCarriesChildCollidersAndLandsOnStaticGround) {
    GameObject* ground = box("Ground", {0, -1}, {20, 1});
    logged(ground);
    GameObject* crate = w.CreateObject("Crate");
    crate->localPosition = {0, 2, 0};
    auto* rb = crate->AddComponent<Rigidbody2D>();
    // The collider sits on a child without a rigidbody of its own, so it has to attach to Crate's
    // body, one unit to the side.
    GameObject* part = box("Part", {1, 0}, {1, 1}, false, crate);

    step(100);
    // Resting on the ground's top (y = -0.5) with the part's half height under the crate.
    EXPECT_NEAR(part->position().y, 0, 0.05);
    EXPECT_NEAR(rb->velocity.y, 0, 0.05);
    EXPECT_EQ(Physics2D::OverlapPoint({1, 0}), part->GetComponent<Collider2D>());
    // A single enter in 100 steps: resting contact must not start anew. The hook names Part, the
    // object with the collider, rather than Crate, which has the body.
    EXPECT_EQ(takeFor("Ground"), Events{"Ground:CollisionEnter:Part"});

    // Moving the object teleports the body.
    crate->localPosition = {0, 10, 0};
    step();
    // One step of gravity moves it by only a few thousandths, so the body must have started from
    // the new place instead of pulling the object back to the ground.
    EXPECT_GT(part->position().y, 9.5f);
    EXPECT_EQ(takeFor("Ground"), Events{"Ground:CollisionExit:Part"});

    // Without its rigidbody the part stays put on a static body of its own.
    Vec2 at = part->position().xy();
    w.DestroyImmediate(rb);
    // Asked before a step, so removing the rigidbody must not leave the collider without a body in
    // the meantime.
    EXPECT_EQ(Physics2D::OverlapPoint(at), part->GetComponent<Collider2D>());
    step(5);
    // Compared exactly: a body that was still dynamic would have fallen during these five steps.
    EXPECT_EQ(part->position().xy(), at);
    EXPECT_EQ(Physics2D::OverlapPoint(at), part->GetComponent<Collider2D>());
}

TEST_F(PhysicsTest, KinematicMovePositionArrivesInOneStep) {
    GameObject* go = box("Lift", {0, 0});
    auto* rb = go->AddComponent<Rigidbody2D>();
    rb->isKinematic = true;
    step();
    // Setting isKinematic shows up in bodyType once a step has run.
    EXPECT_EQ(rb->bodyType, RigidbodyType2D::Kinematic);
    rb->MovePosition({3, 1});
    step();
    EXPECT_NEAR(go->position().x, 3, 1e-5);
    EXPECT_NEAR(go->position().y, 1, 1e-5);
    // Covering (3, 1) in 0.02 seconds amounts to a speed of about 158, which must not remain as
    // velocity. The extra step below checks that the body does not travel on.
    EXPECT_EQ(rb->velocity, Vec2(0, 0));
    step();
    EXPECT_NEAR(go->position().x, 3, 1e-5);
}

// ---- pointer

struct PointerTest : PhysicsTest {
    Camera* camera = nullptr;
    // Hides the base version, so it has to call it for the log to be cleared.
    void SetUp() override {
        PhysicsTest::SetUp();
        GameObject* cam = w.CreateObject("Main Camera");
        cam->tag = "MainCamera";
        cam->localPosition = {0, 0, -10};
        camera = cam->AddComponent<Camera>();
        // Under the pointer, x = 0.2 belongs to Front, which is nearer the camera, x = -0.8 to
        // Back, and (4, 4) to nothing.
        logged(box("Back", {0, 0, 5}, {2, 2}));
        logged(box("Front", {0.5f, 0, 1}, {2, 2}));
    }
    // Turns a world point at z = 0 into the screen position that the Input calls take.
    Vec2 screen(Vec2 world) { return camera->WorldToScreenPoint(world).xy(); }
};

TEST_F(PointerTest, PressDragReleaseGoToTheObjectUnderThePointer) {
    Input::FingerDown(1, screen({0.2f, 0}));
    step();
    // The frame of the press reports Down alone; dragging starts with the next frame.
    EXPECT_EQ(take(), Events{"Front:Down"});
    Input::FingerMove(1, screen({0.3f, 0}));
    step();
    step();  // held still: still dragging
    EXPECT_EQ(take(), (Events{"Front:Drag", "Front:Drag"}));
    Input::FingerUp(1, screen({0.3f, 0}));
    step();
    // UpAsButton comes before Up, and the frame of the release adds no further Drag.
    EXPECT_EQ(take(), (Events{"Front:UpAsButton", "Front:Up"}));
    step();
    EXPECT_TRUE(take().empty());
}

TEST_F(PointerTest, ReleaseElsewhereIsNotAClickAndEmptySpaceGetsNothing) {
    Input::FingerDown(1, screen({-0.8f, 0}));  // only the back one is there
    step();
    // The pointer has left Back, but the drag still goes to the object that was pressed.
    Input::FingerMove(1, screen({4, 4}));
    step();
    Input::FingerUp(1, screen({4, 4}));
    step();
    // Up still reaches Back, while UpAsButton is missing because the release happened elsewhere.
    EXPECT_EQ(take(), (Events{"Back:Down", "Back:Drag", "Back:Up"}));

    Input::FingerDown(1, screen({4, 4}));
    step();
    Input::FingerUp(1, screen({4, 4}));
    step();
    EXPECT_TRUE(take().empty());
}

TEST_F(PointerTest, OnlyThePrimaryPointerPressesColliders) {
    // Stays down for the rest of the test, so the second finger cannot become the primary pointer
    // and Front must stay silent although it is hit.
    Input::FingerDown(1, screen({3, 3}));  // finger 0, on nothing
    step();
    Input::FingerDown(2, screen({0.2f, 0}));  // finger 1, on Front
    step();
    Input::FingerUp(2, screen({0.2f, 0}));
    step();
    EXPECT_TRUE(take().empty());
}

}  // namespace
