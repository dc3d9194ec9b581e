#pragma once
// Zooms the 2D camera to the screen's shape; on 16:10 it can also move the board and background.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/reflect/ReflectFwd.h"

namespace tt {

class MultiRez : public Component {
public:
    Ref<GameObject> blackLayer;
    bool Is_Setter = false;
    Ref<GameObject> board_Setter;
    Vec3 Board_Scale{1, 1, 1};
    Vec3 Board_Pos;
    Ref<GameObject> BackGroundSetter;
    Vec3 Backgound_Pos;

    static inline float Res_Value = 0;

    void OnEnable() override;

    static void Reflect(Reflector<MultiRez>& r);
};

}  // namespace tt
