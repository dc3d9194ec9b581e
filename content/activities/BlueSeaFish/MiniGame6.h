#pragma once
// Blue sea fish: fish swim and bob across the sea; the child taps two of a kind to match them.
// Six matches fill the bar and end the game. Each fish lives twice: after its first match it
// swims in again from its edge, after its second it is gone. The first play ever is a tutorial
// in which only one highlighted pair answers.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/reflect/ReflectFwd.h"

namespace tt {

class AudioSource;
class Camera;
class Canvas;
class Text;
class UIImage;
struct AudioClip;
struct Sprite;

class MiniGame6 : public Component {
public:
    std::vector<Ref<GameObject>> fishes;
    std::vector<Ref<GameObject>> fish1Set, fish2Set;  // tutorial pairs, entry by entry
    Ref<UIImage> Progress;
    Ref<Text> count;
    Ref<AudioSource> BGMAudioSource;
    Ref<AudioSource> audioSource;
    std::vector<const AudioClip*> SoundEffectsClips;  // [1] the match sound
    Ref<Canvas> Canvas_temp, Canvas_temp1;
    std::vector<Ref<GameObject>> LevelSuccessIndicators;
    const Sprite* LevelSuccessIndicatorSpr2 = nullptr;

    int ProgressCount = 6;
    float DivderToAdd = 1.f / 6;
    int endCount = 12;
    bool IsTutorialEnded = false;
    bool isDancing = false;
    Ref<GameObject> snapFishObj1, snapFishObj2;
    Vec3 dragObjScale{1, 1, 1};
    Ref<Camera> mainCamera;

    static constexpr float kOrthoSize = 5.76f;
    static constexpr float kEdge = 12;

    void OnEnable() override;
    void Start() override;
    void FixedUpdate() override;

    void Complete();
    void replay();
    void audioUnPause();
    void enableStars();
    void moveObjInLeft(GameObject* obj);
    void moveObjInRight(GameObject* obj);
    void ObjRotation1(GameObject* obj);
    void ObjRotation2(GameObject* obj);
    void DancingMovement();
    void fadeOut(GameObject* obj, int i);

    // The removal count, kept on the application's AppManager.
    int RemovalCount() const;

    static void Reflect(Reflector<MiniGame6>& r);

private:
    void fadeOutOp(GameObject* obj);  // bindings carry one object; the index is not read
    void Tap(Vec2 screen);
    bool IsFish(GameObject* go) const;
    void Pulse(GameObject* fish, const Vec3* restScale = nullptr);
    void Match(GameObject* a, GameObject* b);
    void resetAllCoroutine();
    void playCelebrationMusic();
    void removeMatchedFishes();
    void moveObjects();
    Camera* Cam() const;  // the hub's camera, lent to the game
    void SetOrtho(float size);
    void RestartFrames(int set, float secPerFrame);
    // Scales the fish linearly to `to`, one step a frame.
    Sequence ScaleOver(Ref<GameObject> fish, Vec3 to, float seconds);
    void Forget(GameObject* fish);  // out of the list, and gone
    void AddRemoval();
    // Timed sequences a match stops (bobs, pulses); shrinks and removals always finish.
    JobId Track(Sequence s);
    Sequence BobStartUp();
    Sequence Bob(Ref<GameObject> fish, int which);
    Sequence PulseSeq(Ref<GameObject> fish);
    Sequence LerpScaleDownObj(Ref<GameObject> fish);
    Sequence Stars();
    Sequence Turn(Ref<GameObject> fish, float from, float step, float until, float endAngle, bool thenBob);
    Sequence Dance();
    Sequence FadeOut(Ref<GameObject> fish);
    void PlaceAtEdge(GameObject* fish);

    std::vector<JobId> stoppable_;
    int localRemovals_ = 0;  // when no AppManager lives
};

}  // namespace tt
