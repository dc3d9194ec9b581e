/*
 * Mirrors enabled colliders and rigidbodies into a Box2D world, steps it, and turns overlaps,
 * contacts and pointer presses into component callbacks. A fixed step syncs objects into Box2D,
 * applies forces and moves, steps, writes poses back, then compares the pairs found now with the
 * pair tables and delivers exits, enters and stays. Queries run the same sync first, so they see
 * current transforms. The seen and pose values kept on each rigidbody tell a change made by a
 * component from one made by the step.
 */
#include "engine/physics/Physics2DWorld.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/ConvexPieces.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/Camera.h"

namespace tt {
namespace {

constexpr float kRad2Deg = 180.f / 3.14159265358979323846f;
// Smallest half extent of a built shape: an object scaled to zero keeps a dot-sized collider
// instead of one Box2D cannot hold.
constexpr float kMinHalf = kPieceMinEdge;

// A position with a rotation in radians, which is all a Box2D body can hold; scale goes into the
// shapes instead.
struct Pose {
    float x, y, a;
};
// The angle is that of the transformed x axis, so scaling does not disturb it: scale (2, 1) turned
// by 90 degrees has a = 0, b = 2 and still gives a quarter turn.
Pose poseOf(const Affine& m) { return {m.tx, m.ty, std::atan2(m.b, m.a)}; }

// Box2D asserts on non-finite numbers (and aborts the process): none is ever handed to it.
bool finite(float a, float b = 0, float c = 0) { return std::isfinite(a) && std::isfinite(b) && std::isfinite(c); }
bool finite(const Pose& p) { return finite(p.x, p.y, p.a); }
bool finite(const std::vector<float>& v) {
    return std::all_of(v.begin(), v.end(), [](float f) { return std::isfinite(f); });
}

// Valid because buildFixtures stores the collider's address in each fixture it creates.
Collider2D* colliderOf(b2Fixture* f) { return reinterpret_cast<Collider2D*>(f->GetUserData().pointer); }

// The smaller id goes into the high half, so ids 7 and 3 make the same key in either order.
uint64_t pairKey(uint32_t a, uint32_t b) {
    if (a > b) std::swap(a, b);
    return (static_cast<uint64_t>(a) << 32) | b;
}

bool involves(uint64_t key, uint32_t id) { return (key >> 32) == id || (key & 0xffffffffu) == id; }

// A layer outside 0..31 gets no bit and matches no mask. The shift is unsigned because bit 31 does
// not fit a positive int.
int layerBit(const GameObject& go) { return go.layer >= 0 && go.layer < 32 ? static_cast<int>(1u << go.layer) : 0; }

// Adds up local z only; rotation or scale of a parent has no effect on this depth.
float worldZ(const GameObject* g) {
    float z = 0;
    for (; g; g = g->parent()) z += g->localPosition.z;
    return z;
}

// Depth-first order: the active scene before persistent objects, parents before children,
// siblings in order.
bool laterInHierarchy(const GameObject* a, const GameObject* b) {
    if (a == b) return false;
    bool pa = a->persistent(), pb = b->persistent();
    // Persistent objects count as later than those of the active scene, whatever their sibling
    // indices.
    if (pa != pb) return pa;
    auto path = [](const GameObject* g) {
        std::vector<int> p;
        for (; g; g = g->parent()) p.push_back(g->GetSiblingIndex());
        std::reverse(p.begin(), p.end());
        return p;
    };
    std::vector<int> ia = path(a), ib = path(b);
    // Paths are sibling indices from the root down. A parent's path is a prefix of its child's, as
    // {0, 1} is of {0, 1, 2}, and a prefix compares as smaller, so the child counts as later.
    return std::lexicographical_compare(ib.begin(), ib.end(), ia.begin(), ia.end());
}

// Signature values equal up to float noise of recomputing the same transform; `slack` is the
// noise of taking two far-from-origin positions apart (a collider carried by a moving body).
bool sameSignature(const std::vector<float>& a, const std::vector<float>& b, float slack) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        float x = a[i], y = b[i];
        // Absolute tolerance for values up to 1, relative above: at 200 a difference of 0.002
        // still passes, plus the slack.
        if (std::fabs(x - y) > 1e-5f * std::max({1.f, std::fabs(x), std::fabs(y)}) + slack) return false;
    }
    return true;
}

const char* hookName(int kind) {
    // Indexed by the numeric value of EventKind in deliverOne, so both must keep the same order.
    static const char* const names[] = {"OnTriggerEnter2D", "OnTriggerStay2D", "OnTriggerExit2D",
                                        "OnCollisionEnter2D", "OnCollisionExit2D"};
    return names[kind];
}

}  // namespace

// Box2D calls these from inside its queries and steps: they only collect.
struct Physics2DWorld::Box2DHooks {
    struct Filter : b2ContactFilter {
        // Trigger pairs are this module's own pass; Box2D only handles solid contacts.
        bool ShouldCollide(b2Fixture* a, b2Fixture* b) override { return !a->IsSensor() && !b->IsSensor(); }
    } filter;
    // Gathers candidates whose boxes overlap; returning true keeps the search going. The list is
    // the module's found_, which each user clears before its query, so one query's result must be
    // used up before the next starts.
    struct Query : b2QueryCallback {
        std::vector<b2Fixture*>* found = nullptr;
        bool ReportFixture(b2Fixture* f) override {
            found->push_back(f);
            return true;
        }
    } query;
    struct RayHit {
        b2Fixture* fixture;
        b2Vec2 point, normal;
        float fraction;
    };
    struct Ray : b2RayCastCallback {
        std::vector<RayHit> hits;
        float ReportFixture(b2Fixture* f, const b2Vec2& p, const b2Vec2& n, float fraction) override {
            hits.push_back({f, p, n, fraction});
            return 1;  // keep going without clipping: every collider along the ray
        }
    } ray;
};

// ---- pair table

Physics2DWorld::Pair* Physics2DWorld::PairTable::Find(uint64_t key) {
    // The pointer goes into the pairs vector, so it holds only until Touch adds a pair or Filter
    // moves some.
    auto it = index.find(key);
    return it == index.end() ? nullptr : &pairs[it->second];
}

