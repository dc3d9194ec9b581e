/*
 * Lowers an angle by the frame's share of `multiple` and writes it as the whole rotation, so x and
 * y are held at 0.
 */
#include "kit/Z.h"

#include <cmath>

#include "engine/core/Time.h"
#include "engine/reflect/Reflect.h"

namespace tt {

void Z::Update() {
    speed = std::fmod(speed - multiple * Time::deltaTime, 360.f);  // the same angle, kept small
    gameObject()->setEulerAngles({0, 0, speed});
}

void Z::Reflect(Reflector<Z>& r) { r.field("speed", &Z::speed).field("multiple", &Z::multiple); }

TT_COMPONENT(Z);

}  // namespace tt
