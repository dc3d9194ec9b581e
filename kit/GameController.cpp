/*
 * Carries the chosen dancer between scenes by object name, in a static that outlives the tiles. A
 * press stores the name and loads the dance scene; Start looks the name up and activates the
 * dancer.
 */
#include "kit/GameController.h"

#include "app/Catalogue.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/reflect/Reflect.h"

namespace tt {

void GameController::Start() {
    // With no choice yet only the default's name is stored; tiles starting later find it set and
    // do the lookup.
    if (!temp) {
        if (GameObject* d = defaultObj.get()) temp = d->name;
        return;
    }
    GameObject* chosen = World::current().Find(*temp);
    if (!chosen) return;
    // The name found is a tile's (its dancer shows) or the dancer's own.
    auto* tile = chosen->GetComponent<GameController>();
    GameObject* dancer = tile ? tile->myObj.get() : chosen;
    if (dancer) dancer->SetActive(true);
}

void GameController::OnMouseDown() {
    // A tile without a dancer keeps the earlier choice and still opens the scene.
    if (GameObject* mine = myObj.get(); mine && temp != mine->name) temp = mine->name;
    World::current().LoadScene(Scenes::DanceScene);
}

void GameController::Reflect(Reflector<GameController>& r) {
    r.field("defaultObj", &GameController::defaultObj)
        .field("myObj", &GameController::myObj)
        .staticField("temp", &GameController::temp)
        .staticField("tempholder", &GameController::tempholder)
        .staticField("tempsleepSceneObj", &GameController::tempsleepSceneObj);
}

TT_COMPONENT(GameController);

}  // namespace tt
