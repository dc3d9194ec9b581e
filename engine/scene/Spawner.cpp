/*
 * Makes the copy first and fires spawned only when there is one, so listeners find it already
 * under its parent.
 */
#include "engine/scene/Spawner.h"

namespace tt {

GameObject* Spawner::Spawn() {
    GameObject* copy = Instantiate(prefab, parent ? parent.get() : gameObject());
    if (copy) spawned.Invoke();
    return copy;
}

void Spawner::Reflect(Reflector<Spawner>& r) {
    r.field("prefab", &Spawner::prefab)
        .field("parent", &Spawner::parent)
        .field("spawned", &Spawner::spawned)
        .op("Spawn", &Spawner::Spawn);
}
TT_COMPONENT(Spawner);

}  // namespace tt
