/*
 * Adds up the time the dryer stays in contact and finishes the game through com_lvl, while
 * switching the character between its drying and idle animations.
 */
#include "games/panda_Dryer.h"

#include "engine/anim/Animator.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider2D.h"
#include "engine/reflect/Reflect.h"
#include "games/BathMini.h"

namespace tt {

void panda_Dryer::OnTriggerStay2D(Collider2D& other) {
    GameObject* tool = other.gameObject();
    if (!tool || !tool->CompareTag("Dryer")) return;
    ShowerTimer1 += Time::deltaTime;
    BathMini* game = BathMini::Instance.get();
    if (Animator* a = game ? game->Character2Animator() : nullptr) {
        a->SetTrigger("Dryer");
        // Clears an Idle left from the last exit or release, which could cut the drying short.
        a->ResetTrigger("Idle");
    }
    if (ShowerTimer1 >= kDrySeconds) {
        ShowerTimer1 = 0;
        if (game) game->com_lvl();
    }
}

// Leaving does not reset the timer: 3 s now and 2 s later complete it.
void panda_Dryer::OnTriggerExit2D(Collider2D& other) {
    GameObject* tool = other.gameObject();
    if (!tool || !tool->CompareTag("Dryer")) return;
    BathMini* game = BathMini::Instance.get();
    if (Animator* a = game ? game->Character2Animator() : nullptr) {
        a->SetTrigger("Idle");
        a->ResetTrigger("Dryer");
    }
}

void panda_Dryer::Reflect(Reflector<panda_Dryer>& r) { r.field("ShowerTimer1", &panda_Dryer::ShowerTimer1); }

TT_COMPONENT(panda_Dryer);

}  // namespace tt
