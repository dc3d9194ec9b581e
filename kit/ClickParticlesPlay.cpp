/*
 * Moves its object under a play area on activation, starts the particles, then parks and hides the
 * object after a delay. The static PlayThenPark does the moving and hiding, for other components
 * too.
 */
#include "kit/ClickParticlesPlay.h"

#include "engine/reflect/Reflect.h"
#include "engine/render/Particles.h"

namespace tt {

void ClickParticlesPlay::PlayThenPark(Component& self, GameObject* playing, GameObject* initial, float seconds) {
    if (playing) self.gameObject()->SetParent(playing, true);
    // Kept as a Ref, so the parent is looked up again when the time is up.
    Ref<GameObject> back = initial;
    GameObject* go = self.gameObject();
    self.Invoke(
        [go, back] {
            if (GameObject* i = back.get()) go->SetParent(i, true);
            // Runs even without a parking parent.
            go->SetActive(false);
        },
        seconds);
}

void ClickParticlesPlay::OnEnable() {
    PlayThenPark(*this, playingArea.get(), IntialArea.get(), activeTime);
    if (auto* p = GetComponent<ParticleSystem>()) p->Play();
}

void ClickParticlesPlay::Reflect(Reflector<ClickParticlesPlay>& r) {
    r.field("playingArea", &ClickParticlesPlay::playingArea)
        .field("IntialArea", &ClickParticlesPlay::IntialArea)
        .field("activeTime", &ClickParticlesPlay::activeTime);
}

TT_COMPONENT(ClickParticlesPlay);

}  // namespace tt
