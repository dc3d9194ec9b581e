/*
 * Switches the referenced object on when this component is enabled and off when it is disabled; an
 * unset reference is skipped.
 */
#include "menus/ActiveGameObj.h"

#include "engine/reflect/Reflect.h"

namespace tt {

void ActiveGameObj::OnEnable() {
    if (GameObject* o = obj.get()) o->SetActive(true);
}

void ActiveGameObj::OnDisable() {
    if (GameObject* o = obj.get()) o->SetActive(false);
}

void ActiveGameObj::Reflect(Reflector<ActiveGameObj>& r) { r.field("obj", &ActiveGameObj::obj); }

TT_COMPONENT(ActiveGameObj);

}  // namespace tt
