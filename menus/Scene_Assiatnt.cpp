#include "menus/Scene_Assiatnt.h"

#include "engine/reflect/Reflect.h"

namespace tt {

void Scene_Assiatnt::Reflect(Reflector<Scene_Assiatnt>& r) {
    r.staticField("SoundCall", &Scene_Assiatnt::SoundCall);
}

TT_COMPONENT(Scene_Assiatnt);

}  // namespace tt
