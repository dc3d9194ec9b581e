#include "shell/LoadingHandler.h"

#include "app/Catalogue.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/platform/Analytics.h"
#include "engine/platform/SettingsStore.h"
#include "engine/reflect/Reflect.h"
#include "engine/scene/Content.h"
#include "menus/Scene_Assiatnt.h"
#include "parental/AdditionParentalPanel.h"
#include "parental/ParentalSupport.h"

namespace tt {

void LoadingHandler::OnEnable() {
    const std::string& scene = World::current().activeScene().name;
    // Callers show the panel first and write the target after, so this default only stands
    // when nobody writes one during the first wait.
    if (scene != Scenes::Lullabies && scene != Scenes::MiniGames) {
        _LoadsceneName = Scenes::SelectionScreenWithCards;
    } else if (scene == Scenes::MiniGames && backPressed) {
        backPressed = false;
        _LoadsceneName = Scenes::New_SubSelection_MiniGames;
    }
    StartSequence(LoadingSequence());
}

void LoadingHandler::Show() {
    if (!gameObject()->activeSelf()) gameObject()->SetActive(true);
}

void LoadingHandler::OnCheckLoad() { StartSequence(LoadingSequence()); }

Sequence LoadingHandler::LoadingSequence() {
    progress = 0;
    _load = true;
    if (IsHome) {
        co_await Wait(1);
        co_await CompleteWait();
    } else {
        co_await Wait(2);
        Analytics::LogEvent("HomeButtonTapped", {{"ActivityComplete", "false"}});
        co_await LoadTarget();
    }
}

Sequence LoadingHandler::CompleteWait() {
    co_await Wait(2);
    if (!_LoadsceneName) {
        gameObject()->SetActive(false);
        co_return;
    }
    co_await LoadTarget();
}

Sequence LoadingHandler::LoadTarget() {
    if (!NotSwitchTheScene && _LoadsceneName && !_LoadsceneName->empty()) {
        Log::info("loading screen: leaving \"", Scene_Assiatnt::SoundCall.value_or(""), "\" for \"", *_LoadsceneName,
                  "\"");
        // A missing scene is logged and the screen stays. The panel covers the old scene until
        // the new one is in, however many frames its preparation takes.
        auto op = World::current().LoadSceneAsync(*_LoadsceneName);
        while (!op->isDone) co_await NextFrame();
    }
    // Releasing unused resources finishes by the next frame; the panel closes after it.
    co_await NextFrame();
    gameObject()->SetActive(false);
}

void LoadingHandler::Rate() {
    // The store page leaves the application, and a child can reach this button: a grown-up
    // answers the parental gate first, and only a right answer rates. The loading screen goes on
    // once the gate has closed, whatever the answer.
    Ref<LoadingHandler> self = this;
    auto goOn = [self] {
        if (LoadingHandler* h = self.get(); h && h->isActiveAndEnabled()) h->StartSequence(h->CompleteWait());
    };
    bool asked = AdditionParentalPanel::AskFor(
        "RateUs",
        [] {
            SettingsStore::SetInt(Keys::RateDone, 1);
            OpenSettingsLink("links.storePage", "LoadingHandler.Rate");
        },
        goOn);
    if (!asked) goOn();
}

void LoadingHandler::cross() {
    Analytics::LogEvent("Rate_Game", {{"Cross", "true"}});
    if (GameObject* r = rate_us.get()) r->SetActive(false);
    StartSequence(CompleteWait());
}

void LoadingHandler::OnCheckRatecheck() { Analytics::LogEvent("Rate_Game", {{"placement", "LevelCompleted"}}); }

void LoadingHandler::Reflect(Reflector<LoadingHandler>& r) {
    r.field("IsHome", &LoadingHandler::IsHome)
        .field("NotSwitchTheScene", &LoadingHandler::NotSwitchTheScene)
        .field("rate_us", &LoadingHandler::rate_us)
        .field("progress", &LoadingHandler::progress)
        .field("_load", &LoadingHandler::_load)
        .staticField("_LoadsceneName", &LoadingHandler::_LoadsceneName)
        .staticField("backPressed", &LoadingHandler::backPressed)
        .op("Show", &LoadingHandler::Show)
        .op("OnCheckLoad", &LoadingHandler::OnCheckLoad)
        .op("Rate", &LoadingHandler::Rate)
        .op("cross", &LoadingHandler::cross)
        .op("OnCheckRatecheck", &LoadingHandler::OnCheckRatecheck);
}

TT_COMPONENT(LoadingHandler);

}  // namespace tt
