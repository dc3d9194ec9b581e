/*
 * Keeps track of whether a control is held down and turns that, together with the interactable
 * switch, into a tint on its target graphic. Pointer events and enabling or disabling change the
 * flags and refresh the tint at once. LateUpdate refreshes it again, which picks up fields that
 * other code sets directly.
 */
#include "engine/ui/Selectable.h"

#include "engine/core/GameObject.h"
#include "engine/reflect/Reflect.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"

TT_ENUM_NAMES(tt::Selectable::Transition, "None", "ColorTint", "SpriteSwap", "Animation");

namespace tt {

void ColorBlock::Reflect(RecordReflector<ColorBlock>& r) {
    r.field("normalColor", &ColorBlock::normalColor)
        .field("highlightedColor", &ColorBlock::highlightedColor)
        .field("pressedColor", &ColorBlock::pressedColor)
        .field("selectedColor", &ColorBlock::selectedColor)
        .field("disabledColor", &ColorBlock::disabledColor)
        .field("colorMultiplier", &ColorBlock::colorMultiplier)
        .field("fadeDuration", &ColorBlock::fadeDuration);
}

bool Selectable::IsInteractable() const { return interactable && isActiveAndEnabled(); }

Selectable::State Selectable::currentState() const {
    // Tested first, so a control switched off while held shows as disabled, not pressed.
    if (!IsInteractable()) return State::Disabled;
    if (pointerDown_) return State::Pressed;
    return State::Normal;
}

void Selectable::refreshTint() {
    Graphic* g = targetGraphic.get();
    if (!g) return;
    if (transition != Transition::ColorTint) {
        // Back to white, so a tint set earlier does not stay after the transition is changed.
        g->setStateTint({1, 1, 1, 1});
        return;
    }
    Color c = colors.normalColor;
    switch (currentState()) {
        case State::Disabled: c = colors.disabledColor; break;
        case State::Pressed: c = colors.pressedColor; break;
        case State::Highlighted: c = colors.highlightedColor; break;
        case State::Selected: c = colors.selectedColor; break;
        case State::Normal: break;
    }
    float m = colors.colorMultiplier;
    // The multiplier scales alpha too: a multiplier of 2 turns the default disabled alpha 0.502
    // into 1.004.
    g->setStateTint({c.r * m, c.g * m, c.b * m, c.a * m});
}

void Selectable::OnPointerDown(PointerEventData&) {
    if (!IsInteractable()) return;
    pointerDown_ = true;
    if (EventSystem* es = EventSystem::current()) es->SetSelectedGameObject(gameObject());
    refreshTint();
}

// Has no IsInteractable check, so a control whose `interactable` is cleared during a press still
// lets go.
void Selectable::OnPointerUp(PointerEventData&) {
    pointerDown_ = false;
    refreshTint();
}

void Selectable::OnPointerEnter(PointerEventData&) { pointerInside_ = true; }
void Selectable::OnPointerExit(PointerEventData&) { pointerInside_ = false; }

void Selectable::Awake() {
    if (!targetGraphic) targetGraphic = GetComponent<Graphic>();
}

void Selectable::OnEnable() { refreshTint(); }

void Selectable::OnDisable() {
    // Disabled components are left out when events are handed around, so the matching up and exit
    // would not arrive to clear these.
    pointerDown_ = false;
    pointerInside_ = false;
    refreshTint();
}

void Selectable::LateUpdate() { refreshTint(); }

void Selectable::Reflect(Reflector<Selectable>& r) {
    r.field("interactable", &Selectable::interactable)
        .field("transition", &Selectable::transition)
        .field("targetGraphic", &Selectable::targetGraphic)
        .field("colors", &Selectable::colors);
}

TT_COMPONENT(Selectable);

}  // namespace tt
