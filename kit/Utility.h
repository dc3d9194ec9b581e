#pragma once
// Process-wide touch queries: did one finger just land on this 2D collider, and in which phase is
// touch n. Nothing here keeps per-object state; the class is registered only so that its
// process-wide fields can be read and written by name.
//
// Where a collider lives: colliders under an overlay canvas sit in screen pixels (that is the
// world space of such a canvas), every other collider in the main camera's world units. A point
// query tests each collider in its own space, overlay canvases first (they are drawn on top),
// the topmost canvas first; within one space the collider with the lowest z wins.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/input/Input.h"
#include "engine/physics/Physics2D.h"
#include "engine/reflect/ReflectFwd.h"

namespace tt {

class Collider2D;

class Utility : public Component {
public:
    static inline bool status = false;               // answer of the last isClicked_2D(layer)
    static inline TouchPhase touchPhase = TouchPhase::Began;  // answer of the last getTouched_Phase2D
    static inline Vec2 vector2D_getPositonVector2{};       // last world position of a single touch
    static inline Vec2 vector2D_getDeltaPositonVector2{};  // stays (0, 0)

    // Screen position of touch 0 as (x, y, 0); call only while a touch is down.
    static Vec3 touchPosition();
    // Exactly one touch, just landed, and the collider under it is `collider2D`.
    static bool isClicked_2D(const Collider2D* collider2D);
    static bool isClicked_2Dlayer(const Collider2D* collider2D, int layer);
    // Exactly one touch is down.
    static bool isTouched();
    // World position of the single touch (kept when there is none or more than one).
    static Vec2 getPositionVector2();
    static Vec2 getDeltaPositionVector2();
    // Phase of the touch at that index; call only for an index below the touch count.
    static TouchPhase getTouched_Phase2D(int touchedIndex);
    // One collider on `layerToDetect` overlapping the box around `pCollider2D`'s object
    // (its position ± the collider's extents); nullptr when none.
    static Collider2D* getCollider2DFromOverlapArea(const Collider2D* pCollider2D, int layerToDetect);
    static void SoundPollInitCall() {}

    // The collider under a screen point (pixels from the bottom-left), see the top of this file.
    static Collider2D* ColliderAtScreenPoint(Vec2 screen, int layerMask = Physics2D::DefaultRaycastLayers);

    static void Reflect(Reflector<Utility>& r);

private:
    static bool clicked(const Collider2D* collider2D, int layerMask);
    // By-name forms for scenario scripts (an object stands for its first 2D collider).
    bool isClicked_2DOp(GameObject* go);
    void touchPositionOp() { touchPosition(); }
    void isTouchedOp() { isTouched(); }
    void getPositionVector2Op() { getPositionVector2(); }
    void getDeltaPositionVector2Op() { getDeltaPositionVector2(); }
    void getTouched_Phase2DOp(int i) { if (i >= 0 && i < Input::touchCount()) getTouched_Phase2D(i); }
    void SoundPollInitCallOp() {}
};

}  // namespace tt
