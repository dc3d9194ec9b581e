/*
 * Enables the animator after a random delay, which shows only if the animator was disabled until
 * then.
 */
#include "kit/AnimDelay.h"

#include "engine/anim/Animator.h"
#include "engine/core/Random.h"
#include "engine/reflect/Reflect.h"

namespace tt {

void AnimDelay::OnEnable() {
    Invoke(
        [this] {
            if (auto* a = GetComponent<Animator>()) a->setEnabled(true);
        },
        Random::Range(0.1f, 1.f));
}

void AnimDelay::Reflect(Reflector<AnimDelay>&) {}

TT_COMPONENT(AnimDelay);

}  // namespace tt