// Marks the pair as seen under this stamp. Returns true only when the pair is new; it then sits at
// the back of pairs, where the callers read it, with the lower id as a.
bool Physics2DWorld::PairTable::Touch(uint64_t key, Collider2D& a, Collider2D& b, uint32_t stamp) {
    if (Pair* p = Find(key)) {
        p->stamp = stamp;
        return false;
    }
    bool aFirst = a.physicsId_ < b.physicsId_;
    pairs.push_back({key, aFirst ? &a : &b, aFirst ? &b : &a, stamp, false});
    index[key] = static_cast<uint32_t>(pairs.size() - 1);
    return true;
}

// Packs the kept pairs to the front in one pass, preserving their order, and corrects the index of
// each one that moves: with keep, drop, keep the third goes to slot 1. The callbacks must not
// change the table while this runs, so callers only collect events in them.
template <class Keep, class Gone> void Physics2DWorld::PairTable::Filter(Keep&& keep, Gone&& gone) {
    size_t w = 0;
    for (size_t r = 0; r < pairs.size(); ++r) {
        if (keep(pairs[r])) {
            if (w != r) {
                pairs[w] = pairs[r];
                index[pairs[w].key] = static_cast<uint32_t>(w);
            }
            ++w;
        } else {
            gone(pairs[r]);
            index.erase(pairs[r].key);
        }
    }
    pairs.resize(w);
}

void Physics2DWorld::PairTable::Clear() {
    pairs.clear();
    index.clear();
}

// ---- module

Physics2DWorld::Physics2DWorld()
    : world_(std::make_unique<b2World>(b2Vec2(gravity.x, gravity.y))), hooks_(std::make_unique<Box2DHooks>()) {
    // Box2D keeps plain pointers to the filter and the result list, so both have to live as long
    // as the world uses them.
    world_->SetContactFilter(&hooks_->filter);
    hooks_->query.found = &found_;
}

Physics2DWorld::~Physics2DWorld() {
    // Components outliving the module (not expected) must not point into the Box2D world.
    for (Collider2D* c : colliders_) {
        c->registryIndex_ = -1;
        c->fixtures_.clear();
        c->hostBody_ = c->ownBody_ = nullptr;
    }
    for (Rigidbody2D* rb : bodies_) {
        rb->registryIndex_ = -1;
        rb->body_ = nullptr;
    }
    carriers_.clear();
}

// Null while no world exists, which callers have to check.
Physics2DWorld* Physics2DWorld::current() { return World::exists() ? World::current().module<Physics2DWorld>() : nullptr; }

void Physics2DWorld::Run(Phase phase, float dt) {
    if (phase == Phase::Input) handlePointer();
    else if (phase == Phase::Fixed) Simulate(dt);
}

void Physics2DWorld::OnSceneUnloading(Scene& scene) {
    // Pairs touching the unloading scene, or with a collider already gone, are dropped with an
    // empty callback, so they get no exit events. When their colliders are removed later, no pair
    // is left to report.
    auto gone = [&](const Pair& p) {
        Collider2D* a = p.a.get();
        Collider2D* b = p.b.get();
        return !a || !b || a->gameObject()->scene() == &scene || b->gameObject()->scene() == &scene;
    };
    triggerPairs_.Filter([&](Pair& p) { return !gone(p); }, [](Pair&) {});
    collisionPairs_.Filter([&](Pair& p) { return !gone(p); }, [](Pair&) {});
    if (GameObject* g = pressed_.get(); g && g->scene() == &scene) pressed_ = nullptr;
}

// Clears pairs and settings only; colliders and rigidbodies leave through Remove as they are
// disabled.
void Physics2DWorld::OnReset() {
    triggerPairs_.Clear();
    collisionPairs_.Clear();
    pressed_ = nullptr;
    gravity = {0, -9.81f};
    queriesHitTriggers = true;
}

// ---- registration

void Physics2DWorld::Add(Collider2D& c) {
    if (c.registryIndex_ >= 0) return;
    c.registryIndex_ = static_cast<int>(colliders_.size());
    colliders_.push_back(&c);
}

// Takes the collider out by moving the last one into its slot, which keeps the list dense but not
// in order. The index is set to -1 after the swap, since c may itself be the last. Ending the
// pairs comes at the end because it runs callbacks, which then find the collider fully
// unregistered.
void Physics2DWorld::Remove(Collider2D& c) {
    if (c.registryIndex_ < 0) return;
    Collider2D* last = colliders_.back();
    colliders_[c.registryIndex_] = last;
    last->registryIndex_ = c.registryIndex_;
    colliders_.pop_back();
    c.registryIndex_ = -1;
    dropFixtures(c);
    dropOwnBody(c);
    endPairsOf(c);
}

void Physics2DWorld::Add(Rigidbody2D& rb) {
    if (rb.registryIndex_ >= 0) return;
    rb.registryIndex_ = static_cast<int>(bodies_.size());
    bodies_.push_back(&rb);
    // Does nothing when the object already has a carrier, so the first registered rigidbody on an
    // object carries its colliders.
    carriers_.emplace(rb.gameObject(), &rb);
}

void Physics2DWorld::Remove(Rigidbody2D& rb) {
    if (rb.registryIndex_ < 0) return;
    if (rb.body_) {
        // Box2D frees the carried colliders' fixtures with the body; they move to bodies of
        // their own at the next sync.
        for (Collider2D* c : colliders_)
            if (c->hostBody_ == rb.body_) {
                // All of this must be forgotten: the fixtures are about to be freed, and a body
                // made later could reuse the same address and look like the old host.
                c->fixtures_.clear();
                c->hostBody_ = nullptr;
                c->signature_.clear();
            }
        world_->DestroyBody(rb.body_);
        rb.body_ = nullptr;
    }
    Rigidbody2D* last = bodies_.back();
    bodies_[rb.registryIndex_] = last;
    last->registryIndex_ = rb.registryIndex_;
    bodies_.pop_back();
    rb.registryIndex_ = -1;
    // Another rigidbody on the same object may be the carrier, in which case the entry must stay.
    if (auto it = carriers_.find(rb.gameObject()); it != carriers_.end() && it->second == &rb) {
        carriers_.erase(it);
        for (Rigidbody2D* other : bodies_)  // a second rigidbody on the object takes over
            if (other->gameObject() == rb.gameObject()) {
                carriers_.emplace(other->gameObject(), other);
                break;
            }
    }
    // Puts the state back so that enabling it again builds a new body, applies the mass afresh and
    // does not replay old forces or moves.
    rb.massDirty_ = true;
    rb.appliedMass_ = -1;
    rb.pendingForce_ = {};
    rb.moveRequested_ = false;
}

