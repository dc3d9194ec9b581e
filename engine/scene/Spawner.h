#pragma once
// Puts copies of `prefab` (an object of the scene or a template, see Instantiate.h) under
// `parent` (the spawner's own object when unset) on Spawn(), from bindings, animation events
// or scripts. Each copy is named as its original; `spawned` fires after each.
#include "engine/core/Component.h"
#include "engine/reflect/Reflect.h"
#include "engine/scene/Instantiate.h"

namespace tt {

class Spawner : public Component {
public:
    Prefab prefab;
    Ref<GameObject> parent;
    Bindings spawned;

    // The copy (nullptr when there is nothing to copy).
    GameObject* Spawn();

    static void Reflect(Reflector<Spawner>& r);
};

}  // namespace tt
