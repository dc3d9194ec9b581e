/*
 * Opens a free-games activity from a button. The handlers that take an index store it in a static
 * of another class, activeGameMini::activeObj or LullabiesSelection::LullabiisNum, before they
 * call Open, so it is in place when the new scene starts. Open logs the start and loads
 * Scene_String.
 */
#include "menus/Select_FreeGame.h"

#include "engine/core/World.h"
#include "engine/reflect/Reflect.h"
#include "menus/MenuEvents.h"
#include "menus/activeGameMini.h"
#include "music/LullabiesSelection.h"

namespace tt {

void Select_FreeGame::Open() {
    // The event goes out before the load, so it is logged even when the scene cannot be opened.
    menus::LogEvent("ActivityStarted", "CategoryName", "FreeGames", "ActivityName", menus::WithoutSpaces(Scene_String));
    World::current().LoadScene(Scene_String);  // a scene not built yet is logged; the panel stays
}

void Select_FreeGame::OnCheckLoadPiano() { Open(); }

void Select_FreeGame::OnCheckLoadMiniGame(int index) {
    activeGameMini::activeObj = index;
    Open();
}

void Select_FreeGame::OnCheckLoadSound(int index) {
    activeGameMini::activeObj = index;
    Open();
}

void Select_FreeGame::OnCheckLoadSleeping(int index) {
    LullabiesSelection::LullabiisNum = index;
    Open();
}

void Select_FreeGame::Reflect(Reflector<Select_FreeGame>& r) {
    r.field("Scene_String", &Select_FreeGame::Scene_String)
        .op("OnCheckLoadPiano", &Select_FreeGame::OnCheckLoadPiano)
        .op("OnCheckLoadMiniGame", &Select_FreeGame::OnCheckLoadMiniGame)
        .op("OnCheckLoadSound", &Select_FreeGame::OnCheckLoadSound)
        .op("OnCheckLoadSleeping", &Select_FreeGame::OnCheckLoadSleeping);
}

TT_COMPONENT(Select_FreeGame);

}  // namespace tt
