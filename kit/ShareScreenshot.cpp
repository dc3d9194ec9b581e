#include "kit/ShareScreenshot.h"

#include <ctime>

#include "engine/platform/Platform.h"
#include "engine/reflect/Reflect.h"

namespace tt {

void ShareScreenshot::Share() {
    // Local date and time make the name; a counter keeps two pictures of one second apart.
    std::time_t now = std::time(nullptr);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", std::localtime(&now));
    lastPath = Platform::SaveScreenshot(std::string("tapatune-") + stamp + "-" + std::to_string(saved + 1) + ".png");
    if (!lastPath.empty()) ++saved;
}

void ShareScreenshot::Reflect(Reflector<ShareScreenshot>& r) {
    r.field("lastPath", &ShareScreenshot::lastPath).field("saved", &ShareScreenshot::saved).op("Share", &ShareScreenshot::Share);
}

TT_COMPONENT(ShareScreenshot);

}  // namespace tt
