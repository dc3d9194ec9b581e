#pragma once
// Scenery that answers a tap: a squash-and-stretch wobble and the shared tap sound, so nothing
// on a screen is dead to the touch. Works on a world object with a 2D collider and on a UI
// graphic that is a raycast target.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/reflect/ReflectFwd.h"
#include "engine/ui/EventData.h"

namespace tt {

class TapWobble : public Component, public IPointerDownHandler {
public:
    float amount = 0.12f;    // how far it squashes, as a share of its size
    float duration = 0.45f;  // seconds for the whole wobble
    bool sound = true;       // plays the shared tap sound

    void Awake() override;
    void OnMouseDown() override;
    void OnPointerDown(PointerEventData& e) override;

    void Wobble();

    static void Reflect(Reflector<TapWobble>& r);

private:
    Vec3 rest_{1, 1, 1};
};

}  // namespace tt
