/*
 * Schedules a single delayed instantiation; the callback captures nothing and looks up the current
 * content only when it fires.
 */
#include "kit/animrebinder.h"

#include "engine/reflect/Reflect.h"
#include "engine/scene/Content.h"

namespace tt {

TT_REQUIRES_RESOURCE("Canvas");

void animrebinder::Start() {
    Invoke([] { Content::current().Instantiate("Canvas"); }, 0.2);
}

void animrebinder::Reflect(Reflector<animrebinder>&) {}

TT_COMPONENT(animrebinder);

}  // namespace tt
