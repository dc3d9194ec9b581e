#pragma once
// Turns its object to (RotateTo) or from (RotateFrom) EndingRotation when it starts; hiding the
// object, or ResetObj, puts back the angles it started with.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/reflect/ReflectFwd.h"
#include "engine/tween/Ease.h"
#include "kit/TweenHelperLoop.h"

namespace tt {

class TweenRotateHelper : public Component {
public:
    enum class Direction { RotateTo = 0, RotateFrom = 1 };

    Direction toTransform = Direction::RotateTo;
    Vec3 EndingRotation;
    float time = 1;
    float delay = 0;
    Ease EaseType = Ease::Linear;
    HelperLoop loopType = HelperLoop::None;
    Vec3 intialpos;

    void Start() override;
    void OnDisable() override { ResetObj(); }
    void ResetObj();

    static void Reflect(Reflector<TweenRotateHelper>& r);

private:
    bool remembered_ = false;
};

}  // namespace tt

TT_ENUM_NAMES(tt::TweenRotateHelper::Direction, "RotateTo", "RotateFrom");
