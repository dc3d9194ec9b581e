#pragma once
// Swipe sounds of a carousel: while the first finger is down, a horizontal move of more than
// touchMoveThreshold world units to the right plays left_swipe, to the left right_swipe, each
// at most once per touch. A mostly vertical move plays nothing.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/reflect/ReflectFwd.h"

namespace tt {

class AudioSource;

class Rotation_WithMousePose : public Component {
public:
    Ref<AudioSource> left_swipe;
    Ref<AudioSource> right_swipe;

    float touchMoveThreshold = 1;  // world units
    Vec3 posA, posB;               // touch start and current point, world space
    bool isTouchMoved = false;
    bool isRun = false;            // left_swipe may still sound in this touch
    bool isRun1 = false;           // right_swipe may still sound in this touch

    void Update() override;

    static void Reflect(Reflector<Rotation_WithMousePose>& r);
};

}  // namespace tt
