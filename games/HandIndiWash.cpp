/*
 * Repeats a hint glide through timed calls: IndiStart shows the hand and schedules stopIndi, which
 * hides it and schedules IndiStart again. The cycle runs until IndiStart finds up false.
 */
#include "games/HandIndiWash.h"

#include "engine/reflect/Reflect.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/tween/Tween.h"

namespace tt {

void HandIndiWash::Start() {
    if (up) Invoke([this] { IndiStart(); }, 2);
}

void HandIndiWash::SetVisible(bool shown) {
    if (auto* picture = gameObject()->GetComponent<SpriteRenderer>()) picture->setEnabled(shown);
}

void HandIndiWash::IndiStart() {
    if (!up) return;
    GameObject* go = gameObject();
    go->localPosition = {0, 0, 0};
    SetVisible(true);
    // The endless one-second loop makes three passes before the stop scheduled below.
    if (GameObject* to = destination.get())
        Tweens::Move(go, to->position(), 1).SetEase(Ease::Linear).SetLoops(-1, LoopType::Restart);
    Invoke([this] { stopIndi(); }, 3);
}

void HandIndiWash::stopIndi() {
    GameObject* go = gameObject();
    // Has to come before the Invoke at the end, which it would otherwise cancel too; it also drops
    // a pending stop or start.
    CancelInvoke();
    go->localPosition = {0, 0, 0};
    Tweens::Kill(go);
    SetVisible(false);
    Invoke([this] { IndiStart(); }, 1);
}

void HandIndiWash::startIndi() { Invoke([this] { IndiStart(); }, 2); }

void HandIndiWash::Reflect(Reflector<HandIndiWash>& r) {
    r.field("up", &HandIndiWash::up)
        .field("destination", &HandIndiWash::destination)
        .op("startIndi", &HandIndiWash::startIndi)
        .op("IndiStart", &HandIndiWash::IndiStart)
        .op("stopIndi", &HandIndiWash::stopIndi);
}

TT_COMPONENT(HandIndiWash);

}  // namespace tt
