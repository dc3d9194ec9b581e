/*
 * Enabled event systems register with the UI module, which picks the active one; pointer queries
 * combine the module's tracked fingers with fresh raycasts. Without a module there is no current
 * system and no finger counts as over the UI.
 */
#include "engine/ui/EventSystem.h"

#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/reflect/Reflect.h"
#include "engine/ui/UI.h"

namespace tt {

EventSystem* EventSystem::current() {
    auto* m = UIModule::current();
    return m ? m->activeEventSystem() : nullptr;
}

bool EventSystem::IsPointerOverGameObject(int pointerId) const {
    auto* m = UIModule::current();
    if (!m) return false;
    for (const Touch& t : Input::touches()) {
        // A negative id skips this filter, so any finger can match.
        if (pointerId >= 0 && t.fingerId != pointerId) continue;
        if (const PointerEventData* e = m->pointer(t.fingerId); e && e->pointerCurrentRaycast) return true;
        // Also covers a touch that the module isn't tracking or has no graphic recorded for.
        if (UI::RaycastTop(t.position)) return true;
    }
    return false;
}

void EventSystem::RaycastAll(Vec2 screen, std::vector<GameObject*>& out) const {
    auto all = UI::RaycastAll(screen);
    // Appends, so entries already in out stay in front.
    out.insert(out.end(), all.begin(), all.end());
}

void EventSystem::OnEnable() {
    if (auto* m = UIModule::current()) m->addEventSystem(this);
}

void EventSystem::OnDisable() {
    if (auto* m = UIModule::current()) {
        // Removal comes first so that the check below no longer counts this system; if another is
        // active, held fingers carry on.
        m->removeEventSystem(this);
        // Fingers held now must not click later, and drags must end.
        if (!m->activeEventSystem()) m->releaseAll();
    }
}

void EventSystem::Reflect(Reflector<EventSystem>& r) {
    r.field("pixelDragThreshold", &EventSystem::pixelDragThreshold);
}

TT_COMPONENT(EventSystem);

}  // namespace tt
