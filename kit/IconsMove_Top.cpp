/*
 * Moves its object up every frame and can destroy it after a set time.
 */
#include "kit/IconsMove_Top.h"

#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/reflect/Reflect.h"

namespace tt {

void IconsMove_Top::Start() {
    Invoke(
        [this] {
            // Read when the time is up, so a change made after Start still counts.
            if (Is_Dest) World::current().Destroy(gameObject());
        },
        destroiye_time);
}

// Speed 2 over a 0.5 s frame moves 1 unit.
void IconsMove_Top::Update() { gameObject()->Translate({0, speed * Time::deltaTime, 0}); }

void IconsMove_Top::Reflect(Reflector<IconsMove_Top>& r) {
    r.field("speed", &IconsMove_Top::speed)
        .field("destroiye_time", &IconsMove_Top::destroiye_time)
        .field("Is_Dest", &IconsMove_Top::Is_Dest);
}

TT_COMPONENT(IconsMove_Top);

}  // namespace tt