// False for a polygon without points, which has no fixtures, and for a collider on a rigidbody
// whose simulated flag has switched the body off.
bool Physics2DWorld::ParticipatesNow(const Collider2D& c) const {
    return c.registryIndex_ >= 0 && !c.fixtures_.empty() && c.hostBody_ && c.hostBody_->IsEnabled();
}

// Walks up from the collider's own object, so the nearest registered rigidbody wins.
Rigidbody2D* Physics2DWorld::carrierOf(const Collider2D& c) const {
    if (carriers_.empty()) return nullptr;
    for (const GameObject* g = c.gameObject(); g; g = g->parent())
        if (auto it = carriers_.find(g); it != carriers_.end()) return it->second;
    return nullptr;
}

void Physics2DWorld::dropFixtures(Collider2D& c) {
    if (c.hostBody_) {
        for (b2Fixture* f : c.fixtures_) c.hostBody_->DestroyFixture(f);
        // Only rigidbody bodies carry a user pointer; a collider's own static body has none and no
        // mass to update.
        if (auto* rb = reinterpret_cast<Rigidbody2D*>(c.hostBody_->GetUserData().pointer)) rb->massDirty_ = true;
    }
    c.fixtures_.clear();
    c.hostBody_ = nullptr;
    c.signature_.clear();
}

// Destroying the body frees its fixtures too, so they are forgotten first, not destroyed one by
// one.
void Physics2DWorld::dropOwnBody(Collider2D& c) {
    if (!c.ownBody_) return;
    if (c.hostBody_ == c.ownBody_) {
        c.fixtures_.clear();  // freed with the body
        c.hostBody_ = nullptr;
        c.signature_.clear();
    }
    world_->DestroyBody(c.ownBody_);
    c.ownBody_ = nullptr;
}

// ---- sync

void Physics2DWorld::SyncTransforms() {
    // The order matters: shapes are expressed relative to their body's pose, so bodies come first,
    // and the mass depends on the fixtures, so it comes last.
    for (Rigidbody2D* rb : bodies_) syncBody(*rb);
    for (Collider2D* c : colliders_) syncColliderShape(*c);
    for (Rigidbody2D* rb : bodies_) finishBody(*rb);
}

// The same three steps for one collider and its carrier, without touching the rest of the world.
void Physics2DWorld::SyncCollider(Collider2D& c) {
    if (c.registryIndex_ < 0) return;
    Rigidbody2D* rb = carrierOf(c);
    if (rb) syncBody(*rb);
    syncColliderShape(c);
    if (rb) finishBody(*rb);
}

void Physics2DWorld::syncBody(Rigidbody2D& rb) {
    // isKinematic and bodyType are two views of one setting. The one that differs from its last
    // seen value wins, isKinematic if both do, and the other is made to agree.
    if (rb.isKinematic != rb.seenKinematic_) rb.bodyType = rb.isKinematic ? RigidbodyType2D::Kinematic : RigidbodyType2D::Dynamic;
    else if (rb.bodyType != rb.seenType_) rb.isKinematic = rb.bodyType == RigidbodyType2D::Kinematic;
    rb.seenKinematic_ = rb.isKinematic;
    rb.seenType_ = rb.bodyType;
    b2BodyType type = rb.bodyType == RigidbodyType2D::Dynamic     ? b2_dynamicBody
                      : rb.bodyType == RigidbodyType2D::Kinematic ? b2_kinematicBody
                                                                  : b2_staticBody;
    Pose p = poseOf(rb.gameObject()->worldMatrix());
    if (!finite(p)) {
        // Left where it was (or not made yet) until its object is somewhere again.
        warnNonFinite(*rb.gameObject(), "place");
        return;
    }
    if (!finite(rb.velocity.x, rb.velocity.y, rb.angularVelocity)) {
        warnNonFinite(*rb.gameObject(), "velocity");
        // Falls back to the last finite velocity, so the rest of the sync can go on.
        rb.velocity = rb.seenVelocity_;
        rb.angularVelocity = rb.seenAngularVelocity_;
    }
    if (!finite(rb.drag, rb.angularDrag, rb.gravityScale) || !finite(rb.mass)) {
        warnNonFinite(*rb.gameObject(), "drag, gravity scale or mass");
        return;
    }
    b2Body* b = rb.body_;
    if (!b) {
        b2BodyDef d;
        d.type = type;
        d.position.Set(p.x, p.y);
        d.angle = p.a;
        d.linearVelocity.Set(rb.velocity.x, rb.velocity.y);
        d.angularVelocity = rb.angularVelocity / kRad2Deg;
        d.linearDamping = rb.drag;
        d.angularDamping = rb.angularDrag;
        d.fixedRotation = rb.freezeRotation;
        d.gravityScale = rb.gravityScale;
        d.enabled = rb.simulated;
        d.userData.pointer = reinterpret_cast<uintptr_t>(&rb);
        rb.body_ = world_->CreateBody(&d);
        // Two records are kept: pose is what the object's matrix gave, bodyX_, bodyY_ and
        // bodyAngle_ what Box2D holds. They can differ by rounding once a pose has gone through
        // the parents' transforms, so each is compared only with its own source.
        rb.poseX_ = rb.bodyX_ = p.x;
        rb.poseY_ = rb.bodyY_ = p.y;
        rb.poseA_ = rb.bodyAngle_ = p.a;
        rb.seenVelocity_ = rb.velocity;
        rb.seenAngularVelocity_ = rb.angularVelocity;
        rb.massDirty_ = true;
        return;
    }
    if (b->GetType() != type) {
        b->SetType(type);
        rb.massDirty_ = true;
    }
    if (b->IsEnabled() != rb.simulated) b->SetEnabled(rb.simulated);
    if (b->IsFixedRotation() != rb.freezeRotation) {
        b->SetFixedRotation(rb.freezeRotation);
        rb.massDirty_ = true;
    }
    if (b->GetGravityScale() != rb.gravityScale) {
        b->SetGravityScale(rb.gravityScale);
        // A sleeping body would not notice the new gravity scale, so it is woken.
        b->SetAwake(true);
    }
    b->SetLinearDamping(rb.drag);
    b->SetAngularDamping(rb.angularDrag);
    // Exact comparison is intended: an untouched object gives the same matrix and so the same
    // numbers as when the pose was recorded.
    if (p.x != rb.poseX_ || p.y != rb.poseY_ || p.a != rb.poseA_) {
        // Moved by a component since the last step: the body jumps there.
        b->SetTransform({p.x, p.y}, p.a);
        b->SetAwake(true);
        rb.poseX_ = rb.bodyX_ = p.x;
        rb.poseY_ = rb.bodyY_ = p.y;
        rb.poseA_ = rb.bodyAngle_ = p.a;
    }
    // writeBack stores the simulated velocity in both fields, so a difference here means that a
    // component has set a new one.
    if (rb.velocity != rb.seenVelocity_) {
        b->SetLinearVelocity({rb.velocity.x, rb.velocity.y});
        b->SetAwake(true);
        rb.seenVelocity_ = rb.velocity;
    }
    if (rb.angularVelocity != rb.seenAngularVelocity_) {
        b->SetAngularVelocity(rb.angularVelocity / kRad2Deg);
        b->SetAwake(true);
        rb.seenAngularVelocity_ = rb.angularVelocity;
    }
}

