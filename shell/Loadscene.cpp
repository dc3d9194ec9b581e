/*
 * Both home-button routes end in GoHome: a mouse release on the collider, and OnCheckLoadscene,
 * which first records a completed activity. GoHome reads the active scene's name once and from
 * that one result decides whether to log an event and set backPressed, and which scene to load.
 * What must outlive the scene change is left in statics, those of LoadingHandler and levelloaded.
 * Clicked and Clicked2 bypass GoHome and its isselection check.
 */
#include "shell/Loadscene.h"

#include "analytics/InitializeAnalytics_CB.h"
#include "app/Catalogue.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/platform/Analytics.h"
#include "engine/platform/SettingsStore.h"
#include "engine/reflect/Reflect.h"
#include "engine/scene/Content.h"
#include "engine/tween/Tween.h"
#include "shell/LoadingHandler.h"

namespace tt {

namespace {
// Bare-name events go through the wrapper. It lives in the first scene, so once that scene is
// gone its rules are applied here the same way.
void LogBareEvent(const std::string& name) {
    if (InitializeAnalytics_CB* a = InitializeAnalytics_CB::_Instance.get()) {
        a->LogAnalyticsEvent(name);
    } else if (InitializeAnalytics_CB::IsValidEventName(name)) {
        Analytics::LogEvent(name);
    } else {
        Log::warn("analytics: dropped invalid event name \"", name, "\"");
    }
}
}  // namespace

// Takes 0.1 off each axis rather than scaling by a factor, so 1 becomes 0.9 and 0.5 becomes 0.4.
void Loadscene::OnMouseDown() {
    if (isselection) return;
    // Not restored: the scene is about to change.
    gameObject()->localScale = gameObject()->localScale - Vec3{0.1f, 0.1f, 0.1f};
}

void Loadscene::OnMouseUp() { GoHome(); }

// The flag, the counter and the tween stop come before GoHome checks isselection, so they take
// effect even on a button that is turned off.
void Loadscene::OnCheckLoadscene() {
    SettingsStore::SetInt(Keys::Completed, 1);
    SettingsStore::SetInt(Keys::RateCounter, SettingsStore::GetInt(Keys::RateCounter) + 1);
    Tweens::KillAll();
    GoHome();
}

void Loadscene::GoHome() {
    if (isselection) return;
    if (ispianoScene) scenename = gameObject()->name;
    bool inMiniGames = World::current().activeScene().name == Scenes::MiniGames;
    if (inMiniGames) {
        LogBareEvent(SettingsStore::GetString(Keys::NewHomeEvent) + "_HomeButton");
        LoadingHandler::backPressed = true;
    }
    // Set to the category screen even when the sub-selection is the scene loaded below.
    LoadingHandler::_LoadsceneName = Scenes::SelectionScreenWithCards;
    World::current().LoadScene(inMiniGames ? Scenes::New_SubSelection_MiniGames : Scenes::SelectionScreenWithCards);
}

void Loadscene::BAckTo(int val) { levelloaded = val; }

void Loadscene::Clicked() { World::current().LoadScene(Scenes::SelectionScreenWithCards); }

// Creates the template first, then hides the grandparent; without a grandparent the template has
// still been requested and only a warning is logged.
void Loadscene::Clicked2(const std::string& templatePath) {
    Content::current().Instantiate(templatePath);
    GameObject* p = gameObject()->parent();
    GameObject* above = p ? p->parent() : nullptr;
    if (above) above->SetActive(false);
    else Log::warn("Loadscene.Clicked2 on ", path(), ": no object two levels above to hide");
}

void Loadscene::Reflect(Reflector<Loadscene>& r) {
    r.field("isselection", &Loadscene::isselection)
        .field("ispianoScene", &Loadscene::ispianoScene)
        .field("scenename", &Loadscene::scenename)
        .staticField("levelloaded", &Loadscene::levelloaded)
        .op("OnCheckLoadscene", &Loadscene::OnCheckLoadscene)
        .op("BAckTo", &Loadscene::BAckTo)
        .op("Clicked", &Loadscene::Clicked)
        .op("Clicked2", &Loadscene::Clicked2);
}

TT_COMPONENT(Loadscene);

void LoadScene::LoadMe() { World::current().LoadScene(1); }

void LoadScene::Reflect(Reflector<LoadScene>& r) { r.op("LoadMe", &LoadScene::LoadMe); }

TT_COMPONENT(LoadScene);

}  // namespace tt
