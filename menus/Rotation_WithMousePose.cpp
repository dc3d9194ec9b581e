/*
 * Follows the first touch through its phases and turns a sideways drag into a sound. Began stores
 * the start point and arms both directions, Moved compares the current point with that start, and
 * Ended or Canceled disarms them. The two flags carry this state from frame to frame.
 */
#include "menus/Rotation_WithMousePose.h"

#include <cmath>

#include "engine/audio/AudioSource.h"
#include "engine/input/Input.h"
#include "engine/reflect/Reflect.h"
#include "engine/render/Camera.h"

namespace tt {

namespace {
Vec3 ToWorld(Vec2 screen) {
    Camera* cam = Camera::main();
    // Without a main camera the screen position is used as it is, so the threshold is then
    // measured in screen units.
    return cam ? cam->ScreenToWorldPoint({screen.x, screen.y, 0}) : Vec3{screen.x, screen.y, 0};
}
void PlaySource(const Ref<AudioSource>& s) {
    if (AudioSource* a = s.get()) a->Play();
}
}  // namespace

void Rotation_WithMousePose::Update() {
    if (Input::touchCount() == 0) return;
    Touch t = Input::GetTouch(0);
    switch (t.phase) {
        case TouchPhase::Began:
            isRun = isRun1 = true;
            posA = ToWorld(t.position);
            break;
        case TouchPhase::Moved: {
            isTouchMoved = true;
            posB = ToWorld(t.position);
            // posA stays at the touch start, so a slow drag adds up over many frames. With a
            // threshold of 1, going from (0, 0) to (1.5, 0.4) gives dx 1.5 and dy 0.4, and
            // left_swipe plays.
            float dx = std::fabs(posA.x - posB.x), dy = std::fabs(posA.y - posB.y);
            if (dx > dy && dx > touchMoveThreshold) {
                if (posB.x > posA.x) {
                    if (isRun) {
                        PlaySource(left_swipe);
                        isRun = false;
                    }
                } else if (isRun1) {
                    // This direction has its own flag, so a finger that first went right and then
                    // passes far enough left of its start plays both sounds in one touch.
                    PlaySource(right_swipe);
                    isRun1 = false;
                }
            }
            break;
        }
        case TouchPhase::Ended:
        case TouchPhase::Canceled:
            isTouchMoved = isRun = isRun1 = false;
            break;
        default:
            break;
    }
}

void Rotation_WithMousePose::Reflect(Reflector<Rotation_WithMousePose>& r) {
    r.field("left_swipe", &Rotation_WithMousePose::left_swipe)
        .field("right_swipe", &Rotation_WithMousePose::right_swipe)
        .field("touchMoveThreshold", &Rotation_WithMousePose::touchMoveThreshold)
        .field("posA", &Rotation_WithMousePose::posA)
        .field("posB", &Rotation_WithMousePose::posB)
        .field("isTouchMoved", &Rotation_WithMousePose::isTouchMoved)
        .field("isRun", &Rotation_WithMousePose::isRun)
        .field("isRun1", &Rotation_WithMousePose::isRun1);
}

TT_COMPONENT(Rotation_WithMousePose);

}  // namespace tt