void Physics2DWorld::warnNonFinite(const GameObject& go, const char* what) {
    if (warnedNonFinite_) return;  // once a world: it would repeat every step
    warnedNonFinite_ = true;
    Log::warn("physics: ", go.path(), ": not a finite ", what, "; the body stays where it was");
}

// Applies the mass field once the fixtures are in place. Does nothing when neither the shapes nor
// the mass changed.
void Physics2DWorld::finishBody(Rigidbody2D& rb) {
    b2Body* b = rb.body_;
    if (!b || (!rb.massDirty_ && rb.mass == rb.appliedMass_)) return;
    rb.massDirty_ = false;
    rb.appliedMass_ = rb.mass;
    // Other types have no mass to set. Clearing the flag above loses nothing, since syncBody sets
    // it again when the type changes.
    if (b->GetType() != b2_dynamicBody) return;
    // The colliders give the centre and the spread of the mass; the field gives the amount.
    b->ResetMassData();
    b2MassData md;
    b->GetMassData(&md);
    float m = rb.mass > 0 ? rb.mass : 1e-4f;
    if (b->GetFixtureList() && md.mass > 0) {
        // Keeps the distribution and changes the amount: if the shapes weigh 2 and the field says
        // 6, the inertia is tripled.
        md.I *= m / md.mass;
    } else {
        // Without shapes there is nothing to spread the mass over, so it sits at the body's
        // origin, and zero inertia keeps torque from turning it.
        md.center.SetZero();
        md.I = 0;
    }
    md.mass = m;
    b->SetMassData(&md);
}

// Brings the collider to its right body and rebuilds its fixtures only when the shape differs in
// that body's frame. Keeping the fixtures matters, as destroying them also destroys their
// contacts.
void Physics2DWorld::syncColliderShape(Collider2D& c) {
    if (!c.isActiveAndEnabled()) {  // destroyed this frame: out until it is gone
        dropFixtures(c);
        dropOwnBody(c);
        return;
    }
    GameObject* go = c.gameObject();
    Affine m = go->worldMatrix();
    Pose own = poseOf(m);
    if (!finite(own) || !finite(m.a, m.b) || !finite(m.c, m.d)) {
        warnNonFinite(*go, "place");
        return;
    }
    Rigidbody2D* rb = carrierOf(c);
    b2Body* host = nullptr;
    Pose hp = own;
    if (rb) {
        if (c.ownBody_) dropOwnBody(c);
        host = rb->body_;
        // Uses the pose read from the object, the same source as the collider's matrix, so a child
        // that moves along with its rigidbody keeps the same relative shape.
        hp = {rb->poseX_, rb->poseY_, rb->poseA_};
    } else {
        if (c.hostBody_ && c.hostBody_ != c.ownBody_) dropFixtures(c);  // its rigidbody went away
        if (!c.ownBody_) {
            b2BodyDef d;
            d.type = b2_staticBody;
            d.position.Set(own.x, own.y);
            d.angle = own.a;
            c.ownBody_ = world_->CreateBody(&d);
        } else if (const b2Transform& xf = c.ownBody_->GetTransform();
                   xf.p.x != own.x || xf.p.y != own.y || c.ownBody_->GetAngle() != own.a) {
            // Moving the static body is enough for a shift or turn; the shape in its frame stays
            // as it was.
            c.ownBody_->SetTransform({own.x, own.y}, own.a);
        }
        host = c.ownBody_;
    }
    // A rigidbody has no body yet if its first pose or settings were not finite; the collider
    // waits for a later sync.
    if (!host) return;

    // The shape in the host body's frame: K = R(-a) * M, o = R(-a) * (t - t_host).
    float ca = std::cos(hp.a), sa = std::sin(hp.a);
    // With its own body the rotation cancels and the scale remains. For scale (2, 3) turned by 90
    // degrees, a = 0, b = 2, c = -3, d = 0 give k00 = 2, k11 = 3 and zeros elsewhere.
    float k00 = ca * m.a + sa * m.b, k10 = -sa * m.a + ca * m.b;
    float k01 = ca * m.c + sa * m.d, k11 = -sa * m.c + ca * m.d;
    float dx = m.tx - hp.x, dy = m.ty - hp.y;
    float ox = ca * dx + sa * dy, oy = -sa * dx + ca * dy;
    ColliderOutline& out = outline_;
    c.GetOutline(out);
    // Layout that buildFixtures reads back by position: trigger flag, circle flag, then centre x,
    // centre y and radius for a circle, or x, y for each point.
    signature_.clear();
    signature_.push_back(c.isTrigger ? 1.f : 0.f);
    signature_.push_back(out.circle ? 1.f : 0.f);
    if (out.circle) {
        signature_.push_back(k00 * out.center.x + k01 * out.center.y + ox);
        signature_.push_back(k10 * out.center.x + k11 * out.center.y + oy);
        signature_.push_back(out.radius * std::max(std::hypot(m.a, m.b), std::hypot(m.c, m.d)));
    } else {
        for (Vec2 p : out.points) {
            signature_.push_back(k00 * p.x + k01 * p.y + ox);
            signature_.push_back(k10 * p.x + k11 * p.y + oy);
        }
    }
    if (!finite(signature_)) {
        warnNonFinite(*go, "collider shape");
        return;
    }
    // Grows with the distance from the origin: collider and host both at x = 3000 allow 0.006, as
    // subtracting such large floats loses that much precision.
    float slack = 1e-6f * (std::fabs(m.tx) + std::fabs(m.ty) + std::fabs(hp.x) + std::fabs(hp.y));
    if (c.hostBody_ == host && sameSignature(c.signature_, signature_, slack)) return;
    dropFixtures(c);
    buildFixtures(c, host);
}

