#pragma once
// Tap component of the gate's number buttons: on a fresh single tap on its own box collider it
// sends `SendMessageToTraget` with `IntParameter` to `TragetObject` (the gate: "CheckAnswer").
#include <string>

#include "engine/core/Component.h"
#include "engine/reflect/ReflectFwd.h"

namespace tt {

class ClickParental : public Component {
public:
    Ref<GameObject> TragetObject;
    std::string SendMessageToTraget;  // operation name, bare or "Component.Operation"
    int IntParameter = -1;            // -1: no call

    void Update() override;

    static void Reflect(Reflector<ClickParental>& r);
};

}  // namespace tt
