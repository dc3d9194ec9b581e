#pragma once
// Moves its object to (MoveTo) or from (MoveFrom) EndPoint's x and y when it starts, with the
// editor's time, delay, ease, loop choice and local/world choice.
//
// playOnce: the object plays, once in the process, a move there, a pause of `time` s and a move
// back to where it stood; later ones (and later visits) stay still. `playTweenForOnce` is cleared
// by the first TweenMoveHelper to run a frame.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/reflect/ReflectFwd.h"
#include "engine/tween/Ease.h"
#include "kit/TweenHelperLoop.h"

namespace tt {

class TweenMoveHelper : public Component {
public:
    enum class Direction { MoveTo = 0, MoveFrom = 1 };

    Direction toTransform = Direction::MoveTo;
    Vec3 EndPoint;
    float time = 1;
    float delay = 0;
    Ease EaseType = Ease::Linear;
    HelperLoop loopType = HelperLoop::None;
    bool islocal = false;
    bool playOnce = false;

    static inline bool playTweenForOnce = true;

    void Start() override;
    void Update() override { playTweenForOnce = false; }

    static void Reflect(Reflector<TweenMoveHelper>& r);

private:
    Tween& moveTo(Vec3 to, Direction dir);
    Sequence PlayTweenForOnce();
};

}  // namespace tt

TT_ENUM_NAMES(tt::TweenMoveHelper::Direction, "MoveTo", "MoveFrom");
