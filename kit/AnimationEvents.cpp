/*
 * Writes a random choice, or -1, into an integer parameter of the animator. A pick does not
 * schedule the next one: with looper set, each call of AnimReseter asks for one more.
 */
#include "kit/AnimationEvents.h"

#include "engine/anim/Animator.h"
#include "engine/core/Random.h"
#include "engine/reflect/Reflect.h"

namespace tt {

void AnimationEvents::pickAfter(double seconds) {
    Invoke(
        [this] {
            // The upper bound is exclusive, so 3 is not picked; the same number may come twice
            // running.
            if (auto* a = GetComponent<Animator>()) a->SetInteger(AnimName, Random::Range(0, 3));
        },
        seconds);
}

void AnimationEvents::Start() {
    if (looper) pickAfter(0.8);
}

void AnimationEvents::AnimReseter() {
    if (looper) pickAfter(Random::Range(mindelay, maxdelay));
    else if (auto* a = GetComponent<Animator>()) a->SetInteger(AnimName, -1);
}

void AnimationEvents::Reflect(Reflector<AnimationEvents>& r) {
    r.field("AnimName", &AnimationEvents::AnimName)
        .field("mindelay", &AnimationEvents::mindelay)
        .field("maxdelay", &AnimationEvents::maxdelay)
        .field("looper", &AnimationEvents::looper)
        .op("AnimReseter", &AnimationEvents::AnimReseter);
}

TT_COMPONENT(AnimationEvents);

}  // namespace tt