// Creates the fixtures from the signature just computed, not from the collider, so signature_ must
// still hold this collider's values. Storing host and signature even when no fixture results lets
// the next sync see that nothing changed.
void Physics2DWorld::buildFixtures(Collider2D& c, b2Body* host) {
    c.hostBody_ = host;
    c.signature_ = signature_;
    const std::vector<float>& s = signature_;
    b2FixtureDef fd;
    // The density only sets how mass spreads between shapes of different area; finishBody then
    // scales the total.
    fd.density = 1;
    fd.friction = 0.4f;
    fd.restitution = 0;
    fd.isSensor = s[0] != 0;
    fd.userData.pointer = reinterpret_cast<uintptr_t>(&c);
    if (s[1] != 0) {
        b2CircleShape circle;
        circle.m_p.Set(s[2], s[3]);
        circle.m_radius = std::max(s[4], kMinHalf);
        fd.shape = &circle;
        c.fixtures_.push_back(host->CreateFixture(&fd));
    } else if (s.size() > 2) {
        // Reached only with at least one point, so pts[0] below exists.
        std::vector<Vec2> pts;
        for (size_t i = 2; i + 1 < s.size(); i += 2) pts.push_back({s[i], s[i + 1]});
        auto pieces = ConvexPieces(pts);
        if (pieces.empty()) {
            // No area left (scaled to zero, or a line): a thin box around what remains.
            Vec2 lo = pts[0], hi = pts[0];
            for (Vec2 p : pts) {
                lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
                hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
            }
            Vec2 mid = (lo + hi) * 0.5f;
            // A flat line from (0, 0) to (4, 0) becomes a strip 4 wide and 0.01 high.
            float hx = std::max((hi.x - lo.x) * 0.5f, kMinHalf), hy = std::max((hi.y - lo.y) * 0.5f, kMinHalf);
            pieces.push_back({{mid.x - hx, mid.y - hy}, {mid.x + hx, mid.y - hy}, {mid.x + hx, mid.y + hy},
                              {mid.x - hx, mid.y + hy}});
        }
        for (auto& piece : pieces) {
            // Large enough because ConvexPieces returns at most kPieceMaxVertices vertices and the
            // thin box has 4.
            b2Vec2 v[kPieceMaxVertices];
            for (size_t i = 0; i < piece.size(); ++i) v[i].Set(piece[i].x, piece[i].y);
            b2PolygonShape poly;
            poly.Set(v, static_cast<int32>(piece.size()));
            fd.shape = &poly;
            // Box2D copies the shape, so the local polygon may go out of scope.
            c.fixtures_.push_back(host->CreateFixture(&fd));
        }
    }
    if (auto* rb = reinterpret_cast<Rigidbody2D*>(host->GetUserData().pointer)) rb->massDirty_ = true;
}

// ---- step

void Physics2DWorld::prepareStep(float dt) {
    for (Rigidbody2D* rb : bodies_) {
        b2Body* b = rb->body_;
        Vec2 f = rb->pendingForce_;
        // Taken once and cleared even if there is no body, so a force acts in one step at most.
        rb->pendingForce_ = {};
        if (!b) continue;
        if (!finite(f.x, f.y)) f = {}, warnNonFinite(*rb->gameObject(), "force");
        if ((f.x != 0 || f.y != 0) && b->GetType() == b2_dynamicBody) b->ApplyForceToCenter({f.x, f.y}, true);
        if (!rb->moveRequested_) continue;
        Vec2 t = rb->moveTarget_;
        if (!finite(t.x, t.y)) {
            rb->moveRequested_ = false;
            warnNonFinite(*rb->gameObject(), "move target");
            continue;
        }
        // A static body does not follow a velocity, and without a positive dt none can be
        // computed, so the object is placed directly and the body synced to it before the step.
        if (b->GetType() == b2_staticBody || dt <= 0) {
            rb->moveRequested_ = false;
            GameObject* go = rb->gameObject();
            go->setPosition({t.x, t.y, go->position().z});
            syncBody(*rb);
        } else {
            b2Vec2 p = b->GetPosition();
            // The speed that covers the gap in one step: from x = 1 to 1.5 with dt = 0.02 it is 25
            // units per second. Moving this way, not by a jump, lets the body meet others on its
            // path.
            b->SetLinearVelocity({(t.x - p.x) / dt, (t.y - p.y) / dt});
            b->SetAwake(true);
        }
    }
}

