#pragma once
// Keeps its animator in one state: when the animator has left `animationName`, it plays it again
// `delay` s later (one restart at a time; the next may come 0.1 s after it).
#include <string>

#include "engine/core/Component.h"
#include "engine/reflect/ReflectFwd.h"

namespace tt {

class AnimationReset : public Component {
public:
    std::string animationName;
    float delay = 0.5f;
    bool pending = false;

    void Update() override;
    void OnDisable() override { pending = false; }

    static void Reflect(Reflector<AnimationReset>& r);

private:
    Sequence Restart();
};

}  // namespace tt
