#pragma once
// A button of the free-games panel: starts its activity in free-games mode.
#include <string>

#include "engine/core/Component.h"
#include "engine/reflect/ReflectFwd.h"

namespace tt {

class Select_FreeGame : public Component {
public:
    std::string Scene_String;  // the scene the button opens

    void OnCheckLoadPiano();
    void OnCheckLoadMiniGame(int index);
    void OnCheckLoadSound(int index);
    void OnCheckLoadSleeping(int index);

    static void Reflect(Reflector<Select_FreeGame>& r);

private:
    void Open();
};

}  // namespace tt
