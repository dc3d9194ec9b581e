#pragma once
// The two-finger gate: the fingers with ids 0 and 1 must each rest on a marked target (an
// object whose name contains "Toddler") for just over a second; then the gate shows
// `panelParents` (when `mainPage`), puts the targets back to normal and hides itself.
#include "engine/core/Component.h"
#include "engine/reflect/ReflectFwd.h"

namespace tt {

struct Sprite;

class ToucParental : public Component {
public:
    const Sprite* touchSprite = nullptr;   // on a target while a finger holds it
    const Sprite* normalSprite = nullptr;  // the targets' normal look
    bool mainPage = false;
    Ref<GameObject> panelParents;          // opened on success when mainPage

    float _timer = 2;  // counts down while both fingers hold; passes below 1
    bool checkfingure1 = false;
    bool checkfingure2 = false;
    Ref<GameObject> obj1;  // the held targets' pictures (sprite renderer or UI image)
    Ref<GameObject> obj2;

    void OnEnable() override;
    void Update() override;

    static void Reflect(Reflector<ToucParental>& r);

private:
    void Hold(int finger, Vec2 screen);
    void Lift(int finger);
};

}  // namespace tt
