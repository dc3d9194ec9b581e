#pragma once
// A target of animation events in the band templates: DisableMask lets the listed sprites show
// outside their masks (a character stepping out of its frame).
#include <vector>

#include "engine/core/Component.h"
#include "engine/reflect/ReflectFwd.h"

namespace tt {

class SpriteRenderer;

class AnimationFunctionCalling : public Component {
public:
    std::vector<Ref<SpriteRenderer>> Sp;

    void DisableMask();

    static void Reflect(Reflector<AnimationFunctionCalling>& r);
};

}  // namespace tt
