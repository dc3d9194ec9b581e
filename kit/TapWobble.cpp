/*
 * Both tap callbacks lead to Wobble, which drops the object's running tweens, squashes it and
 * chains the return to the scale that Awake stored. Awake therefore has to run before the first
 * tap.
 */
#include "kit/TapWobble.h"

#include "engine/reflect/Reflect.h"
#include "engine/tween/Tween.h"
#include "shell/soundref.h"

namespace tt {

// Taken once, before any wobble, so a tap in mid-wobble can't make a squashed scale the new rest
// pose.
void TapWobble::Awake() { rest_ = gameObject()->localScale; }

void TapWobble::OnMouseDown() { Wobble(); }

void TapWobble::OnPointerDown(PointerEventData&) { Wobble(); }

void TapWobble::Wobble() {
    GameObject* go = gameObject();
    // A second tap starts the wobble again from the rest pose instead of piling up.
    Tweens::Kill(go);
    go->localScale = rest_;
    // With amount 0.12 and a rest scale of 1 this is 1.12 wide and 0.88 high.
    Vec3 squash{rest_.x * (1 + amount), rest_.y * (1 - amount), rest_.z};
    // The callback holds a Ref and plain copies instead of `this`, and does nothing if the object
    // is gone by then.
    Ref<GameObject> self = go;
    Vec3 rest = rest_;
    float back = duration * 0.75f;
    Tweens::Scale(go, squash, duration * 0.25f).SetEase(Ease::OutQuad).OnComplete([self, rest, back] {
        if (GameObject* g = self.get()) Tweens::Scale(g, rest, back).SetEase(Ease::OutElastic);
    });
    if (sound)
        if (soundref* shared = soundref::instance.get()) shared->playTap();
}

void TapWobble::Reflect(Reflector<TapWobble>& r) {
    r.field("amount", &TapWobble::amount)
        .field("duration", &TapWobble::duration)
        .field("sound", &TapWobble::sound)
        .op("Wobble", &TapWobble::Wobble);
}

TT_COMPONENT(TapWobble);

}  // namespace tt
