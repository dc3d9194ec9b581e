/*
 * Registers the component and exposes its static lullaby index by name; instances have no
 * behaviour.
 */
#include "music/LullabiesSelection.h"

#include "engine/reflect/Reflect.h"

namespace tt {

void LullabiesSelection::Reflect(Reflector<LullabiesSelection>& r) {
    r.staticField("LullabiisNum", &LullabiesSelection::LullabiisNum);
}

TT_COMPONENT(LullabiesSelection);

}  // namespace tt
