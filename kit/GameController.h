#pragma once
// Process-wide page memory of the dancers and sleep scenes; the controller itself comes later.
#include <optional>
#include <string>

#include "engine/core/Component.h"
#include "engine/reflect/ReflectFwd.h"

namespace tt {

class GameController : public Component {
public:
    static inline std::optional<std::string> temp;   // name of the last chosen dancer
    static inline Ref<GameObject> tempholder;         // the dancer object currently highlighted
    static inline Ref<GameObject> tempsleepSceneObj;  // the sleep-scene object currently highlighted

    static void Reflect(Reflector<GameController>& r);
};

}  // namespace tt
