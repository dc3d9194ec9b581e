#pragma once
// Swaps the old home button for the new one when the scene starts.
#include "engine/core/Component.h"
#include "engine/reflect/ReflectFwd.h"

namespace tt {

class HomeBtnTest : public Component {
public:
    Ref<GameObject> OldHome;
    Ref<GameObject> NewHome;

    void Start() override;

    static void Reflect(Reflector<HomeBtnTest>& r);
};

}  // namespace tt
