/*
 * Polls the touch input every frame and turns a tap on the object's own box collider into a
 * by-name message carrying an integer.
 */
#include "parental/ClickParental.h"

#include "engine/input/Input.h"
#include "engine/physics/Collider2D.h"
#include "engine/reflect/Reflect.h"
#include "kit/Utility.h"
#include "parental/ParentalSupport.h"

namespace tt {

void ClickParental::Update() {
    // Only the frame in which the first touch begins gets through, so a finger held down sends the
    // message once.
    if (Input::touchCount() < 1 || Input::GetTouch(0).phase != TouchPhase::Began) return;
    auto* box = GetComponent<BoxCollider2D>();
    if (!box || !Utility::isClicked_2D(box)) return;
    GameObject* target = TragetObject.get();
    if (!target || IntParameter == -1) return;
    SendMessageTo(*target, SendMessageToTraget, Value(static_cast<int64_t>(IntParameter)));
}

void ClickParental::Reflect(Reflector<ClickParental>& r) {
    r.field("TragetObject", &ClickParental::TragetObject)
        .field("SendMessageToTraget", &ClickParental::SendMessageToTraget)
        .field("IntParameter", &ClickParental::IntParameter);
}

TT_COMPONENT(ClickParental);

}  // namespace tt
