#pragma once
// Pointer events of the UI. The event system raycasts each finger into the canvases and hands
// these events up the hierarchy from the graphic that was hit; any component may implement the
// handler interfaces below (buttons, scroll views, carousels, the mascot, ...).
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace tt {

class GameObject;

struct PointerEventData {
    int pointerId = 0;             // the finger id of the touch
    Vec2 position;                 // screen pixels from the bottom-left
    Vec2 delta;                    // movement since the last frame
    Vec2 pressPosition;            // where the finger went down
    Ref<GameObject> pointerCurrentRaycast;  // graphic under the finger now
    Ref<GameObject> pointerPressRaycast;    // graphic under the finger at the press
    Ref<GameObject> pointerEnter;           // deepest object the finger is over
    Ref<GameObject> pointerPress;           // got the down; gets the up (and the click)
    Ref<GameObject> rawPointerPress;        // the graphic hit at the press, handler or not
    Ref<GameObject> pointerDrag;            // the drag handler picked at the press
    bool dragging = false;
    bool eligibleForClick = false;
    int clickCount = 0;
    double clickTime = 0;          // unscaled time of the last click
    bool used = false;

    void Use() { used = true; }
    bool IsPointerMoving() const { return delta.x != 0 || delta.y != 0; }
};

class IPointerDownHandler {
public:
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(PointerEventData& e) = 0;
};
class IPointerUpHandler {
public:
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(PointerEventData& e) = 0;
};
class IPointerClickHandler {
public:
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(PointerEventData& e) = 0;
};
class IPointerEnterHandler {
public:
    virtual ~IPointerEnterHandler() = default;
    virtual void OnPointerEnter(PointerEventData& e) = 0;
};
class IPointerExitHandler {
public:
    virtual ~IPointerExitHandler() = default;
    virtual void OnPointerExit(PointerEventData& e) = 0;
};
// Sent at the press to the drag handler that would take a drag (a scroll view stops gliding).
class IInitializePotentialDragHandler {
public:
    virtual ~IInitializePotentialDragHandler() = default;
    virtual void OnInitializePotentialDrag(PointerEventData& e) = 0;
};
class IBeginDragHandler {
public:
    virtual ~IBeginDragHandler() = default;
    virtual void OnBeginDrag(PointerEventData& e) = 0;
};
class IDragHandler {
public:
    virtual ~IDragHandler() = default;
    virtual void OnDrag(PointerEventData& e) = 0;
};
class IEndDragHandler {
public:
    virtual ~IEndDragHandler() = default;
    virtual void OnEndDrag(PointerEventData& e) = 0;
};
// The object under the finger when a drag ends.
class IDropHandler {
public:
    virtual ~IDropHandler() = default;
    virtual void OnDrop(PointerEventData& e) = 0;
};

}  // namespace tt
