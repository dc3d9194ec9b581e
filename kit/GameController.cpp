#include "kit/GameController.h"

#include "engine/reflect/Reflect.h"

namespace tt {

void GameController::Reflect(Reflector<GameController>& r) {
    r.staticField("temp", &GameController::temp)
        .staticField("tempholder", &GameController::tempholder)
        .staticField("tempsleepSceneObj", &GameController::tempsleepSceneObj);
}

TT_COMPONENT(GameController);

}  // namespace tt
