#pragma once
// Flips an object's sprite through a set of frames at a fixed interval, endlessly or once; also
// keeps the small per-object flags of the fish game.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/reflect/ReflectFwd.h"

namespace tt {

struct Sprite;

struct AnimSpriteSet {
    std::string AnimationName;  // a label for people; not read
    std::vector<const Sprite*> Anim_Sprites;
    float SecsPerFrame = 0;  // read for set 0 on activation only

    static void Reflect(RecordReflector<AnimSpriteSet>& r);
};

class AnimationController : public Component {
public:
    Ref<GameObject> AnimatedGameObject;  // empty: this object (filled in at activation)
    std::vector<AnimSpriteSet> AnimationSets;
    const Sprite* defaultSprite = nullptr;   // after StopAnimation
    const Sprite* defaultSprite1 = nullptr;  // after StopAnimation1 or a finished single play

    int Cur_SpriteID = 0;
    float SecsPerFrame = 0.25f;
    Vec3 ObjPositions{};  // world position at the last activation

    // Flags the fish game keeps per fish.
    bool isCollided = false;
    bool isDragging = false;
    bool isObjGetScalling = false;
    bool isFishGaught = false;
    int objScallingCount = 0;

    void OnEnable() override;

    void PlayAnimation(int ID, float secPerFrame);
    void playSingleLoopAnimation(int ID, float secPerFrame);
    void StopAnimation();
    void StopAnimation1();

    static void Reflect(Reflector<AnimationController>& r);

private:
    // Stops the play in `play` and starts set ID in it (only the play of that kind is touched).
    void Start(JobId& play, int ID, float secPerFrame, bool looping);
    Sequence Loop(int id);
    Sequence Single(int id);
    const AnimSpriteSet* Set(int id) const;
    void Show(const Sprite* sprite);
    JobId loop_, single_;
};

}  // namespace tt
