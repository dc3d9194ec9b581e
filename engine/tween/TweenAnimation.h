#pragma once
// A tween set up in scene data: one property of its object (move, local move, scale, rotation,
// colour, alpha or the anchored position of its UI rectangle) goes to `endValue` (`endColor`,
// `endAlpha`) over `duration` seconds after `delay`, with `ease`, `loops` (-1 endless) of
// `loopType`; `isRelative` makes the end value an offset, `isFrom` plays from the end value back
// to where the object stands.
//
// With playOnEnable it plays each time its object becomes active, afresh: the property is put
// back to the value it had when the component first played, then the tween starts. Becoming
// inactive stops it where it is. Scene data (bindings, animation events, scripts) drives it
// with the operations Restart (afresh, as on enable), Pause, Resume (also the first play of a
// component without playOnEnable) and Stop. onComplete fires when the last loop ends.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/reflect/Reflect.h"
#include "engine/tween/Tween.h"

namespace tt {

enum class TweenProperty { Move, LocalMove, Scale, Rotate, LocalRotate, Color, Fade, AnchorPos };

class TweenAnimation : public Component {
public:
    TweenProperty animationType = TweenProperty::Move;
    Vec3 endValue;                 // Move, LocalMove, Scale, Rotate, LocalRotate, AnchorPos (x, y)
    Color endColor{1, 1, 1, 1};    // Color
    float endAlpha = 0;            // Fade
    float duration = 1;
    float delay = 0;
    Ease ease = Ease::OutQuad;
    int loops = 1;
    LoopType loopType = LoopType::Restart;
    bool isRelative = false;
    bool isFrom = false;
    bool isSpeedBased = false;     // duration is a speed (units per second)
    bool ignoreTimeScale = false;
    bool playOnEnable = true;
    std::string id;                // the tween's id (Tweens::KillById and friends)
    Bindings onComplete;

    void Restart();
    void Pause();
    void Resume();
    void Stop();
    bool isPlaying() const;
    // The running tween (null when stopped, ended or never played).
    Tween* tween() const { return tween_.get(); }

    void OnEnable() override;
    void OnDisable() override;

    static void Reflect(Reflector<TweenAnimation>& r);

private:
    void remember();
    void putBack();
    Tween& make();

    TweenHandle tween_;
    bool remembered_ = false;
    Vec3 start_;
    Color startColor_;
};

}  // namespace tt

TT_ENUM_NAMES(tt::TweenProperty, "Move", "LocalMove", "Scale", "Rotate", "LocalRotate", "Color", "Fade", "AnchorPos");
