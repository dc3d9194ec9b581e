/*
 * Each activation either hides the object at once or runs Cover, which hides it after two waits of
 * 2 s.
 */
#include "menus/Play_AlongTransition.h"

#include "engine/reflect/Reflect.h"

namespace tt {

void Play_AlongTransition::OnEnable() {
    if (InterstitialAdStopHere) {
        gameObject()->SetActive(false);
        return;
    }
    StartSequence(Cover());
}

Sequence Play_AlongTransition::Cover() {
    co_await Wait(2);
    co_await Wait(2);
    gameObject()->SetActive(false);
}

void Play_AlongTransition::Reflect(Reflector<Play_AlongTransition>& r) {
    r.field("InterstitialAdStopHere", &Play_AlongTransition::InterstitialAdStopHere);
}

TT_COMPONENT(Play_AlongTransition);

}  // namespace tt
