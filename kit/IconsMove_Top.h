#pragma once
// Rises at `speed` units a second; with `Is_Dest` it is destroyed `destroiye_time` s after it starts.
#include "engine/core/Component.h"
#include "engine/reflect/ReflectFwd.h"

namespace tt {

class IconsMove_Top : public Component {
public:
    float speed = 0;
    float destroiye_time = 0;
    bool Is_Dest = false;

    void Start() override;
    void Update() override;

    static void Reflect(Reflector<IconsMove_Top>& r);
};

}  // namespace tt
