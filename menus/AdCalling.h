#pragma once
// The next button of the piano, sound-board and instrument activities: through the loading
// screen to the scene the scene data names.
#include <string>

#include "engine/core/Component.h"
#include "engine/reflect/ReflectFwd.h"

namespace tt {

class AdCalling : public Component {
public:
    Ref<GameObject> loadingscene;  // the loading screen
    std::string Load_string;       // the next scene

    void NextLevelBtn();

    static void Reflect(Reflector<AdCalling>& r);
};

}  // namespace tt