// Copies the step's result to the objects and records it as seen, so the next sync does not take
// it for a component's change.
void Physics2DWorld::writeBack() {
    for (Rigidbody2D* rb : bodies_) {
        b2Body* b = rb->body_;
        if (!b || !b->IsEnabled() || b->GetType() == b2_staticBody) continue;
        if (rb->moveRequested_) {
            rb->moveRequested_ = false;
            // A kinematic body is set on the exact target, which removes rounding. A dynamic one
            // stays where the solver left it, as something may have blocked it.
            if (b->GetType() == b2_kinematicBody) b->SetTransform({rb->moveTarget_.x, rb->moveTarget_.y}, b->GetAngle());
            b->SetLinearVelocity({rb->velocity.x, rb->velocity.y});  // the move does not keep its speed
        } else {
            b2Vec2 v = b->GetLinearVelocity();
            rb->velocity = rb->seenVelocity_ = {v.x, v.y};
            rb->angularVelocity = rb->seenAngularVelocity_ = b->GetAngularVelocity() * kRad2Deg;
        }
        b2Vec2 p = b->GetPosition();
        float a = b->GetAngle();
        // A body that did not move leaves its object's transform untouched.
        if (p.x == rb->bodyX_ && p.y == rb->bodyY_ && a == rb->bodyAngle_) continue;
        GameObject* go = rb->gameObject();
        go->setPosition({p.x, p.y, go->position().z});
        // Adds only the change in angle, so the object's own angle keeps its full turns and its
        // offset to the parent.
        if (a != rb->bodyAngle_) go->localEulerAngles.z += (a - rb->bodyAngle_) * kRad2Deg;
        rb->bodyX_ = p.x;
        rb->bodyY_ = p.y;
        rb->bodyAngle_ = a;
        // Reads the pose back from the matrix, because setting a world position through the
        // parents may round it. Without this the next sync could see a move that nobody made.
        Pose now = poseOf(go->worldMatrix());
        rb->poseX_ = now.x;
        rb->poseY_ = now.y;
        rb->poseA_ = now.a;
    }
}

void Physics2DWorld::Simulate(float dt) {
    SyncTransforms();
    prepareStep(dt);
    // A gravity that is not finite is skipped, and Box2D keeps the one it had.
    if (finite(gravity.x, gravity.y)) world_->SetGravity({gravity.x, gravity.y});
    world_->Step(dt, velocityIterations, positionIterations);
    writeBack();

    // Every pair found below gets this number, so a pair with an older one has ended.
    ++stamp_;
    findTriggerPairs();
    findCollisionPairs();
    // Delivered from local lists: callbacks may end pairs (and deliver those exits) meanwhile.
    std::vector<Event> exits, enters, stays;
    exits.swap(exits_);
    enters.swap(events_);
    stays.swap(stays_);
    deliver(exits);
    deliver(enters);
    deliver(stays);
    // The emptied vectors go back to the members, so their memory serves the next step.
    exits.clear();
    enters.clear();
    stays.clear();
    exits_.swap(exits);
    events_.swap(enters);
    stays_.swap(stays);
}

// Tests the fixtures of each active trigger against what their boxes overlap, then by exact shape.
// A known pair gives a stay, a new one an enter, and one not found again an exit.
void Physics2DWorld::findTriggerPairs() {
    for (Collider2D* c : colliders_) {
        if (!c->isTrigger || !ParticipatesNow(*c)) continue;
        for (b2Fixture* f : c->fixtures_) {
            found_.clear();
            world_->QueryAABB(&hooks_->query, f->GetAABB(0));
            for (b2Fixture* g : found_) {
                Collider2D* o = colliderOf(g);
                // Shapes on one object or one body do not trigger each other, so a rigidbody's own
                // parts stay silent.
                if (o == c || o->gameObject() == c->gameObject() || g->GetBody() == f->GetBody()) continue;
                if (o->isTrigger && o->physicsId_ < c->physicsId_) continue;  // tested from o's side
                uint64_t key = pairKey(c->physicsId_, o->physicsId_);
                Pair* p = triggerPairs_.Find(key);
                // A collider may consist of several fixtures; once one combination has matched in
                // this step, the others are skipped, so there is one event per pair.
                if (p && p->stamp == stamp_) continue;
                if (!b2TestOverlap(f->GetShape(), 0, g->GetShape(), 0, f->GetBody()->GetTransform(),
                                   g->GetBody()->GetTransform()))
                    continue;
                if (p) {
                    p->stamp = stamp_;
                    stays_.push_back({EventKind::TriggerStay, key, p->a, p->b});
                } else {
                    triggerPairs_.Touch(key, *c, *o, stamp_);
                    const Pair& n = triggerPairs_.pairs.back();
                    events_.push_back({EventKind::TriggerEnter, key, n.a, n.b});
                }
            }
        }
    }
    // An exit is owed only if the enter was delivered, so components do not get an exit without
    // its enter.
    triggerPairs_.Filter([&](Pair& p) { return p.stamp == stamp_; },
                         [&](Pair& p) {
                             if (p.entered) exits_.push_back({EventKind::TriggerExit, p.key, p.a, p.b});
                         });
}

// Reads the solid contacts left by the step. Unlike triggers, a lasting contact only renews its
// stamp and gives no stay event.
void Physics2DWorld::findCollisionPairs() {
    for (b2Contact* k = world_->GetContactList(); k; k = k->GetNext()) {
        // The list also holds contacts whose boxes overlap while the shapes do not touch.
        if (!k->IsTouching() || !k->IsEnabled()) continue;
        Collider2D* a = colliderOf(k->GetFixtureA());
        Collider2D* b = colliderOf(k->GetFixtureB());
        if (a->gameObject() == b->gameObject()) continue;
        uint64_t key = pairKey(a->physicsId_, b->physicsId_);
        // True only for the first contact of a new pair; further pieces of the same two colliders
        // find it there already.
        if (collisionPairs_.Touch(key, *a, *b, stamp_)) {
            const Pair& n = collisionPairs_.pairs.back();
            events_.push_back({EventKind::CollisionEnter, key, n.a, n.b});
        }
    }
    collisionPairs_.Filter([&](Pair& p) { return p.stamp == stamp_; },
                           [&](Pair& p) {
                               if (p.entered) exits_.push_back({EventKind::CollisionExit, p.key, p.a, p.b});
                           });
}

