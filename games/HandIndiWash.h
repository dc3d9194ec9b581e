#pragma once
// A pointing hand that demonstrates a drag: it glides to its destination for 3 s, rests 1 s
// and does it again, until a press on the tool turns it off.
#include "engine/core/Component.h"
#include "engine/reflect/ReflectFwd.h"

namespace tt {

class HandIndiWash : public Component {
public:
    bool up = true;  // the demonstration is on
    Ref<GameObject> destination;

    void Start() override;

    void startIndi();
    void IndiStart();
    void stopIndi();

    static void Reflect(Reflector<HandIndiWash>& r);

private:
    // The hand hides by its picture, not its object: its own timers keep running.
    void SetVisible(bool shown);
};

}  // namespace tt
