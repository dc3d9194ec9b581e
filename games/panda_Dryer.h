#pragma once
// The drying area of the bath: the dryer held over it dries the character; five seconds in
// all complete the game.
#include "engine/core/Component.h"
#include "engine/reflect/ReflectFwd.h"

namespace tt {

class panda_Dryer : public Component {
public:
    float ShowerTimer1 = 0;  // seconds the dryer has spent here in all

    static constexpr float kDrySeconds = 5;

    void OnTriggerStay2D(Collider2D& other) override;
    void OnTriggerExit2D(Collider2D& other) override;

    static void Reflect(Reflector<panda_Dryer>& r);
};

}  // namespace tt
