/*
 * Start saves the object's local angles and then launches the rotation tween with the chosen
 * direction and loop. ResetObj, which OnDisable also calls, writes the saved angles back.
 */
#include "kit/TweenRotateHelper.h"

#include "engine/reflect/Reflect.h"
#include "engine/tween/Tween.h"

namespace tt {

void TweenRotateHelper::Start() {
    // Saved before the tween is created, so that the tween can't affect the remembered angles.
    intialpos = gameObject()->localEulerAngles;
    remembered_ = true;
    Tween& t = Tweens::LocalRotate(gameObject(), EndingRotation, time, RotateMode::FastBeyond360);
    t.SetEase(EaseType).SetDelay(delay);
    if (toTransform == Direction::RotateFrom) t.From();
    ApplyHelperLoop(t, loopType);
}

void TweenRotateHelper::ResetObj() {
    // Without this check, a disable before Start would overwrite the object's angles with the
    // unset default of intialpos.
    if (remembered_) gameObject()->localEulerAngles = intialpos;
}

void TweenRotateHelper::Reflect(Reflector<TweenRotateHelper>& r) {
    r.field("toTransform", &TweenRotateHelper::toTransform)
        .field("EndingRotation", &TweenRotateHelper::EndingRotation)
        .field("time", &TweenRotateHelper::time)
        .field("delay", &TweenRotateHelper::delay)
        .field("EaseType", &TweenRotateHelper::EaseType)
        .field("loopType", &TweenRotateHelper::loopType)
        .field("intialpos", &TweenRotateHelper::intialpos)
        .op("ResetObj", &TweenRotateHelper::ResetObj);
}

TT_COMPONENT(TweenRotateHelper);

}  // namespace tt
