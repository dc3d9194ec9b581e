/*
 * Plays a row of stars in and then keeps one object pulsing. OnEnable starts PopIn, which waits
 * 0.6 s, then shows, scales and sounds each star in turn before it starts the pulse and the
 * component's own sound. OnDisable resets the row, so the next showing starts from hidden stars at
 * 0.8 scale.
 */
#include "menus/Star_ControllerNew.h"

#include "engine/audio/AudioSource.h"
#include "engine/reflect/Reflect.h"

namespace tt {

void Star_ControllerNew::OnEnable() { StartSequence(PopIn()); }

Sequence Star_ControllerNew::PopIn() {
    co_await Wait(0.6);
    for (size_t i = 0; i < Star.size(); ++i) {
        if (GameObject* star = Star[i].get()) {
            star->SetActive(true);
            Tweens::Scale(star, 1.f, 0.2f);
        }
        co_await Wait(0.02);
        if (GameObject* star = Star[i].get())
            if (auto* ding = star->GetComponent<AudioSource>()) {
                ding->setVolume(0.5f);
                ding->Play();
            }
        co_await Wait(0.15);
    }
    if (GameObject* p = ScaleEffectDelay.get()) {
        const Vec3 s = p->localScale;
        // From scale 1 and the default range of 0.05, x and y swing between 1 and 0.95. The loop
        // has no end of its own, so its handle is kept for OnDisable.
        pulse_ = Tweens::Scale(p, Vec3{s.x - RangeEffect, s.y - RangeEffect, 0}, _Time)
                     .SetLoops(-1, LoopType::Yoyo)
                     .handle();
    }
    co_await Wait(0.2);
    if (auto* own = GetComponent<AudioSource>()) own->Play();
}

void Star_ControllerNew::OnDisable() {
    for (auto& s : Star) {
        if (!s) continue;
        Tweens::Kill(s.get());
        s->SetActive(false);
        s->localScale = {0.8f, 0.8f, 0.8f};
    }
    // Stopped before the scale is set back, or the pulse would overwrite it.
    pulse_.Kill();
    if (ScaleEffectDelay) ScaleEffectDelay->localScale = {1, 1, 1};
}

void Star_ControllerNew::Reflect(Reflector<Star_ControllerNew>& r) {
    r.field("Star", &Star_ControllerNew::Star)
        .field("StarParticle", &Star_ControllerNew::StarParticle)
        .field("ScaleEffectDelay", &Star_ControllerNew::ScaleEffectDelay)
        .field("RangeEffect", &Star_ControllerNew::RangeEffect)
        .field("_Time", &Star_ControllerNew::_Time);
}

TT_COMPONENT(Star_ControllerNew);

}  // namespace tt
