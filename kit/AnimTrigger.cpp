/*
 * Replays one animator state over and over: activation starts an endless sequence that waits,
 * fetches the animator afresh and plays the state.
 */
#include "kit/AnimTrigger.h"

#include <algorithm>

#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/reflect/Reflect.h"

namespace tt {

void AnimTrigger::OnEnable() {
    if (!GetComponent<Animator>()) {
        Log::warn("AnimTrigger ", path(), ": no animator");
        return;
    }
    StartSequence(Replay());
}

Sequence AnimTrigger::Replay() {
    for (;;) {
        // A negative delay counts as 0: -1 gives a wait of 0 s.
        co_await Wait(std::max(0.f, delay));
        if (auto* a = GetComponent<Animator>()) a->Play(AnimName);
    }
}

void AnimTrigger::Reflect(Reflector<AnimTrigger>& r) {
    r.field("AnimName", &AnimTrigger::AnimName).field("delay", &AnimTrigger::delay);
}

TT_COMPONENT(AnimTrigger);

}  // namespace tt
