#pragma once
// The physics module: every world owns one, holding a Box2D world with a body per rigidbody
// and a static body per collider that no rigidbody carries.
//
// Each fixed step (Phase::Fixed):
//   1. sync      bodies and fixtures follow their objects: created for colliders and
//                rigidbodies enabled since the last step, teleported to moved objects, rebuilt
//                when a shape, scale or trigger flag changed
//   2. step      Box2D advances 0.02 s (8 velocity, 3 position iterations)
//   3. poses     dynamic and kinematic bodies write their pose back to their objects
//   4. contacts  trigger pairs and touching collisions are compared with the last step's
//   5. callbacks exits, then enters, then stays, to every enabled component of both objects
//                (and of an attached rigidbody's object)
// No component code runs while Box2D is inside a step or a query, so components may create,
// move, disable and destroy colliders from any callback; the change shows at the next sync.
//
// Trigger rule: a pair of colliders is in contact when at least one of them is a trigger and
// their shapes overlap — rigidbodies are not needed (this app drags plain colliders over trigger
// areas). Box2D makes no contacts between bodies that are not dynamic, so trigger pairs come
// from this module's own pass over Box2D's broad-phase with Box2D's exact overlap test.
// Colliders on the same object, or carried by the same rigidbody, never pair.
// Collisions (OnCollisionEnter2D/Exit2D) are Box2D's touching contacts between two non-trigger
// colliders, at least one of them on a dynamic rigidbody.
//
// A pair ends when the shapes separate (exit at the next step) or when one side is disabled,
// deactivated or destroyed: then the exit is delivered at once, while both colliders still
// exist. Pairs with objects of a scene being unloaded end silently.
//
// Pointer (Phase::Input): the primary pointer's press goes to the object under it by the camera
// ray rule (Physics2D::GetRayIntersection through Camera::main()): OnMouseDown at the press,
// OnMouseDrag each later frame while held, at release OnMouseUpAsButton (when released over the
// same object) and then OnMouseUp. Triggers are hit like other colliders.
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Physics2D.h"

class b2World;
class b2Body;
class b2Fixture;
class b2Shape;
struct b2Transform;

namespace tt {

class Rigidbody2D;

class Physics2DWorld final : public Subsystem {
public:
    Physics2DWorld();
    ~Physics2DWorld() override;
    // The running world's module; nullptr when no world exists.
    static Physics2DWorld* current();

    void Run(Phase phase, float dt) override;
    void OnSceneUnloading(Scene& scene) override;
    void OnReset() override;

    // One fixed step (what Run does in Phase::Fixed).
    void Simulate(float dt);
    // Bodies and fixtures up to the objects' transforms, without stepping.
    void SyncTransforms();
    // The same for one collider (and the rigidbody carrying it).
    void SyncCollider(Collider2D& c);

    Vec2 gravity{0, -9.81f};
    bool queriesHitTriggers = true;
    int velocityIterations = 8;
    int positionIterations = 3;

    // ---- queries behind Physics2D (results sorted as Physics2D documents)
    void QueryPoint(Vec2 p, int layerMask, std::vector<Collider2D*>& out);
    void QueryShape(const b2Shape& shape, const b2Transform& xf, int layerMask, std::vector<Collider2D*>& out);
    void QueryRay(Vec2 origin, Vec2 direction, float distance, int layerMask, std::vector<RaycastHit2D>& out);
    // The delivered order of single answers: lower z first, then later in hierarchy first.
    static bool DrawnInFront(const Collider2D& a, const Collider2D& b);

    // ---- plumbing for the components
    void Add(Collider2D& c);
    void Remove(Collider2D& c);
    void Add(Rigidbody2D& rb);
    void Remove(Rigidbody2D& rb);
    bool ParticipatesNow(const Collider2D& c) const;

    // ---- for tests and benchmarks
    b2World& box2d() { return *world_; }
    size_t colliderCount() const { return colliders_.size(); }
    size_t triggerPairCount() const { return triggerPairs_.pairs.size(); }
    size_t collisionPairCount() const { return collisionPairs_.pairs.size(); }

private:
    struct Pair {
        uint64_t key;
        Ref<Collider2D> a, b;
        uint32_t stamp;
        bool entered = false;  // its enter was delivered: an exit is owed
    };
    // Pairs in the order they began.
    struct PairTable {
        std::vector<Pair> pairs;
        std::unordered_map<uint64_t, uint32_t> index;
        Pair* Find(uint64_t key);
        // Records the pair as seen in this pass; true when it is new.
        bool Touch(uint64_t key, Collider2D& a, Collider2D& b, uint32_t stamp);
        template <class Keep, class Gone> void Filter(Keep&& keep, Gone&& gone);
        void Clear();
    };
    enum class EventKind { TriggerEnter, TriggerStay, TriggerExit, CollisionEnter, CollisionExit };
    struct Event {
        EventKind kind;
        uint64_t key;
        Ref<Collider2D> a, b;
    };
    struct Box2DHooks;

    void syncBody(Rigidbody2D& rb);
    void syncColliderShape(Collider2D& c);
    void buildFixtures(Collider2D& c, b2Body* host);
    void finishBody(Rigidbody2D& rb);
    void prepareStep(float dt);
    void writeBack();
    void findTriggerPairs();
    void findCollisionPairs();
    void deliver(const std::vector<Event>& events);
    void deliverOne(const Event& e);
    void endPairsOf(Collider2D& c);
    Rigidbody2D* carrierOf(const Collider2D& c) const;
    void dropFixtures(Collider2D& c);
    void dropOwnBody(Collider2D& c);
    void handlePointer();
    void warnNonFinite(const GameObject& go, const char* what);

    std::unique_ptr<b2World> world_;
    std::unique_ptr<Box2DHooks> hooks_;
    std::vector<Collider2D*> colliders_;   // enabled colliders of active objects
    std::vector<Rigidbody2D*> bodies_;     // enabled rigidbodies of active objects
    std::unordered_map<const GameObject*, Rigidbody2D*> carriers_;  // the rigidbody of each of their objects
    PairTable triggerPairs_, collisionPairs_;
    uint32_t stamp_ = 0;
    std::vector<Event> events_, exits_, stays_;
    std::vector<b2Fixture*> found_;        // scratch for broad-phase queries
    std::vector<float> signature_;         // scratch for shape signatures
    ColliderOutline outline_;              // scratch for outlines
    Ref<GameObject> pressed_;              // object the primary pointer went down on
    bool warnedNonFinite_ = false;
};

}  // namespace tt
