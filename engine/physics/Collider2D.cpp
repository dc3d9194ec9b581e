/*
 * Computes each collider's outline in its object's space and lists the collider with the running
 * physics world, if there is one, while it is enabled. Box, circle and polygon differ in
 * GetOutline: bounds carries that outline through the world matrix, and Physics2DWorld builds the
 * Box2D fixtures from the same outline. OverlapPoint asks those fixtures, so it first has the
 * world bring this one collider up to date.
 */
#include "engine/physics/Collider2D.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/physics/Physics2DWorld.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/reflect/Reflect.h"

namespace tt {
namespace {
// Pair keys need an id per collider that a later collider never takes over.
uint32_t nextPhysicsId() {
    // The first collider gets id 1, and nothing sets the counter back, so a pair key left from a
    // removed collider cannot name a newer one.
    static uint32_t next = 0;
    return ++next;
}
}  // namespace

Collider2D::Collider2D() : physicsId_(nextPhysicsId()) {}

Collider2D::~Collider2D() {
    // Normally OnDisable has unregistered it already; this covers a world torn down oddly.
    if (registryIndex_ >= 0)
        if (auto* w = Physics2DWorld::current()) w->Remove(*this);
}

void Collider2D::OnEnable() {
    if (auto* w = Physics2DWorld::current()) w->Add(*this);
}

void Collider2D::OnDisable() {
    if (auto* w = Physics2DWorld::current()) w->Remove(*this);
}

Bounds2D Collider2D::bounds() const {
    ColliderOutline o;
    GetOutline(o);
    Affine m = gameObject()->worldMatrix();
    if (o.circle) {
        Vec2 c = m.apply(o.center);
        // The columns of the matrix are the object's scaled axes; the longer one scales the
        // circle, so radius 0.5 under scale (2, 3) gives 1.5.
        float r = std::fabs(o.radius) * std::max(std::hypot(m.a, m.b), std::hypot(m.c, m.d));
        return {{c.x - r, c.y - r}, {c.x + r, c.y + r}};
    }
    if (o.points.empty()) {
        Vec2 c = m.apply(offset);
        return {c, c};
    }
    Vec2 first = m.apply(o.points[0]);
    // Starts from a real corner, not from zero, so the box does not stretch to the world origin.
    Bounds2D b{first, first};
    for (Vec2 p : o.points) {
        Vec2 w = m.apply(p);
        b.min = {std::min(b.min.x, w.x), std::min(b.min.y, w.y)};
        b.max = {std::max(b.max.x, w.x), std::max(b.max.y, w.y)};
    }
    return b;
}

bool Collider2D::OverlapPoint(Vec2 world) const {
    auto* w = Physics2DWorld::current();
    if (!w || registryIndex_ < 0) return false;
    // The cast is needed because syncing may rebuild the fixtures, which the const query would
    // otherwise read as of the last sync.
    w->SyncCollider(const_cast<Collider2D&>(*this));
    if (!w->ParticipatesNow(*this)) return false;
    for (b2Fixture* f : fixtures_)
        if (f->TestPoint({world.x, world.y})) return true;
    return false;
}

Rigidbody2D* Collider2D::attachedRigidbody() const {
    for (GameObject* g = gameObject(); g; g = g->parent())
        for (auto* rb : g->GetComponents<Rigidbody2D>())
            if (rb->isActiveAndEnabled()) return rb;
    return nullptr;
}

void Collider2D::Reflect(Reflector<Collider2D>& r) {
    r.field("isTrigger", &Collider2D::isTrigger).field("offset", &Collider2D::offset);
}

void BoxCollider2D::GetOutline(ColliderOutline& out) const {
    // A negative size gives the same box as a positive one, and the corners stay
    // counter-clockwise.
    float hx = std::fabs(size.x) * 0.5f, hy = std::fabs(size.y) * 0.5f;
    out.circle = false;
    out.points.assign({{offset.x - hx, offset.y - hy},
                       {offset.x + hx, offset.y - hy},
                       {offset.x + hx, offset.y + hy},
                       {offset.x - hx, offset.y + hy}});
}

void BoxCollider2D::Reflect(Reflector<BoxCollider2D>& r) { r.base<Collider2D>().field("size", &BoxCollider2D::size); }

void CircleCollider2D::GetOutline(ColliderOutline& out) const {
    out.circle = true;
    out.center = offset;
    out.radius = std::fabs(radius);
    // The caller may reuse one outline for many colliders, so points of an earlier shape must go.
    out.points.clear();
}

void CircleCollider2D::Reflect(Reflector<CircleCollider2D>& r) {
    r.base<Collider2D>().field("radius", &CircleCollider2D::radius);
}

void PolygonCollider2D::GetOutline(ColliderOutline& out) const {
    out.circle = false;
    out.points.resize(points.size());
    for (size_t i = 0; i < points.size(); ++i) out.points[i] = points[i] + offset;
}

void PolygonCollider2D::Reflect(Reflector<PolygonCollider2D>& r) {
    r.base<Collider2D>().field("points", &PolygonCollider2D::points);
}

TT_COMPONENT(Collider2D);
TT_COMPONENT(BoxCollider2D);
TT_COMPONENT(CircleCollider2D);
TT_COMPONENT(PolygonCollider2D);

}  // namespace tt
