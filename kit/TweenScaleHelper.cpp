/*
 * OnEnable builds a fresh scale tween at each activation and keeps its handle; OnDisable uses that
 * handle to stop the tween and then leaves the object small for the next showing.
 */
#include "kit/TweenScaleHelper.h"

#include "engine/reflect/Reflect.h"
#include "engine/tween/Tween.h"

namespace tt {

void TweenScaleHelper::OnEnable() {
    GameObject* go = gameObject();
    // Only x and y come from EndPoint; z keeps its present scale.
    Tween& t = Tweens::Scale(go, Vec3{EndPoint.x, EndPoint.y, go->localScale.z}, time);
    t.SetEase(EaseType).SetDelay(delay);
    if (toTransform == Direction::ScaleFrom) t.From();
    ApplyHelperLoop(t, loopType);
    tween_ = t.handle();
}

void TweenScaleHelper::OnDisable() {
    // Killed first, so a looping or unfinished tween can't write over the small scale set next.
    tween_.Kill();
    gameObject()->localScale = {0.1f, 0.1f, 1};
}

void TweenScaleHelper::Reflect(Reflector<TweenScaleHelper>& r) {
    r.field("toTransform", &TweenScaleHelper::toTransform)
        .field("EndPoint", &TweenScaleHelper::EndPoint)
        .field("time", &TweenScaleHelper::time)
        .field("delay", &TweenScaleHelper::delay)
        .field("EaseType", &TweenScaleHelper::EaseType)
        .field("loopType", &TweenScaleHelper::loopType);
}

TT_COMPONENT(TweenScaleHelper);

}  // namespace tt
