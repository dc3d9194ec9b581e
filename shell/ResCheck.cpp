/*
 * Awake measures the screen, stores its class and publishes the component through instance for
 * others to read.
 */
#include "shell/ResCheck.h"

#include "engine/reflect/Reflect.h"
#include "shell/ScreenShape.h"

TT_ENUM_NAMES(tt::ResType, "iphone6", "iphonex", "tab");

namespace tt {

// 2048x1536 gives 1.33 and tab, 1920x1080 gives 1.78 and iphone6, while 1.6 keeps the scene's
// value. The equality relies on the two-decimal rounding.
ResType ResCheck::Classify(float r, ResType keep) {
    if (r < 1.45f) return ResType::tab;
    if (r == 1.78f) return ResType::iphone6;
    if (r >= 2.f) return ResType::iphonex;
    return keep;  // between the named shapes the scene's own choice stands
}

void ResCheck::Awake() {
    aspect = ScreenAspect();
    resType = Classify(aspect, resType);
    instance = this;
}

void ResCheck::Reflect(Reflector<ResCheck>& r) {
    r.field("resType", &ResCheck::resType)
        .field("aspect", &ResCheck::aspect)
        .staticField("instance", &ResCheck::instance);
}

TT_COMPONENT(ResCheck);

}  // namespace tt
