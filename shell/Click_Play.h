#pragma once
// A play button that shows a happy face and a sound for a moment, locked meanwhile.
#include "engine/core/Component.h"
#include "engine/reflect/ReflectFwd.h"

namespace tt {

class Click_Play : public Component {
public:
    Ref<GameObject> idle;
    Ref<GameObject> Happy;
    float time_delay = 1;

    void OnCheckCkickPlay();

    static void Reflect(Reflector<Click_Play>& r);

private:
    void SetButtonEnabled(bool on);
};

}  // namespace tt
