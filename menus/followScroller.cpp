/*
 * Moves its own object each frame by a set fraction of the distance the followed object has moved
 * since the previous frame.
 */
#include "menus/followScroller.h"

#include "engine/reflect/Reflect.h"

namespace tt {

void followScroller::Start() {
    if (GameObject* s = scrlerPos.get()) lastpos = s->position();
}

void followScroller::Update() {
    GameObject* s = scrlerPos.get();
    if (!s) return;
    Vec3 now = s->position();
    // At 0.2, a followed step from x 0 to 10 gives (0 - 10) * -0.2 = +2.
    gameObject()->Translate((lastpos - now) * -speedCoefficient);
    lastpos = now;
}

void followScroller::Reflect(Reflector<followScroller>& r) {
    r.field("scrlerPos", &followScroller::scrlerPos)
        .field("speedCoefficient", &followScroller::speedCoefficient)
        .field("lastpos", &followScroller::lastpos);
}

TT_COMPONENT(followScroller);

}  // namespace tt
