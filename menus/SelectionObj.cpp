/*
 * Drifts two ground layers as a watched object moves. Update compares MovingBtn's local x with
 * valx, its value from the frame before; a change while the pointer is held picks the direction
 * and refills speed, and while speed lasts both layers ease towards a far target.
 */
#include "menus/SelectionObj.h"

#include <algorithm>

#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/reflect/Reflect.h"
#include "engine/ui/RectTransform.h"

namespace tt {

void SelectionObj::Update() {
    GameObject* moving = MovingBtn.get();
    if (Input::GetMouseButtonDown(0)) RSwap = LSwap = true;
    if (Input::GetMouseButton(0) && moving) {
        float x = moving->localPosition.x;
        // A drop from 100 to 90 sets Right and sends the layers towards -1386; a rise sends them
        // towards +1386.
        if (x < valx) {
            Right = true;
            speed = 0.09f;
            RSwap = false;
        } else if (x > valx) {
            Right = false;
            speed = 0.09f;
            LSwap = false;
        }
    }
    if (speed > 0) {
        // From 0.09 at 0.03 a second, the drift lasts about three seconds after the last movement.
        speed -= 0.03f * Time::deltaTime;
        Vec2 target{Right ? -kTargetX : kTargetX, 0};
        auto drift = [&](RectTransform* layer, float k) {
            if (!layer) return;
            // The subtraction above can take speed just below zero; the clamp then gives a step of
            // 0 instead of one backwards.
            float f = std::clamp(speed * k * Time::deltaTime, 0.f, 1.f);
            Vec2 p = layer->anchoredPosition();
            layer->setAnchoredPosition({Lerp(p.x, target.x, f), Lerp(p.y, target.y, f)});
        };
        drift(GroundPanel.get(), 0.8f);
        drift(GroundPanel1.get(), 1.5f);
    }
    // Recorded with the pointer up as well, so a new press is not compared with an old position.
    if (moving) valx = moving->localPosition.x;
}

void SelectionObj::Reflect(Reflector<SelectionObj>& r) {
    r.field("GroundPanel", &SelectionObj::GroundPanel)
        .field("GroundPanel1", &SelectionObj::GroundPanel1)
        .field("MovingBtn", &SelectionObj::MovingBtn)
        .field("valx", &SelectionObj::valx)
        .field("speed", &SelectionObj::speed)
        .field("Right", &SelectionObj::Right)
        .field("RSwap", &SelectionObj::RSwap)
        .field("LSwap", &SelectionObj::LSwap);
}

TT_COMPONENT(SelectionObj);

}  // namespace tt
