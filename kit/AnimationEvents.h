#pragma once
// Picks the next of three animations at random: the integer parameter `AnimName` of its animator
// goes to 0, 1 or 2 (0.8 s after start, and `mindelay`-`maxdelay` s after each AnimReseter, an
// event at the end of the animation it drives); without `looper` AnimReseter sets it to -1.
#include <string>

#include "engine/core/Component.h"
#include "engine/reflect/ReflectFwd.h"

namespace tt {

class AnimationEvents : public Component {
public:
    std::string AnimName;
    float mindelay = 0, maxdelay = 0;
    bool looper = false;

    void Start() override;
    void AnimReseter();

    static void Reflect(Reflector<AnimationEvents>& r);

private:
    void pickAfter(double seconds);
};

}  // namespace tt
