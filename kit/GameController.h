#pragma once
// A dancer tile: remembers the dancer chosen last across scene loads (`temp`, its object's name)
// and shows it when the tiles come back. Pressing a tile chooses its dancer and opens the dance
// scene. `tempholder` and `tempsleepSceneObj` are the piano selectors' page memory.
#include <optional>
#include <string>

#include "engine/core/Component.h"
#include "engine/reflect/ReflectFwd.h"

namespace tt {

class GameController : public Component {
public:
    Ref<GameObject> defaultObj;  // the dancer shown when none was chosen yet
    Ref<GameObject> myObj;       // this tile's dancer

    static inline std::optional<std::string> temp;   // name of the last chosen dancer
    static inline Ref<GameObject> tempholder;         // the dancer object currently highlighted
    static inline Ref<GameObject> tempsleepSceneObj;  // the sleep-scene object currently highlighted

    void Start() override;
    void OnMouseDown() override;

    static void Reflect(Reflector<GameController>& r);
};

}  // namespace tt
