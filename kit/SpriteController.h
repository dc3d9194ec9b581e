#pragma once
// Two small motions of a sprite object: a short circular wobble about where it stands, and a
// hop followed by an endless bob about the height its AnimationController recorded. Also keeps
// per-fish counters of the fish game.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/reflect/ReflectFwd.h"

namespace tt {

class SpriteController : public Component {
public:
    float RotateSpeed = 10;  // radians per second
    float Radius = 0.15f;    // world units
    Vec2 _centre{};
    float _angle = 0;  // never reset: each wobble goes on from where the last one stopped
    int aRotationCount = 0;
    bool isReadyToRotate = false;
    bool isRoationDone = false;

    // Counters the fish game keeps per fish.
    int collisonCount = 0;
    int MoveCount = 0;
    bool isMoveUp = true;
    int movingSpeed = 0;

    static constexpr int kWobbleFrames = 49;

    void Start() override;
    void Update() override;

    void RotateObj();
    void moveObjects();

    static void Reflect(Reflector<SpriteController>& r);

private:
    Sequence HopAndBob();
    float RestHeight() const;
};

}  // namespace tt
