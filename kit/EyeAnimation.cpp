/*
 * Swaps a renderer's sprite between closed and open eyes in an endless sequence. OnEnable must
 * store the current sprite in open_ before it starts Blink, which puts it back after each blink.
 */
#include "kit/EyeAnimation.h"

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/reflect/Reflect.h"
#include "engine/render/SpriteRenderer.h"

namespace tt {

void EyeAnimation::OnEnable() {
    SpriteRenderer* r = GetComponent<SpriteRenderer>();
    if (!r) {
        Log::warn("EyeAnimation ", path(), ": no sprite renderer");
        return;
    }
    // The sprite of this moment is the open eyes (an object hidden mid-blink keeps the closed ones).
    open_ = r->sprite;
    StartSequence(Blink());
}

Sequence EyeAnimation::Blink() {
    for (;;) {
        // Each round begins closed, so activation starts with a blink.
        if (auto* r = GetComponent<SpriteRenderer>()) r->sprite = spritesToToggle;
        co_await Wait(closeEye);
        if (auto* r = GetComponent<SpriteRenderer>()) r->sprite = open_;
        // Drawn anew each round: with the defaults, blinks start 0.2 + 0.5 = 0.7 s to 1.2 s apart.
        co_await Wait(Random::Range(minRange, maxRange));
    }
}

void EyeAnimation::Reflect(Reflector<EyeAnimation>& r) {
    r.field("spritesToToggle", &EyeAnimation::spritesToToggle)
        .field("closeEye", &EyeAnimation::closeEye)
        .field("minRange", &EyeAnimation::minRange)
        .field("maxRange", &EyeAnimation::maxRange);
}

TT_COMPONENT(EyeAnimation);

}  // namespace tt
