#pragma once
// Physics queries: colliders at a point, in a rectangle, box or circle, along a ray, and under
// a screen point seen through a camera. Every query first brings the colliders up to their
// objects' current transforms, so a collider moved or enabled this frame is found where it is.
//
// Where several colliders answer a single-answer query, the one whose object has the lowest
// world z wins; among equal z, the one later in hierarchy order (depth first, the active scene
// before persistent objects) wins, i.e. the one drawn on top. The "All" forms list the colliders
// in that order (rays: by distance first).
//
// Layer masks test 1 << object.layer. The default leaves out layer 2 ("Ignore Raycast").
#include <limits>
#include <vector>

#include "engine/core/Math.h"

namespace tt {

class Camera;
class Collider2D;

struct RaycastHit2D {
    Collider2D* collider = nullptr;
    Vec2 point;
    Vec2 normal;
    float distance = 0;  // along the ray; for camera rays, the depth from the camera
    float fraction = 0;  // distance / the ray's length
    explicit operator bool() const { return collider != nullptr; }
};

class Physics2D {
public:
    static constexpr int IgnoreRaycastLayer = 1 << 2;
    static constexpr int DefaultRaycastLayers = ~IgnoreRaycastLayer;
    static constexpr int AllLayers = ~0;
    static constexpr float Infinity = std::numeric_limits<float>::infinity();

    // Settings of the running world (reset with it).
    static Vec2 gravity();
    static void setGravity(Vec2 g);
    static bool queriesHitTriggers();  // default true
    static void setQueriesHitTriggers(bool hit);

    static Collider2D* OverlapPoint(Vec2 point, int layerMask = DefaultRaycastLayers);
    static std::vector<Collider2D*> OverlapPointAll(Vec2 point, int layerMask = DefaultRaycastLayers);
    // The rectangle between two corners.
    static Collider2D* OverlapArea(Vec2 pointA, Vec2 pointB, int layerMask = DefaultRaycastLayers);
    static std::vector<Collider2D*> OverlapAreaAll(Vec2 pointA, Vec2 pointB, int layerMask = DefaultRaycastLayers);
    static Collider2D* OverlapBox(Vec2 center, Vec2 size, float angleDegrees, int layerMask = DefaultRaycastLayers);
    static std::vector<Collider2D*> OverlapBoxAll(Vec2 center, Vec2 size, float angleDegrees,
                                                  int layerMask = DefaultRaycastLayers);
    static Collider2D* OverlapCircle(Vec2 center, float radius, int layerMask = DefaultRaycastLayers);
    static std::vector<Collider2D*> OverlapCircleAll(Vec2 center, float radius, int layerMask = DefaultRaycastLayers);

    // A ray that starts inside a collider hits it at distance 0.
    static RaycastHit2D Raycast(Vec2 origin, Vec2 direction, float distance = Infinity,
                                int layerMask = DefaultRaycastLayers);
    static std::vector<RaycastHit2D> RaycastAll(Vec2 origin, Vec2 direction, float distance = Infinity,
                                                int layerMask = DefaultRaycastLayers);

    // The first collider along the ray from an orthographic camera (looking down +z) through a
    // screen point: of the colliders containing the point and not behind the camera, the one
    // nearest the camera (lowest z).
    static RaycastHit2D GetRayIntersection(const Camera& camera, Vec2 screenPoint,
                                           int layerMask = DefaultRaycastLayers);
    static std::vector<RaycastHit2D> GetRayIntersectionAll(const Camera& camera, Vec2 screenPoint,
                                                           int layerMask = DefaultRaycastLayers);

    // Brings every collider and body up to its object's transform now.
    static void SyncTransforms();
};

}  // namespace tt
