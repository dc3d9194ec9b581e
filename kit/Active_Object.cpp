/*
 * Switches on a list of objects one by one through a timed sequence.
 */
#include "kit/Active_Object.h"

#include "engine/reflect/Reflect.h"

namespace tt {

void Active_Object::OnCheckLoadCake() { StartSequence(Reveal()); }

Sequence Active_Object::Reveal() {
    co_await Wait(1);
    for (size_t i = 0; i < active_obj.size(); ++i) {
        // Three entries appear after 1, 1.5 and 2 s; an unset entry still uses up its turn.
        if (i > 0) co_await Wait(0.5);
        if (GameObject* go = active_obj[i].get()) go->SetActive(true);
    }
}

void Active_Object::Reflect(Reflector<Active_Object>& r) {
    r.field("active_obj", &Active_Object::active_obj).op("OnCheckLoadCake", &Active_Object::OnCheckLoadCake);
}

TT_COMPONENT(Active_Object);

}  // namespace tt
