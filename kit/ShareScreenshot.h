#pragma once
// The share button: saves a picture of the screen as a PNG in the application's data folder.
// Sharing it onwards is the platform's business and does nothing here.
#include <string>

#include "engine/core/Component.h"
#include "engine/reflect/ReflectFwd.h"

namespace tt {

class ShareScreenshot : public Component {
public:
    std::string lastPath;  // where the last picture went ("" when none was saved)
    int saved = 0;

    void Share();
    static void Reflect(Reflector<ShareScreenshot>& r);
};

}  // namespace tt
