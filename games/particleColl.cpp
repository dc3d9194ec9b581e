/*
 * Shrinks and destroys soaped spots on contact, counts them, and ends the washing when the tally
 * reaches the number Teeth::Soap has counted.
 */
#include "games/particleColl.h"

#include "engine/core/World.h"
#include "engine/physics/Collider2D.h"
#include "engine/reflect/Reflect.h"
#include "engine/tween/Tween.h"
#include "games/WashingDrag.h"

namespace tt {

void particleColl::Start() { c = 0; }

void particleColl::OnTriggerEnter2D(Collider2D& other) {
    GameObject* spot = other.gameObject();
    if (!spot || spot->name != "soapRemove") return;
    // A spot whose collider is off can't enter again, so it is rinsed and counted once.
    other.setEnabled(false);
    Tweens::Scale(spot, 0, 1);
    StartSequence(Rinse(spot));
}

Sequence particleColl::Rinse(Ref<GameObject> spot) {
    // Matches the one-second shrink, so the spot has dwindled away before it is destroyed.
    co_await Wait(1);
    if (GameObject* g = spot.get()) World::current().Destroy(g);
    ++d;
    if (d == c)
        if (auto* shower = gameObject()->GetComponent<WashingDrag>()) shower->bubble_drop();
}

void particleColl::Reflect(Reflector<particleColl>& r) {
    r.field("d", &particleColl::d).staticField("c", &particleColl::c);
}

TT_COMPONENT(particleColl);

}  // namespace tt
