/*
 * Runs the mini-game rotation around one static index, activeObj, which survives scene loads.
 * OnEnable either creates the game for that index from a template, in the hub scene, or shows one
 * already placed in objcts, and then grows the next button. Finishing a game goes through
 * OnCheckLoadCompletion and moving on through NextLevelBtn; both advance the index, and
 * NextLevelBtn also reloads the hub, whose OnEnable reads the new value. SoundNextLevelBtn sets
 * the index itself and switches between the hub and the sound scene.
 */
#include "menus/activeGameMini.h"

#include <exception>

#include "analytics/GameDataEventCall.h"
#include "app/Catalogue.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/platform/SettingsStore.h"
#include "engine/reflect/Reflect.h"
#include "engine/render/Camera.h"
#include "engine/scene/Content.h"
#include "engine/tween/Tween.h"
#include "menus/Activities.h"
#include "menus/FreeGameBtn.h"
#include "menus/MenuEvents.h"
#include "menus/Scene_Assiatnt.h"
#include "menus/SelectScene.h"
#include "shell/LoadingHandler.h"
#include "shell/soundref.h"
#include "shell/splash.h"

namespace tt {

namespace {
bool InHubScene() { return World::current().activeScene().name == Scenes::MiniGames; }

// An index outside the list gives null, so activeObj can be passed in unchecked.
template <class T> T* At(const std::vector<Ref<T>>& list, int i) {
    return i >= 0 && i < static_cast<int>(list.size()) ? list[static_cast<size_t>(i)].get() : nullptr;
}
}  // namespace

std::vector<std::string> activeGameMini::Games() {
    std::vector<std::string> names;
    for (auto& g : Activities::Rotation()) names.push_back(g.id);
    return names;
}

std::optional<std::string> activeGameMini::GameName(int index) {
    auto game = Activities::RotationAt(index);
    return game ? std::optional<std::string>(game->id) : std::nullopt;
}

void activeGameMini::OnEnable() {
    if (!objcts.empty())
        if (GameObject* c = At(circle, 0)) c->SetActive(true);
    intsnace = this;
    if (InHubScene()) {
        CreateGame();
    } else if (GameObject* placed = At(objcts, activeObj)) {
        placed->SetActive(true);
    } else {
        Log::warn("mini-games: no placed game ", activeObj, " in ", path());
    }
    // Selecting stops every running tween, so it goes before the next button starts growing:
    // a next button that never grows would leave the child without a way on.
    if (!(InHubScene() && splash::ScenerioName == "true")) OnCheckLoadObject(activeObj);
    GrowNextButton();
}

// Failures are logged and kept inside, so OnEnable still reaches GrowNextButton and the child can
// move on.
void activeGameMini::CreateGame() {
    try {
        std::optional<Activities::MiniGame> chosen = Activities::RotationAt(activeObj);
        if (!chosen) {
            Log::warn("mini-games: no game with index ", activeObj, "; nothing to show");
            return;
        }
        // The names are set and logged before the template is looked up, so this happens for a
        // game that is not built yet as well.
        Scene_Assiatnt::SoundCall = "GAMES_" + chosen->id + "_";
        menus::LogBareEvent("GAMES_" + chosen->id + "_Started");
        // Game 8 gets a wider view; NextLevelBtn sets 3.6 again when it leaves the game.
        if (activeObj == 8) SetOrthographicSize(5);
        if (!Content::current().HasTemplate(chosen->templatePath)) {
            Log::warn("mini-games: \"", chosen->id, "\" is not built yet; the next button leads on");
            return;
        }
        GameObject* game = Content::current().Instantiate(chosen->templatePath, gameObject());
        if (!game) {
            Log::warn("mini-games: the template \"", chosen->templatePath, "\" could not be created");
            return;
        }
        game->name = chosen->id;
        game->localScale = {1, 1, 1};
        game->SetActive(true);
        tempob = game;
        SettingsStore::SetString(Keys::NewHomeEvent, game->name);
    } catch (const std::exception& e) {
        Log::warn("mini-games: starting game ", activeObj, " failed: ", e.what());
    }
}

void activeGameMini::GrowNextButton() {
    GameObject* next = _Nextlevelbtn.get();
    if (!next) return;
    next->SetActive(true);
    // The button is active at once but starts to scale only after 3 s, reaching btnscale 0.3 s
    // later.
    Tweens::Scale(next, btnscale, 0.3f).SetDelay(3);
}

void activeGameMini::OnCheckLoadNewScreen() {
    // A std::exception from the reporting is caught, so it cannot keep the celebration from
    // showing.
    try {
        if (std::optional<std::string> name = GameName(activeObj)) {
            std::string event = "GAMES_" + *name + "_Complete";
            menus::LogBareEvent(event);
            Scene_Assiatnt::SoundCall = event;
        }
        if (auto* data = gameObject()->GetComponent<GameDataEventCall>()) data->Complete();
    } catch (const std::exception& e) {
        Log::warn("mini-games: reporting the completion failed: ", e.what());
    }
    LoadingHandler::_LoadsceneName = Scenes::MiniGames;
    if (Celebration.empty()) return;
    int c = Random::Range(0, static_cast<int>(Celebration.size()));
    for (auto& overlay : Celebration)
        if (GameObject* o = overlay.get()) o->SetActive(false);
    if (GameObject* o = At(Celebration, c)) o->SetActive(true);
}

void activeGameMini::OnCheckLoadCompletion() {
    // The completion is reported under activeObj, so this has to run before Advance; with game 3
    // finished, advancing first would report game 4.
    OnCheckLoadNewScreen();
    DestroyGame();
    SettingsStore::SetInt(Keys::RateCounter, SettingsStore::GetInt(Keys::RateCounter) + 1);
    SettingsStore::SetInt(Keys::Completed, 1);
    Advance();
}

void activeGameMini::NextLevelBtn() {
    LoadingHandler::backPressed = false;
    menus::LogEvent("ActivitySwitched", "CategoryName", SettingsStore::GetString(Keys::SelectedCategory), "ActivityName",
                    menus::WithoutSpaces(World::current().activeScene().name));
    LoadingHandler::_LoadsceneName = Scenes::MiniGames;
    if (InHubScene()) {
        DestroyGame();
        SetOrthographicSize(3.6f);
        // The stinger of the game being left plays on the persistent shared player: the hub's own
        // source goes with the scene this call reloads.
        auto* own = gameObject()->GetComponent<AudioSource>();
        // The own source decides whether a stinger sounds at all, even though the shared player is
        // preferred for playing it.
        if (own && own->enabled()) {
            const AudioClip* stinger = activeObj >= 0 && activeObj < static_cast<int>(Bg_sound.size())
                                           ? Bg_sound[static_cast<size_t>(activeObj)]
                                           : nullptr;
            if (!stinger) Log::warn("mini-games: no stinger for game ", activeObj);
            else if (soundref* shared = soundref::instance.get()) shared->PlaySnd2(stinger);
            else own->PlayOneShot(stinger);
        }
    }
    // Comes after the stinger is chosen, which needs the old index, and before the load, so the
    // reloaded hub starts the next game.
    Advance();
    World::current().LoadScene(Scenes::MiniGames);
}

void activeGameMini::SoundNextLevelBtn() {
    // The saved FreeGamesBtns setting goes first; with it at 1 the button leads to game 0 in the
    // hub, whatever FreeGame_bool says.
    if (SettingsStore::GetInt(Keys::FreeGamesBtns) == 1) {
        FreeGameBtn::on = false;
        activeObj = 0;
        LoadingHandler::_LoadsceneName = Scenes::MiniGames;
        World::current().LoadScene(Scenes::MiniGames);
    } else if (!SelectScene::FreeGame_bool) {
        return;
    } else if (activeObj == 0) {
        activeObj = 1;
        // Here only the loading panel is shown and the target named; the hub branches call
        // LoadScene themselves.
        if (GameObject* panel = loading_panel.get()) panel->SetActive(true);
        LoadingHandler::_LoadsceneName = Scenes::SoundScene;
    } else {
        activeObj = 0;
        LoadingHandler::_LoadsceneName = Scenes::MiniGames;
        World::current().LoadScene(Scenes::MiniGames);
    }
}

void activeGameMini::OnCheckLoadObject(int index) {
    // Stops tweens everywhere, not only this object's, so new ones have to be started after this
    // call.
    Tweens::KillAll();
    for (auto& o : objcts)
        if (GameObject* g = o.get()) g->SetActive(false);
    for (auto& c : circle)
        if (GameObject* g = c.get()) g->SetActive(false);
    if (GameObject* c = At(circle, index)) c->SetActive(true);
    // Stored even if no object has this index; in that case everything in objcts stays hidden.
    activeObj = index;
    if (GameObject* g = At(objcts, index)) {
        g->SetActive(true);
        if (GameObject* c = At(circle, index)) c->SetActive(true);
    }
}

void activeGameMini::LogEvent(const std::string& log) {
    Scene_Assiatnt::SoundCall = log;
    menus::LogBareEvent(log);
}

void activeGameMini::LogEventSoundCall(const std::string& log) {
    // SoundCall keeps the bare name and the event gets the suffix: "GAMES_x" is logged as
    // "GAMES_x_Started".
    Scene_Assiatnt::SoundCall = log;
    menus::LogBareEvent(log + "_Started");
}

void activeGameMini::DestroyGame() {
    // Goes by position, not by tempob: CreateGame's instance has to stay the first child, or
    // another object is destroyed in its place.
    if (GameObject* game = gameObject()->GetChild(0)) World::current().Destroy(game);
}

Camera* activeGameMini::HubCamera() {
    activeGameMini* hub = intsnace.get();
    Camera* cam = hub ? hub->mainCamera.get() : nullptr;
    // The main camera stands in when there is no hub instance or no camera set on it.
    return cam ? cam : Camera::main();
}

void activeGameMini::SetOrthographicSize(float size) {
    // This object's own camera wins over HubCamera; with none at all the call has no effect.
    Camera* cam = mainCamera ? mainCamera.get() : HubCamera();
    if (cam) cam->orthographicSize = size;
}

void activeGameMini::Advance() {
    // Runs through 0 to 11: 10 gives 11, and 11 gives 0. The bound is a literal and not the size
    // of Activities::Rotation(), so a change in the number of games has to be made here too.
    activeObj += 1;
    if (activeObj > 11) activeObj = 0;
}

void activeGameMini::Reflect(Reflector<activeGameMini>& r) {
    r.field("_Nextlevelbtn", &activeGameMini::_Nextlevelbtn)
        .field("btnscale", &activeGameMini::btnscale)
        .field("Celebration", &activeGameMini::Celebration)
        .field("Bg_sound", &activeGameMini::Bg_sound)
        .field("objcts", &activeGameMini::objcts)
        .field("circle", &activeGameMini::circle)
        .field("loading_panel", &activeGameMini::loading_panel)
        .field("mainCamera", &activeGameMini::mainCamera)
        .field("pop", &activeGameMini::pop)
        .field("tempob", &activeGameMini::tempob)
        .staticField("activeObj", &activeGameMini::activeObj)
        .staticField("intsnace", &activeGameMini::intsnace)
        .op("OnCheckLoadCompletion", &activeGameMini::OnCheckLoadCompletion)
        .op("OnCheckLoadNewScreen", &activeGameMini::OnCheckLoadNewScreen)
        .op("NextLevelBtn", &activeGameMini::NextLevelBtn)
        .op("SoundNextLevelBtn", &activeGameMini::SoundNextLevelBtn)
        .op("OnCheckLoadObject", &activeGameMini::OnCheckLoadObject)
        .op("LogEvent", &activeGameMini::LogEvent)
        .op("LogEventSoundCall", &activeGameMini::LogEventSoundCall);
}

TT_COMPONENT(activeGameMini);

}  // namespace tt
