#pragma once
// Ground parallax of a carousel: while the finger is down and the watched object moves, two
// ground layers drift the other way at their own pace, slowing to a stop after the finger lifts.
#include "engine/core/Component.h"
#include "engine/reflect/ReflectFwd.h"

namespace tt {

class RectTransform;

class SelectionObj : public Component {
public:
    Ref<RectTransform> GroundPanel;   // far layer
    Ref<RectTransform> GroundPanel1;  // near layer
    Ref<GameObject> MovingBtn;        // watched for movement

    float valx = 0;  // last local x of MovingBtn
    float speed = 0;
    bool Right = false;
    bool RSwap = false;
    bool LSwap = false;

    static constexpr float kTargetX = 1386;

    void Update() override;

    static void Reflect(Reflector<SelectionObj>& r);
};

}  // namespace tt
