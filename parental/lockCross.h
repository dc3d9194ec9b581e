#pragma once
// Switches a screen to its newer home button: the cross and the old home hide, the new home shows.
#include "engine/core/Component.h"
#include "engine/reflect/ReflectFwd.h"

namespace tt {

class lockCross : public Component {
public:
    Ref<GameObject> CrossBtn;
    Ref<GameObject> OldHome;
    Ref<GameObject> NewHome;

    void Start() override;

    static void Reflect(Reflector<lockCross>& r);
};

}  // namespace tt
