/*
 * Start takes one of two paths: a single tween with the chosen loop, or, with playOnce, a
 * there-and-back sequence guarded by a process-wide flag. Both build their tweens through moveTo,
 * so they share the time, delay, ease and space; loopType counts only on the first path.
 */
#include "kit/TweenMoveHelper.h"

#include "engine/reflect/Reflect.h"
#include "engine/tween/Tween.h"

namespace tt {

Tween& TweenMoveHelper::moveTo(Vec3 to, Direction dir) {
    GameObject* go = gameObject();
    Vec3 here = islocal ? go->localPosition : go->position();
    // Keeps the object's present z; EndPoint.z is ignored.
    Tween& t = islocal ? Tweens::LocalMove(go, {to.x, to.y, here.z}, time) : Tweens::Move(go, {to.x, to.y, here.z}, time);
    t.SetEase(EaseType).SetDelay(delay);
    if (dir == Direction::MoveFrom) t.From();
    return t;
}

void TweenMoveHelper::Start() {
    if (!playOnce) {
        ApplyHelperLoop(moveTo(EndPoint, toTransform), loopType);
        return;
    }
    if (!playTweenForOnce) return;
    // Cleared before the sequence starts, so another playOnce object starting later in the same
    // frame stays still.
    playTweenForOnce = false;
    StartSequence(PlayTweenForOnce());
}

Sequence TweenMoveHelper::PlayTweenForOnce() {
    GameObject* go = gameObject();
    // Read before the first move is created, since the last move has to return here.
    Vec3 start = islocal ? go->localPosition : go->position();
    moveTo(EndPoint, toTransform);
    // Waits out the first move, then pauses. With delay 0.5 and time 1 the return tween is created
    // at 2.5 s, waits its own delay and ends at 4 s.
    co_await Wait(delay + time);
    co_await Wait(time);
    moveTo(start, Direction::MoveTo);
}

void TweenMoveHelper::Reflect(Reflector<TweenMoveHelper>& r) {
    r.field("toTransform", &TweenMoveHelper::toTransform)
        .field("EndPoint", &TweenMoveHelper::EndPoint)
        .field("time", &TweenMoveHelper::time)
        .field("delay", &TweenMoveHelper::delay)
        .field("EaseType", &TweenMoveHelper::EaseType)
        .field("loopType", &TweenMoveHelper::loopType)
        .field("islocal", &TweenMoveHelper::islocal)
        .field("playOnce", &TweenMoveHelper::playOnce)
        .staticField("playTweenForOnce", &TweenMoveHelper::playTweenForOnce);
}

TT_COMPONENT(TweenMoveHelper);

}  // namespace tt
