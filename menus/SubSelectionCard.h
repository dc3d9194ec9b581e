#pragma once
// Controller of the mini-games sub-selection: places its header on arrival and runs the
// rate-us arrival check there.
#include "engine/core/Component.h"
#include "engine/reflect/ReflectFwd.h"

namespace tt {

class RectTransform;

class SubSelectionCard : public Component {
public:
    Ref<GameObject> AdPanel;        // hidden on start
    Ref<RectTransform> Home;        // anchored y -20 on start
    Ref<RectTransform> GameText;    // anchored y -80 on start
    Ref<RectTransform> ScrollRect;  // anchored y 350 on start

    void Start() override;
    void WaitForRateUs();

    static void Reflect(Reflector<SubSelectionCard>& r);
};

}  // namespace tt
