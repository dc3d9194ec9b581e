#pragma once
// Pressing its collider loads a scene and puts time back to normal speed.
#include <string>

#include "engine/core/Component.h"
#include "engine/reflect/ReflectFwd.h"

namespace tt {

class Swipe_Scene : public Component {
public:
    std::string Scene;

    void OnMouseDown() override;

    static void Reflect(Reflector<Swipe_Scene>& r);
};

}  // namespace tt
