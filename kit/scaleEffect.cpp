/*
 * On each enabling, starts an endless linear pulse between the object's scale at that moment and
 * one smaller by RangeEffect in x and y, and keeps the tween's handle in pulse_.
 */
#include "kit/scaleEffect.h"

#include "engine/reflect/Reflect.h"

namespace tt {

void scaleEffect::OnEnable() {
    Vec3 s = gameObject()->localScale;
    pulse_ = Tweens::Scale(gameObject(), Vec3{s.x - RangeEffect, s.y - RangeEffect, 0}, _Time)
                 .SetEase(Ease::Linear)
                 .SetLoops(-1, LoopType::Yoyo)
                 .handle();
}

void scaleEffect::Reflect(Reflector<scaleEffect>& r) {
    r.field("RangeEffect", &scaleEffect::RangeEffect).field("_Time", &scaleEffect::_Time);
}

TT_COMPONENT(scaleEffect);

}  // namespace tt
