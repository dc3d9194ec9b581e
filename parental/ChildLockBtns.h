#pragma once
// The child lock: the lock button slides out two choices, lock and unlock. Locking hides the
// navigation buttons in `Btn_tohide` so the child cannot leave the activity; unlocking shows them.
// The choices slide back by themselves after 4.5 s.
#include <vector>

#include "engine/core/Component.h"
#include "engine/reflect/ReflectFwd.h"

namespace tt {

class ChildLockBtns : public Component {
public:
    Ref<GameObject> LockBtn;    // the choices, parked at anchored x 200
    Ref<GameObject> UnlockBtn;
    std::vector<Ref<GameObject>> Btn_tohide;

    bool backbtn = false;  // the choices are out
    float wait_val = 0;    // grows by 0.1 x frame time while they are out

    void Start() override;
    void Update() override;

    void ChildLock_Click();
    void Lock_Click();
    void Unlock_Click();
    void btn_Return();

    static void Reflect(Reflector<ChildLockBtns>& r);
};

}  // namespace tt
