/*
 * Forwards physics queries and settings to the running Physics2DWorld. Without a world, getters
 * return the defaults, setters do nothing and queries find nothing. Each single-answer query runs
 * its "All" form and takes the front of the list, so the order that the world gives the results
 * decides the winner. Area and box queries share one path, and both box and circle end in
 * shapeQuery.
 */
#include "engine/physics/Physics2D.h"

#include <box2d/box2d.h>

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Physics2DWorld.h"
#include "engine/render/Camera.h"

namespace tt {
namespace {

// The shape is given around its own origin; the transform places and turns it. Box2D wants
// radians, hence the conversion from degrees.
std::vector<Collider2D*> shapeQuery(const b2Shape& shape, Vec2 center, float angleDegrees, int layerMask) {
    std::vector<Collider2D*> out;
    if (auto* w = Physics2DWorld::current()) {
        b2Transform xf({center.x, center.y}, b2Rot(angleDegrees * kDeg2Rad));
        w->QueryShape(shape, xf, layerMask, out);
    }
    return out;
}

Collider2D* first(const std::vector<Collider2D*>& v) { return v.empty() ? nullptr : v.front(); }

}  // namespace

Vec2 Physics2D::gravity() {
    auto* w = Physics2DWorld::current();
    // The fallback has to match the value the world returns to in OnReset.
    return w ? w->gravity : Vec2{0, -9.81f};
}

void Physics2D::setGravity(Vec2 g) {
    if (auto* w = Physics2DWorld::current()) w->gravity = g;
}

bool Physics2D::queriesHitTriggers() {
    auto* w = Physics2DWorld::current();
    return w ? w->queriesHitTriggers : true;
}

void Physics2D::setQueriesHitTriggers(bool hit) {
    if (auto* w = Physics2DWorld::current()) w->queriesHitTriggers = hit;
}

Collider2D* Physics2D::OverlapPoint(Vec2 point, int layerMask) { return first(OverlapPointAll(point, layerMask)); }

std::vector<Collider2D*> Physics2D::OverlapPointAll(Vec2 point, int layerMask) {
    std::vector<Collider2D*> out;
    if (auto* w = Physics2DWorld::current()) w->QueryPoint(point, layerMask, out);
    return out;
}

Collider2D* Physics2D::OverlapArea(Vec2 a, Vec2 b, int layerMask) { return first(OverlapAreaAll(a, b, layerMask)); }

std::vector<Collider2D*> Physics2D::OverlapAreaAll(Vec2 a, Vec2 b, int layerMask) {
    Vec2 center = (a + b) * 0.5f;
    // The corners may come in any order: (3, 1) and (1, 4) give centre (2, 2.5) and size (2, 3).
    Vec2 size{std::fabs(b.x - a.x), std::fabs(b.y - a.y)};
    return OverlapBoxAll(center, size, 0, layerMask);
}

Collider2D* Physics2D::OverlapBox(Vec2 center, Vec2 size, float angle, int layerMask) {
    return first(OverlapBoxAll(center, size, angle, layerMask));
}

std::vector<Collider2D*> Physics2D::OverlapBoxAll(Vec2 center, Vec2 size, float angle, int layerMask) {
    b2PolygonShape box;
    // A flat rectangle still finds what crosses it; Box2D just needs some width.
    box.SetAsBox(std::max(std::fabs(size.x) * 0.5f, 1e-4f), std::max(std::fabs(size.y) * 0.5f, 1e-4f));
    box.m_radius = 0;  // exact edges: no collision skin on the query shape
    return shapeQuery(box, center, angle, layerMask);
}

Collider2D* Physics2D::OverlapCircle(Vec2 center, float radius, int layerMask) {
    return first(OverlapCircleAll(center, radius, layerMask));
}

std::vector<Collider2D*> Physics2D::OverlapCircleAll(Vec2 center, float radius, int layerMask) {
    b2CircleShape circle;
    // The circle's local centre stays at zero, so only the transform built in shapeQuery positions
    // it.
    circle.m_radius = std::fabs(radius);
    return shapeQuery(circle, center, 0, layerMask);
}

RaycastHit2D Physics2D::Raycast(Vec2 origin, Vec2 direction, float distance, int layerMask) {
    auto all = RaycastAll(origin, direction, distance, layerMask);
    // A default hit has no collider and tests as false, which is how a caller sees a miss.
    return all.empty() ? RaycastHit2D{} : all.front();
}

std::vector<RaycastHit2D> Physics2D::RaycastAll(Vec2 origin, Vec2 direction, float distance, int layerMask) {
    std::vector<RaycastHit2D> out;
    if (auto* w = Physics2DWorld::current()) w->QueryRay(origin, direction, distance, layerMask, out);
    return out;
}

RaycastHit2D Physics2D::GetRayIntersection(const Camera& camera, Vec2 screenPoint, int layerMask) {
    auto all = GetRayIntersectionAll(camera, screenPoint, layerMask);
    return all.empty() ? RaycastHit2D{} : all.front();
}

// Reduces the ray to a point query in world space, then drops what lies behind the camera. The
// order from QueryPoint is kept, so the hit with the lowest z stays in front.
std::vector<RaycastHit2D> Physics2D::GetRayIntersectionAll(const Camera& camera, Vec2 screenPoint, int layerMask) {
    std::vector<RaycastHit2D> out;
    auto* w = Physics2DWorld::current();
    if (!w) return out;
    // Looking down +z with an orthographic camera the ray is the line through the point: what
    // contains it, nearest the camera first.
    Vec3 p = camera.ScreenToWorldPoint({screenPoint.x, screenPoint.y, 0});
    float camZ = camera.gameObject()->position().z;
    std::vector<Collider2D*> under;
    w->QueryPoint(p.xy(), layerMask, under);
    for (Collider2D* c : under) {
        float z = c->gameObject()->position().z;
        // An object exactly at the camera's z is still kept, with distance 0.
        if (z < camZ) continue;  // behind the camera
        // The distance is depth, not length in the plane: a camera at z -10 and an object at z 2
        // give 12. Normal and fraction have no meaning here and stay zero.
        out.push_back({c, p.xy(), {0, 0}, z - camZ, 0});
    }
    return out;
}

void Physics2D::SyncTransforms() {
    if (auto* w = Physics2DWorld::current()) w->SyncTransforms();
}

}  // namespace tt
