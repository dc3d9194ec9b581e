/*
 * Deactivates two configured objects and activates a third at start; SetShown lets each of them be
 * left unset.
 */
#include "parental/lockCross.h"

#include "engine/reflect/Reflect.h"
#include "parental/ParentalSupport.h"

namespace tt {

void lockCross::Start() {
    SetShown(CrossBtn.get(), false);
    SetShown(OldHome.get(), false);
    SetShown(NewHome.get(), true);
}

void lockCross::Reflect(Reflector<lockCross>& r) {
    r.field("CrossBtn", &lockCross::CrossBtn).field("OldHome", &lockCross::OldHome).field("NewHome", &lockCross::NewHome);
}

TT_COMPONENT(lockCross);

}  // namespace tt
