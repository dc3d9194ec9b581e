#include "menus/RateUsHandler.h"

#include "engine/reflect/Reflect.h"

namespace tt {

void RateUsHandler::Reflect(Reflector<RateUsHandler>& r) {
    r.staticField("instance", &RateUsHandler::instance);
}

TT_COMPONENT(RateUsHandler);

}  // namespace tt
