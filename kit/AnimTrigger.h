#pragma once
// Every `delay` s (the first after `delay` s) its animator plays state `AnimName` again.
#include <string>

#include "engine/core/Component.h"
#include "engine/reflect/ReflectFwd.h"

namespace tt {

class AnimTrigger : public Component {
public:
    std::string AnimName;
    float delay = 2;

    void OnEnable() override;

    static void Reflect(Reflector<AnimTrigger>& r);

private:
    Sequence Replay();
};

}  // namespace tt
