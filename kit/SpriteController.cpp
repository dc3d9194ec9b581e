/*
 * Runs two separate motions of one object. For the wobble, RotateObj records the centre and arms a
 * flag, and Update then places the object on a circle frame by frame until its frame count runs
 * out. The hop and bob is a sequence started by moveObjects, which asks for the rest height anew
 * before each tween.
 */
#include "kit/SpriteController.h"

#include <cmath>

#include "engine/core/Time.h"
#include "engine/reflect/Reflect.h"
#include "engine/tween/Tween.h"
#include "kit/AnimationController.h"

namespace tt {

// Clears the armed flag too, so a RotateObj call made before Start has no effect.
void SpriteController::Start() {
    isRoationDone = false;
    isReadyToRotate = false;
}

void SpriteController::RotateObj() {
    aRotationCount = 0;
    Vec3 p = gameObject()->position();
    _centre = {p.x, p.y};
    isRoationDone = false;
    isReadyToRotate = true;
}

void SpriteController::Update() {
    if (!isReadyToRotate || isRoationDone) return;
    ++aRotationCount;
    _angle += RotateSpeed * Time::deltaTime;
    // Counted in frames, not seconds: at 60 frames a second, 49 frames last about 0.8 s and turn
    // 10 * 0.82 = 8.2 radians, roughly 1.3 circles. Frame 50 only ends the wobble, so the object
    // stays at its last point on the circle.
    if (aRotationCount <= kWobbleFrames)
        gameObject()->setPosition({_centre.x + Radius * std::cos(_angle), _centre.y + Radius * std::sin(_angle), 0});
    else
        isRoationDone = true;
}

void SpriteController::moveObjects() { StartSequence(HopAndBob()); }

// Local height, 0 for an object without an AnimationController.
float SpriteController::RestHeight() const {
    auto* frames = gameObject()->GetComponent<AnimationController>();
    return frames ? frames->ObjPositions.y : 0;
}

Sequence SpriteController::HopAndBob() {
    GameObject* go = gameObject();
    co_await Wait(0.2f);
    Tweens::LocalMoveY(go, RestHeight() + 0.7f, 0.25f);
    // The tween only gets started above; this wait of the same length lets the rise finish before
    // the fall begins.
    co_await Wait(0.25f);
    Tweens::LocalMoveY(go, RestHeight(), 0.25f);
    co_await Wait(0.25f);
    // Never returns; one round takes 0.6 s.
    for (;;) {
        co_await Wait(0.2f);
        Tweens::LocalMoveY(go, RestHeight() + 0.3f, 0.25f);
        co_await Wait(0.2f);
        Tweens::LocalMoveY(go, RestHeight(), 0.25f);
        co_await Wait(0.2f);
    }
}

void SpriteController::Reflect(Reflector<SpriteController>& r) {
    r.field("RotateSpeed", &SpriteController::RotateSpeed)
        .field("Radius", &SpriteController::Radius)
        .field("_centre", &SpriteController::_centre)
        .field("_angle", &SpriteController::_angle)
        .field("aRotationCount", &SpriteController::aRotationCount)
        .field("isReadyToRotate", &SpriteController::isReadyToRotate)
        .field("isRoationDone", &SpriteController::isRoationDone)
        .field("collisonCount", &SpriteController::collisonCount)
        .field("MoveCount", &SpriteController::MoveCount)
        .field("isMoveUp", &SpriteController::isMoveUp)
        .field("movingSpeed", &SpriteController::movingSpeed)
        .op("RotateObj", &SpriteController::RotateObj)
        .op("moveObjects", &SpriteController::moveObjects);
}

TT_COMPONENT(SpriteController);

}  // namespace tt
