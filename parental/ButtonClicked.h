#pragma once
// Tap component of the gate's close button (and other gate buttons): on a fresh single tap on
// its box collider, then on its circle collider, it hides `IndicatorOff` and sends
// `SendMessageToTraget` to `TragetObject` with the first parameter that applies (int, string,
// object; the object only for the box collider). A close ("DeativeObj" with an object) logs
// "ParentsPopupClosed" with "result" = "Close" first.
#include <string>

#include "engine/core/Component.h"
#include "engine/reflect/ReflectFwd.h"

namespace tt {

class Collider2D;

class ButtonClicked : public Component {
public:
    Ref<GameObject> TragetObject;
    std::string SendMessageToTraget;     // operation name
    int IntParameter = -1;               // -1: not used
    std::string StringParameter = "None";  // "None": not used
    Ref<GameObject> gameObjectParameter;   // optional
    Ref<GameObject> IndicatorOff;          // optional hint, hidden whenever the button is tapped

    void Update() override;

    static void Reflect(Reflector<ButtonClicked>& r);

private:
    bool tapped(const Collider2D* c) const;
    void Send(bool offerObject);
};

}  // namespace tt
