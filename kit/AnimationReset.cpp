/*
 * Polls the animator every frame and, once it is out of the wanted state, starts a timed sequence
 * that plays that state again.
 */
#include "kit/AnimationReset.h"

#include "engine/anim/Animator.h"
#include "engine/reflect/Reflect.h"

namespace tt {

void AnimationReset::Update() {
    Animator* a = GetComponent<Animator>();
    // Without the pending test, every frame spent waiting would start another Restart.
    if (!a || pending || a->IsInState(animationName)) return;
    pending = true;
    StartSequence(Restart());
}

Sequence AnimationReset::Restart() {
    co_await Wait(delay);
    if (auto* a = GetComponent<Animator>()) a->Play(animationName);
    co_await Wait(0.1);
    pending = false;
}

void AnimationReset::Reflect(Reflector<AnimationReset>& r) {
    r.field("animationName", &AnimationReset::animationName)
        .field("delay", &AnimationReset::delay)
        .field("pending", &AnimationReset::pending);
}

TT_COMPONENT(AnimationReset);

}  // namespace tt
