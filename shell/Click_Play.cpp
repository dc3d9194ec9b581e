/*
 * Swaps the idle object for the happy one on a click, plays the sound and restores everything
 * after time_delay seconds.
 */
#include "shell/Click_Play.h"

#include "engine/audio/AudioSource.h"
#include "engine/reflect/Reflect.h"
#include "engine/ui/Button.h"

namespace tt {

void Click_Play::SetButtonEnabled(bool on) {
    // Switches only the Button component; the object itself stays active.
    if (Button* b = GetComponent<Button>()) b->setEnabled(on);
}

void Click_Play::OnCheckCkickPlay() {
    if (GameObject* g = idle.get()) g->SetActive(false);
    if (GameObject* g = Happy.get()) g->SetActive(true);
    if (AudioSource* s = GetComponent<AudioSource>()) s->Play();
    // Stays off until the delayed call below, so a second press cannot start an overlapping swap.
    SetButtonEnabled(false);
    Invoke(
        [this] {
            if (GameObject* g = idle.get()) g->SetActive(true);
            if (GameObject* g = Happy.get()) g->SetActive(false);
            SetButtonEnabled(true);
        },
        time_delay);
}

void Click_Play::Reflect(Reflector<Click_Play>& r) {
    r.field("idle", &Click_Play::idle)
        .field("Happy", &Click_Play::Happy)
        .field("time_delay", &Click_Play::time_delay)
        .op("OnCheckCkickPlay", &Click_Play::OnCheckCkickPlay);
}

TT_COMPONENT(Click_Play);

}  // namespace tt