// Sends the exits at once, not at the next step. They are collected first because a callback may
// change the tables, which must not happen inside Filter.
void Physics2DWorld::endPairsOf(Collider2D& c) {
    std::vector<Event> ex;
    uint32_t id = c.physicsId_;
    triggerPairs_.Filter([&](Pair& p) { return !involves(p.key, id); },
                         [&](Pair& p) {
                             if (p.entered) ex.push_back({EventKind::TriggerExit, p.key, p.a, p.b});
                         });
    collisionPairs_.Filter([&](Pair& p) { return !involves(p.key, id); },
                           [&](Pair& p) {
                               if (p.entered) ex.push_back({EventKind::CollisionExit, p.key, p.a, p.b});
                           });
    deliver(ex);
}

// ---- callbacks

namespace {

template <class F> void sendToObject(const Ref<GameObject>& target, const Ref<Collider2D>& other, const char* hook,
                                     F&& call) {
    // Index loop and fresh checks: a callback may add, remove or destroy components and objects.
    for (size_t i = 0;; ++i) {
        GameObject* go = target.get();
        // The size is read again on each round, so a component added by a callback is reached in
        // the same pass.
        if (!go || i >= go->components().size()) return;
        Collider2D* o = other.get();
        if (!o) return;
        Component* comp = go->components()[i].get();
        if (!comp->isActiveAndEnabled()) continue;
        World::SafeCall(*comp, hook, [&] { call(*comp, *o); });
    }
}

}  // namespace

void Physics2DWorld::deliver(const std::vector<Event>& events) {
    for (const Event& e : events) deliverOne(e);
}

void Physics2DWorld::deliverOne(const Event& e) {
    // An enter or stay whose pair ended while earlier callbacks ran is void; an enter that is
    // delivered makes the pair owe its exit.
    if (e.kind == EventKind::TriggerEnter || e.kind == EventKind::TriggerStay || e.kind == EventKind::CollisionEnter) {
        // Exits skip this check, since their pairs have already left the table.
        Pair* p = (e.kind == EventKind::CollisionEnter ? collisionPairs_ : triggerPairs_).Find(e.key);
        if (!p || !e.a || !e.b) return;
        p->entered = true;
    }
    auto call = [kind = e.kind](Component& comp, Collider2D& other) {
        switch (kind) {
            case EventKind::TriggerEnter: comp.OnTriggerEnter2D(other); break;
            case EventKind::TriggerStay: comp.OnTriggerStay2D(other); break;
            case EventKind::TriggerExit: comp.OnTriggerExit2D(other); break;
            case EventKind::CollisionEnter: comp.OnCollisionEnter2D(other); break;
            case EventKind::CollisionExit: comp.OnCollisionExit2D(other); break;
        }
    };
    const char* hook = hookName(static_cast<int>(e.kind));
    // One side's object hears of the other collider first, then the object of its rigidbody, if
    // that is a different one. If either collider is gone, nothing is sent.
    auto side = [&](const Ref<Collider2D>& self, const Ref<Collider2D>& other) {
        Collider2D* s = self.get();
        if (!s || !other) return;
        // Held as references because callbacks on the collider's own object may destroy it or the
        // carrier.
        Ref<GameObject> own = s->gameObject();
        Ref<GameObject> carrier;
        if (Rigidbody2D* rb = carrierOf(*s); rb && rb->gameObject() != s->gameObject()) carrier = rb->gameObject();
        sendToObject(own, other, hook, call);
        if (carrier) sendToObject(carrier, other, hook, call);
    };
    side(e.a, e.b);
    side(e.b, e.a);
}

// ---- queries

namespace {
bool accepts(const Collider2D& c, int layerMask, bool hitTriggers) {
    return (layerBit(*c.gameObject()) & layerMask) != 0 && (hitTriggers || !c.isTrigger);
}
// A collider cut into several pieces can match more than once but is listed once.
void addOnce(std::vector<Collider2D*>& out, Collider2D* c) {
    if (std::find(out.begin(), out.end(), c) == out.end()) out.push_back(c);
}
}  // namespace

// Colliders on the same object compare as equal, so the stable sorts keep them in the order found.
bool Physics2DWorld::DrawnInFront(const Collider2D& a, const Collider2D& b) {
    float za = worldZ(a.gameObject()), zb = worldZ(b.gameObject());
    if (za != zb) return za < zb;
    return laterInHierarchy(a.gameObject(), b.gameObject());
}

void Physics2DWorld::QueryPoint(Vec2 p, int layerMask, std::vector<Collider2D*>& out) {
    out.clear();
    if (!finite(p.x, p.y)) return;  // a point off every screen (a camera of zero size) finds nothing
    SyncTransforms();
    // A box of zero size finds the fixtures whose boxes contain the point; TestPoint then checks
    // the real shape.
    b2AABB box;
    box.lowerBound.Set(p.x, p.y);
    box.upperBound.Set(p.x, p.y);
    found_.clear();
    world_->QueryAABB(&hooks_->query, box);
    for (b2Fixture* f : found_) {
        Collider2D* c = colliderOf(f);
        if (accepts(*c, layerMask, queriesHitTriggers) && f->TestPoint({p.x, p.y})) addOnce(out, c);
    }
    std::stable_sort(out.begin(), out.end(), [](Collider2D* a, Collider2D* b) { return DrawnInFront(*a, *b); });
}

