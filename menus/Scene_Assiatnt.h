#pragma once
// Process-wide state of the sub-selection's scene helper; the helper itself comes later.
#include <optional>
#include <string>

#include "engine/core/Component.h"
#include "engine/reflect/ReflectFwd.h"

namespace tt {

class Scene_Assiatnt : public Component {
public:
    static inline std::optional<std::string> SoundCall;  // name of the activity last started

    static void Reflect(Reflector<Scene_Assiatnt>& r);
};

}  // namespace tt
