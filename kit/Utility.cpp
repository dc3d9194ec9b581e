/*
 * Answers touch questions through static functions that leave their last results in static fields.
 * The click tests go through clicked, which checks the touch and then asks ColliderAtScreenPoint
 * what lies under it. That search converts the screen point into the space of each overlay canvas
 * in turn, and into main camera space last. The Op forms registered at the end make the queries
 * callable by name.
 */
#include "kit/Utility.h"

#include "engine/physics/Collider2D.h"
#include "engine/reflect/Reflect.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UI.h"

TT_ENUM_NAMES(tt::TouchPhase, "Began", "Moved", "Stationary", "Ended", "Canceled");

namespace tt {

namespace {

// The overlay canvas a collider is drawn by, or null for colliders in camera world space.
const Canvas* overlayRootOf(const Collider2D& c) {
    // The nearest canvas may be nested, so its root decides. A collider under a root that is not
    // an overlay counts as a world collider.
    const Canvas* canvas = c.gameObject()->GetComponentInParent<Canvas>();
    if (!canvas) return nullptr;
    const Canvas* root = canvas->rootCanvas();
    return root && root->isOverlay() ? root : nullptr;
}

}  // namespace

Collider2D* Utility::ColliderAtScreenPoint(Vec2 screen, int layerMask) {
    auto roots = UI::RootCanvases();  // back to front
    // Walked in reverse, so the canvas drawn on top answers first.
    for (auto it = roots.rbegin(); it != roots.rend(); ++it) {
        const Canvas* root = *it;
        if (!root->isOverlay()) continue;
        Vec2 p = root->worldToScreen().inverse().apply(screen);
        // The physics query knows nothing of spaces: a point at pixel (3, 2) also matches a world
        // collider around unit (3, 2). Comparing roots drops such chance matches.
        for (Collider2D* c : Physics2D::OverlapPointAll(p, layerMask))
            if (overlayRootOf(*c) == root) return c;
    }
    Camera* cam = Camera::main();
    // Without a main camera, colliders under overlay canvases can still be found, but world
    // colliders can't.
    if (!cam) return nullptr;
    Vec3 world = cam->ScreenToWorldPoint({screen.x, screen.y, 0});
    // The reverse filter: skips overlay colliders whose pixel coordinates happen to cover this
    // world point.
    for (Collider2D* c : Physics2D::OverlapPointAll({world.x, world.y}, layerMask))
        if (!overlayRootOf(*c)) return c;
    return nullptr;
}

Vec3 Utility::touchPosition() {
    Touch t = Input::GetTouch(0);
    return {t.position.x, t.position.y, 0};
}

bool Utility::clicked(const Collider2D* collider2D, int layerMask) {
    // Reset first, so each early return leaves `status` false as well.
    status = false;
    if (Input::touchCount() != 1) return false;
    // Only the frame the finger lands counts; a finger held still does not repeat the answer.
    if (Input::GetTouch(0).phase != TouchPhase::Began) return false;
    Collider2D* hit = ColliderAtScreenPoint(Input::GetTouch(0).position, layerMask);
    // The null test matters: a null `collider2D` over an empty spot would otherwise compare equal
    // and count as a click.
    status = hit && hit == collider2D;
    return status;
}

bool Utility::isClicked_2D(const Collider2D* collider2D) { return clicked(collider2D, Physics2D::DefaultRaycastLayers); }

// `layer` is passed on as the layer mask, so callers give a mask and not a layer index.
bool Utility::isClicked_2Dlayer(const Collider2D* collider2D, int layer) { return clicked(collider2D, layer); }

bool Utility::isTouched() { return Input::touchCount() == 1; }

Vec2 Utility::getPositionVector2() {
    // Checked before touch 0 is read; with no single touch or no main camera the last stored
    // position is returned unchanged.
    if (Input::touchCount() != 1) return vector2D_getPositonVector2;
    Camera* cam = Camera::main();
    if (!cam) return vector2D_getPositonVector2;
    Vec2 s = Input::GetTouch(0).position;
    Vec3 w = cam->ScreenToWorldPoint({s.x, s.y, 0});
    vector2D_getPositonVector2 = {w.x, w.y};
    return vector2D_getPositonVector2;
}

Vec2 Utility::getDeltaPositionVector2() { return vector2D_getDeltaPositonVector2; }

TouchPhase Utility::getTouched_Phase2D(int touchedIndex) {
    touchPhase = Input::GetTouch(touchedIndex).phase;
    return touchPhase;
}

Collider2D* Utility::getCollider2DFromOverlapArea(const Collider2D* pCollider2D, int layerToDetect) {
    if (!pCollider2D) return nullptr;
    Vec3 pos = pCollider2D->gameObject()->position();
    // The box is centred on the object's position, not on the collider's bounds, so a collider
    // with an offset is tested around its object. At (2, 1) with extents (0.5, 0.5) it spans (1.5,
    // 0.5) to (2.5, 1.5). `pCollider2D` itself is not filtered out of the result.
    Vec2 centre{pos.x, pos.y};
    Vec2 ext = pCollider2D->bounds().extents();
    return Physics2D::OverlapArea(centre - ext, centre + ext, layerToDetect);
}

bool Utility::isClicked_2DOp(GameObject* go) {
    // A null object becomes a null collider, which clicked answers with false.
    return isClicked_2D(go ? go->GetComponent<Collider2D>() : nullptr);
}

void Utility::Reflect(Reflector<Utility>& r) {
    r.op("touchPosition", &Utility::touchPositionOp)
        .op("isClicked_2D", &Utility::isClicked_2DOp)
        .op("isTouched", &Utility::isTouchedOp)
        .op("getPositionVector2", &Utility::getPositionVector2Op)
        .op("getDeltaPositionVector2", &Utility::getDeltaPositionVector2Op)
        .op("getTouched_Phase2D", &Utility::getTouched_Phase2DOp)
        .op("SoundPollInitCall", &Utility::SoundPollInitCallOp)
        .staticField("status", &Utility::status)
        .staticField("touchPhase", &Utility::touchPhase)
        .staticField("vector2D_getPositonVector2", &Utility::vector2D_getPositonVector2)
        .staticField("vector2D_getDeltaPositonVector2", &Utility::vector2D_getDeltaPositonVector2);
}

TT_COMPONENT(Utility);

}  // namespace tt