void Physics2DWorld::QueryShape(const b2Shape& shape, const b2Transform& xf, int layerMask,
                                std::vector<Collider2D*>& out) {
    out.clear();
    SyncTransforms();
    b2AABB box;
    shape.ComputeAABB(&box, xf, 0);
    // A centre, size or angle that is not finite shows up in the box, so this one test covers them
    // all, and the result is empty.
    if (!finite(box.lowerBound.x, box.lowerBound.y) || !finite(box.upperBound.x, box.upperBound.y)) return;
    found_.clear();
    world_->QueryAABB(&hooks_->query, box);
    for (b2Fixture* f : found_) {
        Collider2D* c = colliderOf(f);
        if (accepts(*c, layerMask, queriesHitTriggers) &&
            b2TestOverlap(&shape, 0, f->GetShape(), 0, xf, f->GetBody()->GetTransform()))
            addOnce(out, c);
    }
    std::stable_sort(out.begin(), out.end(), [](Collider2D* a, Collider2D* b) { return DrawnInFront(*a, *b); });
}

void Physics2DWorld::QueryRay(Vec2 origin, Vec2 direction, float distance, int layerMask,
                              std::vector<RaycastHit2D>& out) {
    out.clear();
    float len = direction.length();
    // Written as a negated comparison so that a NaN distance is refused together with a negative
    // one; infinity passes.
    if (len == 0 || !(distance >= 0) || !finite(origin.x, origin.y, len)) return;
    Vec2 d = direction / len;

    // Colliders the ray starts in are hit where it starts (the point query syncs the transforms).
    std::vector<Collider2D*> inside;
    QueryPoint(origin, layerMask, inside);
    // Reported at distance 0 with a normal pointing back along the ray, as there is no entry
    // point.
    for (Collider2D* c : inside) out.push_back({c, origin, d * -1.f, 0, 0});

    // An endless ray ends just past everything there is.
    float reach = distance;
    if (!std::isfinite(reach)) {
        reach = 0;
        for (Collider2D* c : colliders_)
            for (b2Fixture* f : c->fixtures_) {
                const b2AABB& b = f->GetAABB(0);
                // The farthest corner of any fixture's box sets the length, and one unit is added:
                // a farthest corner 5 away gives a ray of 6.
                for (float x : {b.lowerBound.x, b.upperBound.x})
                    for (float y : {b.lowerBound.y, b.upperBound.y}) reach = std::max(reach, Distance(origin, {x, y}));
            }
        reach += 1;
    }
    // Box2D does not take a ray of no length; with distance 0 only the colliders around the origin
    // count.
    if (reach > 0) {
        hooks_->ray.hits.clear();
        world_->RayCast(&hooks_->ray, {origin.x, origin.y}, {origin.x + d.x * reach, origin.y + d.y * reach});
        for (auto& h : hooks_->ray.hits) {
            Collider2D* c = colliderOf(h.fixture);
            if (!accepts(*c, layerMask, queriesHitTriggers)) continue;
            // Box2D's fraction refers to reach: 0.25 on a ray of 8 is a distance of 2.
            out.push_back({c, {h.point.x, h.point.y}, {h.normal.x, h.normal.y}, h.fraction * reach, 0});
        }
    }
    std::stable_sort(out.begin(), out.end(), [](const RaycastHit2D& a, const RaycastHit2D& b) {
        if (a.distance != b.distance) return a.distance < b.distance;
        return DrawnInFront(*a.collider, *b.collider);
    });
    // One hit per collider, the nearest (a collider may be several Box2D pieces).
    std::vector<RaycastHit2D> unique;
    for (auto& h : out)
        if (std::none_of(unique.begin(), unique.end(), [&](auto& u) { return u.collider == h.collider; })) {
            // Relative to the distance the caller gave, which is why it stays 0 for an endless
            // ray. As the list is sorted, the first entry of each collider is its nearest.
            h.fraction = std::isfinite(distance) && distance > 0 ? h.distance / distance : 0;
            unique.push_back(h);
        }
    out.swap(unique);
}

// ---- pointer

void Physics2DWorld::handlePointer() {
    bool down = Input::GetMouseButtonDown(0), up = Input::GetMouseButtonUp(0), held = Input::GetMouseButton(0);
    // Without a press on an object there is nothing to drag, so idle frames skip the query.
    if (!down && !up && !(held && pressed_)) return;
    // The object under the pointer as the main camera sees it; null without a camera or with the
    // pointer outside its rectangle.
    auto under = [&]() -> GameObject* {
        Camera* cam = Camera::main();
        Vec2 s = Input::mousePosition();
        if (!cam || !cam->pixelRect().contains(s)) return nullptr;
        RaycastHit2D hit = Physics2D::GetRayIntersection(*cam, s);
        return hit ? hit.collider->gameObject() : nullptr;
    };
    // Looks the object up again before each call, since a hook may destroy it or change its
    // components.
    auto send = [](GameObject* target, const char* hook, void (Component::*fn)()) {
        Ref<GameObject> t = target;
        for (size_t i = 0;; ++i) {
            GameObject* go = t.get();
            if (!go || i >= go->components().size()) return;
            Component* comp = go->components()[i].get();
            if (comp->isActiveAndEnabled()) World::SafeCall(*comp, hook, [&] { (comp->*fn)(); });
        }
    };
    if (down) {
        // Remembered until the release, so drag and up go to the object pressed, wherever the
        // pointer is by then.
        pressed_ = under();
        if (GameObject* g = pressed_.get()) send(g, "OnMouseDown", &Component::OnMouseDown);
    } else if (up) {
        Ref<GameObject> was = pressed_;
        // Cleared before the hooks run, so they already find the press over.
        pressed_ = nullptr;
        if (!was) return;
        // Counts as a click only if the release is over the same object. OnMouseUp follows either
        // way, provided the object still exists.
        if (under() == was.get()) send(was.get(), "OnMouseUpAsButton", &Component::OnMouseUpAsButton);
        if (GameObject* g = was.get()) send(g, "OnMouseUp", &Component::OnMouseUp);
    } else if (GameObject* g = pressed_.get()) {
        send(g, "OnMouseDrag", &Component::OnMouseDrag);
    }
}

TT_ENGINE_MODULE("physics2d", Physics2DWorld);

}  // namespace tt
