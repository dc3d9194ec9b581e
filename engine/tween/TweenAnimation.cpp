/*
 * Plays one configured tween on the component's own game object and can replay it from the same
 * starting point. Restart is the central path: it stops the running tween, saves the animated
 * property on the first run or restores it on later ones, then builds a new tween and keeps only a
 * weak handle to it. Pause, Resume and Stop act through that handle, which reads null once the
 * tween has ended. The saved value must be taken before the tween is built, because a "from" tween
 * moves the object at once.
 */
#include "engine/tween/TweenAnimation.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/tween/Tweenable.h"

namespace tt {

namespace {

// Skips destroyed components that are still listed, and returns null when none implements I, so
// callers must check.
template <class I> I* firstOf(GameObject& go) {
    for (auto& c : go.components())
        if (auto* i = ComponentCast<I>(c.get()); i && !c->destroyed()) return i;
    return nullptr;
}

}  // namespace

void TweenAnimation::Reflect(Reflector<TweenAnimation>& r) {
    r.field("animationType", &TweenAnimation::animationType)
        .field("endValue", &TweenAnimation::endValue)
        .field("endColor", &TweenAnimation::endColor)
        .field("endAlpha", &TweenAnimation::endAlpha)
        .field("duration", &TweenAnimation::duration)
        .field("delay", &TweenAnimation::delay)
        .field("ease", &TweenAnimation::ease)
        .field("loops", &TweenAnimation::loops)
        .field("loopType", &TweenAnimation::loopType)
        .field("isRelative", &TweenAnimation::isRelative)
        .field("isFrom", &TweenAnimation::isFrom)
        .field("isSpeedBased", &TweenAnimation::isSpeedBased)
        .field("ignoreTimeScale", &TweenAnimation::ignoreTimeScale)
        .field("playOnEnable", &TweenAnimation::playOnEnable)
        .field("id", &TweenAnimation::id)
        .field("onComplete", &TweenAnimation::onComplete)
        .op("Restart", &TweenAnimation::Restart)
        .op("Pause", &TweenAnimation::Pause)
        .op("Resume", &TweenAnimation::Resume)
        .op("Stop", &TweenAnimation::Stop);
}
TT_COMPONENT(TweenAnimation);

void TweenAnimation::OnEnable() {
    if (playOnEnable) Restart();
}

// Deactivating an object does not end its tweens, so this has to be done here.
void TweenAnimation::OnDisable() { Stop(); }

// False while paused, but true during the start delay, since the tween is already alive then.
bool TweenAnimation::isPlaying() const {
    Tween* t = tween_.get();
    return t && t->IsPlaying();
}

// Restoring first keeps relative tweens from drifting: with an offset of 3 from y = 1, each replay
// runs 1 to 4 instead of continuing from 4 to 7.
void TweenAnimation::Restart() {
    Stop();
    if (remembered_)
        putBack();
    else
        remember();
    tween_ = make().handle();
}

void TweenAnimation::Pause() {
    if (Tween* t = tween_.get()) t->Pause();
}

// Starts a tween only if none was ever started; after Stop or a finished run it does nothing, and
// Restart is needed.
void TweenAnimation::Resume() {
    if (Tween* t = tween_.get())
        t->Play();
    else if (!remembered_)
        Restart();
}

// Kills without completing, so the property stays at its current value and onComplete is not
// invoked.
void TweenAnimation::Stop() { tween_.Kill(); }

void TweenAnimation::remember() {
    GameObject& go = *gameObject();
    switch (animationType) {
        case TweenProperty::Move: start_ = go.position(); break;
        case TweenProperty::LocalMove: start_ = go.localPosition; break;
        case TweenProperty::Scale: start_ = go.localScale; break;
        case TweenProperty::Rotate: start_ = go.eulerAngles(); break;
        case TweenProperty::LocalRotate: start_ = go.localEulerAngles; break;
        case TweenProperty::Color:
        // Fade saves the whole colour, so restoring it resets red, green and blue as well as
        // alpha.
        case TweenProperty::Fade:
            if (auto* c = firstOf<ColorTarget>(go)) startColor_ = c->tweenColor();
            break;
        case TweenProperty::AnchorPos:
            if (auto* a = firstOf<AnchoredTarget>(go)) start_ = {a->anchoredPosition().x, a->anchoredPosition().y, 0};
            break;
    }
    remembered_ = true;
}

void TweenAnimation::putBack() {
    GameObject& go = *gameObject();
    switch (animationType) {
        case TweenProperty::Move: go.setPosition(start_); break;
        case TweenProperty::LocalMove: go.localPosition = start_; break;
        case TweenProperty::Scale: go.localScale = start_; break;
        case TweenProperty::Rotate: go.setEulerAngles(start_); break;
        case TweenProperty::LocalRotate: go.localEulerAngles = start_; break;
        case TweenProperty::Color:
        case TweenProperty::Fade:
            if (auto* c = firstOf<ColorTarget>(go)) c->setTweenColor(startColor_);
            break;
        case TweenProperty::AnchorPos:
            if (auto* a = firstOf<AnchoredTarget>(go)) a->setAnchoredPosition({start_.x, start_.y});
            break;
    }
}

Tween& TweenAnimation::make() {
    GameObject* go = gameObject();
    Tween* t = nullptr;
    switch (animationType) {
        case TweenProperty::Move: t = &Tweens::Move(go, endValue, duration); break;
        case TweenProperty::LocalMove: t = &Tweens::LocalMove(go, endValue, duration); break;
        case TweenProperty::Scale: t = &Tweens::Scale(go, endValue, duration); break;
        // With the Fast mode an end angle of 360 from 0 would not turn at all; this mode makes it
        // a full turn.
        case TweenProperty::Rotate: t = &Tweens::Rotate(go, endValue, duration, RotateMode::FastBeyond360); break;
        case TweenProperty::LocalRotate:
            t = &Tweens::LocalRotate(go, endValue, duration, RotateMode::FastBeyond360);
            break;
        case TweenProperty::Color: t = &Tweens::Color(go, endColor, duration); break;
        case TweenProperty::Fade: t = &Tweens::Fade(go, endAlpha, duration); break;
        case TweenProperty::AnchorPos: t = &Tweens::AnchorPos(go, {endValue.x, endValue.y}, duration); break;
    }
    // When speed-based, duration is read as units per second: 5 moves an object 10 units in 2
    // seconds.
    t->SetEase(ease).SetDelay(delay).SetLoops(loops, loopType).SetRelative(isRelative).SetSpeedBased(isSpeedBased)
        .SetIndependentUpdate(ignoreTimeScale);
    if (!id.empty()) t->SetId(id);
    if (isFrom) t->From();
    // The tween is bound to the game object, which can outlive this component, so the callback
    // checks its reference before use.
    Ref<TweenAnimation> self(this);
    t->OnComplete([self] {
        if (TweenAnimation* a = self.get()) a->onComplete.Invoke();
    });
    return *t;
}

}  // namespace tt
