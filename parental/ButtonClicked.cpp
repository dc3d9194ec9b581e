/*
 * Polls the first touch each frame and turns a hit on the object's box or circle collider into a
 * message sent by name. Send chooses a single parameter in a fixed order.
 */
#include "parental/ButtonClicked.h"

#include "app/Catalogue.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider2D.h"
#include "engine/platform/Analytics.h"
#include "engine/platform/SettingsStore.h"
#include "engine/reflect/Reflect.h"
#include "kit/Utility.h"
#include "parental/ParentalSupport.h"

namespace tt {

bool ButtonClicked::tapped(const Collider2D* c) const {
    // Only the frame in which the touch begins counts, so holding a finger down does not repeat
    // the message. Touch 0 must exist, which Update checks first.
    return c && Input::GetTouch(0).phase == TouchPhase::Began && Utility::isClicked_2D(c);
}

void ButtonClicked::Send(bool offerObject) {
    SetShown(IndicatorOff.get(), false);
    GameObject* target = TragetObject.get();
    if (!target) return;
    // The first parameter in use wins: with 7 and a string both set, only 7 is sent. The markers
    // -1 and "None" themselves cannot be sent as values.
    if (IntParameter != -1) {
        SendMessageTo(*target, SendMessageToTraget, Value(static_cast<int64_t>(IntParameter)));
    } else if (StringParameter != "None") {
        SendMessageTo(*target, SendMessageToTraget, Value(StringParameter));
    } else if (GameObject* obj = offerObject ? gameObjectParameter.get() : nullptr) {
        // Logged before sending, because closing can run a callback that asks again and overwrites
        // the stored reason.
        if (SendMessageToTraget == "DeativeObj")
            Analytics::LogEvent("ParentsPopupClosed",
                                {{"reason", SettingsStore::GetString(Keys::ParentalReason)}, {"result", "Close"}});
        SendMessageTo(*target, SendMessageToTraget, Value(), obj);
    } else {
        // Circle taps also end here when only an object is set, so the operation is called without
        // it.
        SendMessageTo(*target, SendMessageToTraget);
    }
}

void ButtonClicked::Update() {
    if (Input::touchCount() < 1) return;
    // The circle collider is tested after the box in the same frame; the first call may have
    // switched this component or its object off.
    if (tapped(GetComponent<BoxCollider2D>())) Send(true);
    if (!isActiveAndEnabled()) return;
    if (tapped(GetComponent<CircleCollider2D>())) Send(false);
}

void ButtonClicked::Reflect(Reflector<ButtonClicked>& r) {
    r.field("TragetObject", &ButtonClicked::TragetObject)
        .field("SendMessageToTraget", &ButtonClicked::SendMessageToTraget)
        .field("IntParameter", &ButtonClicked::IntParameter)
        .field("StringParameter", &ButtonClicked::StringParameter)
        .field("gameObjectParameter", &ButtonClicked::gameObjectParameter)
        .field("IndicatorOff", &ButtonClicked::IndicatorOff);
}

TT_COMPONENT(ButtonClicked);

}  // namespace tt
