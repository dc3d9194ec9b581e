/*
 * Places and scales its own object for tablets, with one layout for the piano scene and another
 * for the rest, after setting the main camera's zoom.
 */
#include "shell/MultiRez1.h"

#include "app/Catalogue.h"
#include "engine/core/World.h"
#include "engine/reflect/Reflect.h"
#include "engine/render/Camera.h"
#include "shell/splash.h"

namespace tt {

void MultiRez1::OnEnable() {
    // Read once on enabling, so the flag must have been set by then.
    if (!splash::istab) return;
    if (Camera* cam = Camera::main()) cam->orthographicSize = orthographicSize;
    GameObject* go = gameObject();
    if (World::current().activeScene().name == Scenes::Piano) {
        go->localPosition = {0, -2.56f, 0};
        go->localScale = {1.22f, 1.22f, 1};
    } else {
        go->localPosition = {0.01f, -2.56f, 0};
        go->localScale = {0.8f, 0.8f, 1};
    }
}

void MultiRez1::Reflect(Reflector<MultiRez1>& r) { r.field("orthographicSize", &MultiRez1::orthographicSize); }

TT_COMPONENT(MultiRez1);

}  // namespace tt
