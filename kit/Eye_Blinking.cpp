/*
 * Blinks by flipping the enabled switch of a renderer or image. Blink reads the switch through
 * Drawn, waits a time that fits it and writes the opposite through SetDrawn.
 */
#include "kit/Eye_Blinking.h"

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/reflect/Reflect.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Image.h"

namespace tt {

// A sprite renderer decides alone, even when disabled. SetDrawn has to choose in the same order,
// or one part would be read and the other switched.
bool Eye_Blinking::Drawn(GameObject* go) {
    if (auto* s = go->GetComponent<SpriteRenderer>()) return s->enabled();
    if (auto* i = go->GetComponent<UIImage>()) return i->enabled();
    return false;
}

void Eye_Blinking::SetDrawn(GameObject* go, bool on) {
    if (auto* s = go->GetComponent<SpriteRenderer>()) s->setEnabled(on);
    else if (auto* i = go->GetComponent<UIImage>()) i->setEnabled(on);
}

void Eye_Blinking::OnEnable() {
    if (!GetComponent<SpriteRenderer>() && !GetComponent<UIImage>()) {
        Log::warn("Eye_Blinking ", path(), ": no sprite renderer or image to blink");
        return;
    }
    StartSequence(Blink());
}

Sequence Eye_Blinking::Blink() {
    for (;;) {
        // Read afresh each round, so the first wait suits whichever state the overlay starts in.
        bool drawn = Drawn(gameObject());
        co_await Wait(drawn ? Random::Range(0.4f, 0.6f) : Random::Range(1.f, 2.f));
        SetDrawn(gameObject(), !drawn);
    }
}

void Eye_Blinking::Reflect(Reflector<Eye_Blinking>&) {}

TT_COMPONENT(Eye_Blinking);

}  // namespace tt
