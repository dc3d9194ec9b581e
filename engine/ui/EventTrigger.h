#pragma once
// Pointer events of any UI graphic as bindings: put an EventTrigger on the object with the
// graphic (or above it) and bind what each event calls. It hears every finger whether or not a
// button on the same object is interactable: a pad that disables its own button when pressed
// still hears the release.
//
//  - onPointerDown: a finger goes down on it
//  - onPointerUp: that finger lifts, wherever it is (after a drag a scroll view took over, at once)
//  - onPointerClick: the finger lifts over it again without a drag taken elsewhere
//  - onPointerEnter / onPointerExit: a finger comes over it (pressing counts) / leaves it or lifts
#include "engine/reflect/Reflect.h"
#include "engine/ui/EventData.h"

namespace tt {

class EventTrigger : public Component,
                     public IPointerDownHandler,
                     public IPointerUpHandler,
                     public IPointerClickHandler,
                     public IPointerEnterHandler,
                     public IPointerExitHandler {
public:
    Bindings onPointerDown;
    Bindings onPointerUp;
    Bindings onPointerClick;
    Bindings onPointerEnter;
    Bindings onPointerExit;

    void OnPointerDown(PointerEventData&) override { onPointerDown.Invoke(); }
    void OnPointerUp(PointerEventData&) override { onPointerUp.Invoke(); }
    void OnPointerClick(PointerEventData&) override { onPointerClick.Invoke(); }
    void OnPointerEnter(PointerEventData&) override { onPointerEnter.Invoke(); }
    void OnPointerExit(PointerEventData&) override { onPointerExit.Invoke(); }

    static void Reflect(Reflector<EventTrigger>& r);
};

}  // namespace tt
