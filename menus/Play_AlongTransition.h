#pragma once
// A transition overlay that covers a switch for four seconds and then hides itself.
#include "engine/core/Component.h"
#include "engine/reflect/ReflectFwd.h"

namespace tt {

class Play_AlongTransition : public Component {
public:
    bool InterstitialAdStopHere = false;  // true: closes as soon as it is shown

    void OnEnable() override;

    static void Reflect(Reflector<Play_AlongTransition>& r);

private:
    Sequence Cover();
};

}  // namespace tt
