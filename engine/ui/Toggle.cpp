/*
 * Flips a boolean on clicks, tells listeners about real changes, and shows or hides a graphic to
 * match through its state alpha.
 */
#include "engine/ui/Toggle.h"

#include "engine/ui/Graphic.h"

namespace tt {

void Toggle::showGraphic() {
    if (Graphic* g = graphic.get()) g->setStateAlpha(isOn ? 1.f : 0.f);
}

void Toggle::SetIsOnWithoutNotify(bool on) {
    isOn = on;
    showGraphic();
}

void Toggle::SetIsOn(bool on) {
    if (on == isOn) return;
    SetIsOnWithoutNotify(on);
    // A copy, so a listener may add another while the loop runs.
    auto listeners = valueListeners_;
    for (auto& f : listeners) f(isOn);
    onValueChanged.Invoke();
}

void Toggle::OnPointerClick(PointerEventData&) {
    // Events still reach an enabled component whose `interactable` is off, so it is checked here.
    if (!IsInteractable()) return;
    SetIsOn(!isOn);
}

void Toggle::OnEnable() {
    Selectable::OnEnable();
    showGraphic();
}

void Toggle::LateUpdate() {
    Selectable::LateUpdate();
    showGraphic();  // isOn is a plain field that scene code may set
}

void Toggle::Reflect(Reflector<Toggle>& r) {
    r.base<Selectable>()
        .field("isOn", &Toggle::isOn)
        .field("graphic", &Toggle::graphic)
        .field("onValueChanged", &Toggle::onValueChanged);
}

TT_COMPONENT(Toggle);

}  // namespace tt
