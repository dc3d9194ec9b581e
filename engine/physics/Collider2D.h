#pragma once
// 2D colliders: box, circle and polygon shapes on objects (UI objects too). A collider follows
// its object's world transform — position, rotation and lossy scale — and takes part in
// triggers, collisions, queries and pointer presses while it is enabled on an active object.
// The physics module (Physics2DWorld) keeps the Box2D side of it.
//
// A shape squeezed below Box2D's smallest size (an object tweened to scale 0, a flat outline)
// keeps a dot or a thin strip of about 0.01 units where it is, so it still ends its contacts
// by separating, not by vanishing.
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/reflect/ReflectFwd.h"

class b2Body;
class b2Fixture;

namespace tt {

class Rigidbody2D;

// An axis-aligned box in world space.
struct Bounds2D {
    Vec2 min, max;
    Vec2 center() const { return (min + max) * 0.5f; }
    Vec2 size() const { return max - min; }
    Vec2 extents() const { return (max - min) * 0.5f; }
    bool Contains(Vec2 p) const { return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y; }
};

// A collider's shape in its object's own space: offset applied, transform not yet.
struct ColliderOutline {
    bool circle = false;
    Vec2 center;               // circles
    float radius = 0;          // circles, before scaling
    std::vector<Vec2> points;  // every other shape: a closed outline, either winding
};

class Collider2D : public Component {
public:
    Collider2D();
    ~Collider2D() override;

    bool isTrigger = false;
    Vec2 offset;  // in the object's space

    // World box around the shape at the object's current transform (also while disabled, so
    // that the scenario runner can aim at it).
    Bounds2D bounds() const;
    // Whether the world point lies in the shape; false while the collider takes part in nothing.
    bool OverlapPoint(Vec2 world) const;
    // The enabled rigidbody on this object or the nearest parent that has one.
    Rigidbody2D* attachedRigidbody() const;

    virtual void GetOutline(ColliderOutline& out) const = 0;

    void OnEnable() override;
    void OnDisable() override;

    static void Reflect(Reflector<Collider2D>& r);

private:
    friend class Physics2DWorld;
    uint32_t physicsId_;             // names the collider in contact pairs; never reused
    int registryIndex_ = -1;         // place in the physics module's list while enabled
    b2Body* ownBody_ = nullptr;      // static body used when no rigidbody carries the collider
    b2Body* hostBody_ = nullptr;     // the body holding the fixtures (own or a rigidbody's)
    std::vector<b2Fixture*> fixtures_;
    std::vector<float> signature_;   // the shape as last built, in the host body's frame
};

class BoxCollider2D : public Collider2D {
public:
    Vec2 size{1, 1};
    void GetOutline(ColliderOutline& out) const override;
    static void Reflect(Reflector<BoxCollider2D>& r);
};

class CircleCollider2D : public Collider2D {
public:
    float radius = 0.5f;  // scaled by the larger of the object's x and y scale
    void GetOutline(ColliderOutline& out) const override;
    static void Reflect(Reflector<CircleCollider2D>& r);
};

class PolygonCollider2D : public Collider2D {
public:
    std::vector<Vec2> points;  // outline in the object's space; concave outlines are fine; empty: no shape
    void GetOutline(ColliderOutline& out) const override;
    static void Reflect(Reflector<PolygonCollider2D>& r);
};

}  // namespace tt
