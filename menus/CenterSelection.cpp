/*
 * Restores the item's creation scale at once when a trigger overlap begins and tweens it back to
 * kAway over 0.2 s when the overlap ends.
 */
#include "menus/CenterSelection.h"

#include "engine/reflect/Reflect.h"

namespace tt {

void CenterSelection::Awake() { intpos = gameObject()->localScale; }

void CenterSelection::OnEnable() { gameObject()->localScale = {kAway, kAway, kAway}; }

void CenterSelection::OnTriggerEnter2D(Collider2D&) {
    // A shrink still running would overwrite the restored scale.
    shrink_.Kill();
    gameObject()->localScale = intpos;
}

void CenterSelection::OnTriggerExit2D(Collider2D&) {
    shrink_.Kill();
    Vec3 to{kAway, kAway, gameObject()->localScale.z};
    shrink_ = Tweens::Scale(gameObject(), to, 0.2f).handle();
}

void CenterSelection::Reflect(Reflector<CenterSelection>& r) { r.field("intpos", &CenterSelection::intpos); }

TT_COMPONENT(CenterSelection);

}  // namespace tt
