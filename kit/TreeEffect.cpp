/*
 * Starts one endless linear yoyo tween about z between two mirrored angles; after Start the tween
 * alone keeps the sway going.
 */
#include "kit/TreeEffect.h"

#include "engine/core/Random.h"
#include "engine/reflect/Reflect.h"
#include "engine/tween/Tween.h"

namespace tt {

void TreeEffect::Start() {
    rotationAngle = Random::Range(1, 3) == 2 ? 3.f : -3.f;
    GameObject* go = gameObject();
    // Set before the tween is made, so the swing is symmetric, for example from 3 to -3 and back.
    go->localEulerAngles.z = rotationAngle;
    Vec3 to = go->localEulerAngles;
    to.z = -rotationAngle;
    Tweens::LocalRotate(go, to, TweenTime, RotateMode::FastBeyond360).SetEase(Ease::Linear).SetLoops(-1, LoopType::Yoyo);
}

void TreeEffect::Reflect(Reflector<TreeEffect>& r) {
    r.field("TweenTime", &TreeEffect::TweenTime).field("rotationAngle", &TreeEffect::rotationAngle);
}

TT_COMPONENT(TreeEffect);

}  // namespace tt
