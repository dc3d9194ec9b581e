#pragma once
// Scales its object to (ScaleTo) or from (ScaleFrom) EndPoint's x and y each time it becomes
// active; hidden, it shrinks to 0.1 at once (so the next showing grows again).
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/reflect/ReflectFwd.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Tween.h"
#include "kit/TweenHelperLoop.h"

namespace tt {

class TweenScaleHelper : public Component {
public:
    enum class Direction { ScaleTo = 0, ScaleFrom = 1 };

    Direction toTransform = Direction::ScaleTo;
    Vec3 EndPoint;
    float time = 1;
    float delay = 0;
    Ease EaseType = Ease::Linear;
    HelperLoop loopType = HelperLoop::None;

    void OnEnable() override;
    void OnDisable() override;

    static void Reflect(Reflector<TweenScaleHelper>& r);

private:
    TweenHandle tween_;
};

}  // namespace tt

TT_ENUM_NAMES(tt::TweenScaleHelper::Direction, "ScaleTo", "ScaleFrom");
