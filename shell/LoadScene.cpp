/*
 * Offers a by-name operation that loads the scene at index 1.
 */
#include "shell/LoadScene.h"

#include "engine/core/World.h"
#include "engine/reflect/Reflect.h"

namespace tt {

void LoadScene::LoadMe() { World::current().LoadScene(1); }

void LoadScene::Reflect(Reflector<LoadScene>& r) { r.op("LoadMe", &LoadScene::LoadMe); }

TT_COMPONENT(LoadScene);

}  // namespace tt
