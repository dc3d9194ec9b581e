#pragma once
// A pressable button: onClick runs when a finger that went down on the button lifts over it,
// while the button is interactable and an event system is active. A drag that a scroll view
// above the button takes over cancels the click.
#include "engine/reflect/Reflect.h"
#include "engine/ui/Selectable.h"

namespace tt {

class Button : public Selectable, public IPointerClickHandler {
public:
    Bindings onClick;
    Bindings onPointerDown;  // the finger goes down on it (interactable only)
    Bindings onPointerUp;    // that finger lifts, wherever it is

    // What a click does; also reachable by name ("Button.Press").
    void Press();

    void OnPointerClick(PointerEventData& e) override;
    void OnPointerDown(PointerEventData& e) override;
    void OnPointerUp(PointerEventData& e) override;

    static void Reflect(Reflector<Button>& r);
};

}  // namespace tt
