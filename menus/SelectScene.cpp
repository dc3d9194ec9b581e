#include "menus/SelectScene.h"

#include "engine/reflect/Reflect.h"

namespace tt {

void SelectScene::Reflect(Reflector<SelectScene>& r) {
    r.staticField("FreeGame_bool", &SelectScene::FreeGame_bool)
        .staticField("rect_value", &SelectScene::rect_value)
        .staticField("is_Pos", &SelectScene::is_Pos);
}

TT_COMPONENT(SelectScene);

}  // namespace tt
