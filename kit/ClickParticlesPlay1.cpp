/*
 * Puts its object at the pointer on activation and plays the referenced particle system.
 * Reparenting and the timed hiding are left to ClickParticlesPlay::PlayThenPark, which runs first.
 */
#include "kit/ClickParticlesPlay1.h"

#include "engine/input/Input.h"
#include "engine/reflect/Reflect.h"
#include "engine/render/Camera.h"
#include "engine/render/Particles.h"
#include "kit/ClickParticlesPlay.h"

namespace tt {

void ClickParticlesPlay1::OnEnable() {
    ClickParticlesPlay::PlayThenPark(*this, playingArea.get(), IntialArea.get(), activeTime);
    // Without a main camera the object keeps its place and the particles still play.
    if (Camera* cam = Camera::main()) {
        Vec2 p = Input::mousePosition();
        Vec3 w = cam->ScreenToWorldPoint({p.x, p.y, screenPoint.z});
        // World point (2, 1) with offset (0.5, -1) gives (2.5, 0, 0); the offset's z is not used.
        gameObject()->setPosition({w.x + offset.x, w.y + offset.y, 0});
    }
    if (ParticleSystem* ps = partSys.get()) ps->Play();
}

void ClickParticlesPlay1::Reflect(Reflector<ClickParticlesPlay1>& r) {
    r.field("playingArea", &ClickParticlesPlay1::playingArea)
        .field("IntialArea", &ClickParticlesPlay1::IntialArea)
        .field("activeTime", &ClickParticlesPlay1::activeTime)
        .field("partSys", &ClickParticlesPlay1::partSys)
        .field("screenPoint", &ClickParticlesPlay1::screenPoint)
        .field("offset", &ClickParticlesPlay1::offset);
}

TT_COMPONENT(ClickParticlesPlay1);

}  // namespace tt
