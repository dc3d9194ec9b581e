#include "menus/SelectSceneCards.h"

#include "engine/reflect/Reflect.h"

namespace tt {

void SelectSceneCards::Reflect(Reflector<SelectSceneCards>& r) {
    r.staticField("FreeGame_bool", &SelectSceneCards::FreeGame_bool)
        .staticField("rect_value", &SelectSceneCards::rect_value)
        .staticField("is_Pos", &SelectSceneCards::is_Pos);
}

TT_COMPONENT(SelectSceneCards);

}  // namespace tt
