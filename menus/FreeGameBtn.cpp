#include "menus/FreeGameBtn.h"

#include "engine/reflect/Reflect.h"

namespace tt {

void FreeGameBtn::Reflect(Reflector<FreeGameBtn>& r) {
    r.staticField("on", &FreeGameBtn::on);
}

TT_COMPONENT(FreeGameBtn);

}  // namespace tt
