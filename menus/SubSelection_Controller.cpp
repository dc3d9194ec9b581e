#include "menus/SubSelection_Controller.h"

#include "engine/reflect/Reflect.h"

namespace tt {

void SubSelection_Controller::Reflect(Reflector<SubSelection_Controller>& r) {
    r.staticField("playAlong_value", &SubSelection_Controller::playAlong_value);
}

TT_COMPONENT(SubSelection_Controller);

}  // namespace tt
