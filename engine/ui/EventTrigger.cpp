/*
 * Registers the pointer-event bindings under their field names; the handlers that invoke them are
 * inline in the class.
 */
#include "engine/ui/EventTrigger.h"

namespace tt {

void EventTrigger::Reflect(Reflector<EventTrigger>& r) {
    r.field("onPointerDown", &EventTrigger::onPointerDown)
        .field("onPointerUp", &EventTrigger::onPointerUp)
        .field("onPointerClick", &EventTrigger::onPointerClick)
        .field("onPointerEnter", &EventTrigger::onPointerEnter)
        .field("onPointerExit", &EventTrigger::onPointerExit);
}
TT_COMPONENT(EventTrigger);

}  // namespace tt
