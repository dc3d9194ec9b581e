#include "menus/activeGameMini.h"

#include "engine/reflect/Reflect.h"

namespace tt {

void activeGameMini::Reflect(Reflector<activeGameMini>& r) {
    r.staticField("activeObj", &activeGameMini::activeObj).staticField("intsnace", &activeGameMini::intsnace);
}

TT_COMPONENT(activeGameMini);

}  // namespace tt
