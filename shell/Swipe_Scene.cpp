/*
 * Requests the scene named in its data, then resets the process-wide time scale so a paused or
 * slowed speed ends too.
 */
#include "shell/Swipe_Scene.h"

#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/reflect/Reflect.h"

namespace tt {

void Swipe_Scene::OnMouseDown() {
    World::current().LoadScene(Scene);
    Time::timeScale = 1;
}

void Swipe_Scene::Reflect(Reflector<Swipe_Scene>& r) { r.field("Scene", &Swipe_Scene::Scene); }

TT_COMPONENT(Swipe_Scene);

}  // namespace tt
