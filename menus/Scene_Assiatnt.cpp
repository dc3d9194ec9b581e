/*
 * Handles the press of an activity button. OnCheckLoadScene stores the panel index, logs the
 * choice and then loads the scene. The other operations leave the chosen mini-game or family in
 * static fields of activeGameMini and splash, which outlive this button's scene.
 */
#include "menus/Scene_Assiatnt.h"

#include <exception>

#include "app/Catalogue.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/platform/SettingsStore.h"
#include "engine/reflect/Reflect.h"
#include "engine/scene/Content.h"
#include "menus/MenuEvents.h"
#include "menus/activeGameMini.h"
#include "shell/splash.h"

namespace tt {

void Scene_Assiatnt::OnCheckLoadScene() {
    // The panel that holds the button, so the carousel reopens on it when the child comes back.
    if (GameObject* p = gameObject()->parent()) SettingsStore::SetInt(Keys::save_Index, p->GetSiblingIndex());
    // A failure in logging is caught here so that the scene still loads. Logging comes before
    // LoadScene because logSelection reads the name of the active scene.
    try {
        logSelection();
    } catch (const std::exception& e) {
        Log::warn("Scene_Assiatnt ", path(), ": analytics failed: ", e.what());
    }
    World::current().LoadScene(Scene);
}

void Scene_Assiatnt::logSelection() {
    // home is tested before miniGame, so a button with both flags still logs its event.
    if (home) {
        menus::LogBareEvent(menus::WithoutSpaces(eventName));
        return;
    }
    if (miniGame) return;
    std::string activity = menus::WithoutSpaces(eventName);
    // Set whichever scene is active; only the event below depends on the mini-games screen.
    if (isSoundSceneClick) SoundCall = activity;
    // An eventName of "Animal Quiz" is logged as "GAMES_AnimalQuiz_Selected".
    if (World::current().activeScene().name == Scenes::New_SubSelection_MiniGames && gameObject()->name != "Home")
        menus::LogBareEvent("GAMES_" + activity + "_Selected");
}

void Scene_Assiatnt::GotoSubScene(int value) {
    // The stored id goes back to 0 with each choice, while the choice itself is kept only in
    // memory.
    SettingsStore::SetInt(Keys::id, 0);
    activeGameMini::activeObj = value;
}

// The piano and the sound boards share one "next activity" family, the instruments another.
void Scene_Assiatnt::OnCheckPiano(int) { splash::SubSelection_num = 3; }

void Scene_Assiatnt::OncheckSound(int) { splash::SubSelection_num = 3; }

// The argument is ignored, as in the two methods above: which operation the button calls decides
// the family.
void Scene_Assiatnt::OnCheckInstrument(int) { splash::SubSelection_num = 1; }

void Scene_Assiatnt::Reflect(Reflector<Scene_Assiatnt>& r) {
    r.field("Scene", &Scene_Assiatnt::Scene)
        .field("eventName", &Scene_Assiatnt::eventName)
        .field("home", &Scene_Assiatnt::home)
        .field("miniGame", &Scene_Assiatnt::miniGame)
        .field("isSoundSceneClick", &Scene_Assiatnt::isSoundSceneClick)
        .staticField("SoundCall", &Scene_Assiatnt::SoundCall)
        .op("OnCheckLoadScene", &Scene_Assiatnt::OnCheckLoadScene)
        .op("GotoSubScene", &Scene_Assiatnt::GotoSubScene)
        .op("OnCheckPiano", &Scene_Assiatnt::OnCheckPiano)
        .op("OncheckSound", &Scene_Assiatnt::OncheckSound)
        .op("OnCheckInstrument", &Scene_Assiatnt::OnCheckInstrument);
}

TT_COMPONENT(Scene_Assiatnt);

}  // namespace tt
