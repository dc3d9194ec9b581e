/*
 * Pointer clicks and the operation named "Press" share one path that tests interactability before
 * onClick runs; down and up go through Selectable first, then invoke their own bindings.
 */
#include "engine/ui/Button.h"

namespace tt {

void Button::Press() {
    if (!IsInteractable()) return;
    onClick.Invoke();
}

void Button::OnPointerClick(PointerEventData&) { Press(); }

void Button::OnPointerDown(PointerEventData& e) {
    // Read before the base handler runs, so nothing that call changes can affect whether
    // onPointerDown is invoked.
    bool was = IsInteractable();
    Selectable::OnPointerDown(e);
    if (was) onPointerDown.Invoke();
}

void Button::OnPointerUp(PointerEventData& e) {
    // The pressed state is taken before the base call handles the release, while interactability
    // is tested after it.
    bool wasPressed = isPressed();
    Selectable::OnPointerUp(e);
    if (wasPressed && IsInteractable()) onPointerUp.Invoke();
}

void Button::Reflect(Reflector<Button>& r) {
    r.base<Selectable>()
        .field("onClick", &Button::onClick)
        .field("onPointerDown", &Button::onPointerDown)
        .field("onPointerUp", &Button::onPointerUp)
        .op("Press", &Button::Press);
}

TT_COMPONENT(Button);

}  // namespace tt
