/*
 * Plays the audio of a finished activity, logs its completion and leads on to the next scene.
 * Start handles the jingle and the event; the voice lines and the scene change wait for calls to
 * the operations named in Reflect. Spoken lines go through Voice, which looks the source up anew
 * at each use because it can be disabled in between. Where LoadScene goes depends on
 * SelectScene::FreeGame_bool.
 */
#include "menus/Completion_Screen.h"

#include "app/Catalogue.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/platform/SettingsStore.h"
#include "engine/reflect/Reflect.h"
#include "menus/MenuEvents.h"
#include "menus/SelectScene.h"
#include "shell/LoadingHandler.h"

namespace tt {

namespace {
const AudioClip* PickOne(const std::vector<const AudioClip*>& clips) {
    // Returning null here keeps Range from being asked for an index into an empty list.
    if (clips.empty()) return nullptr;
    return clips[static_cast<size_t>(Random::Range(0, static_cast<int>(clips.size())))];
}
}  // namespace

void Completion_Screen::Start() {
    if (!SupportingVO.empty()) {
        // The activity's own sound is stopped first so that it does not run under the jingle.
        if (GameObject* holder = s.get())
            if (GameObject* first = holder->GetChild(0))
                if (auto* running = first->GetComponent<AudioSource>()) running->Stop();
        // With lines to say but no jingle to play, the panel starts quietly.
        const AudioClip* jingle = PickOne(win);
        AudioSource* out = winS.get();
        if (jingle && out && out->enabled()) out->PlayOneShot(jingle);
    }
    menus::LogEvent("ActivityCompleted", "CategoryName", SettingsStore::GetString(Keys::SelectedCategory), "ActivityName",
                    menus::WithoutSpaces(World::current().activeScene().name));
}

// Missing and disabled sources both give null, so callers need one test.
AudioSource* Completion_Screen::Voice() const {
    auto* own = gameObject()->GetComponent<AudioSource>();
    return own && own->enabled() ? own : nullptr;
}

void Completion_Screen::SuchFunc() {
    AudioSource* voice = Voice();
    if (const AudioClip* line = PickOne(SuchFun); line && voice) voice->PlayOneShot(line);
}

void Completion_Screen::SupportingVOFunc() {
    const AudioClip* line = PickOne(SupportingVO);
    if (!line || !Voice()) return;
    Voice()->PlayOneShot(line);
    if (Did_It) StartSequence(PraiseThenDidIt(line));
}

Sequence Completion_Screen::PraiseThenDidIt(const AudioClip* line) {
    // Waiting out the line's length keeps the closing line from starting on top of it.
    co_await Wait(static_cast<float>(line->length));
    if (AudioSource* voice = Voice()) voice->PlayOneShot(Did_It);
}

void Completion_Screen::LoadScene() {
    if (!SelectScene::FreeGame_bool) {
        World::current().LoadScene(Scenes::MiniGames);
        return;
    }
    // The name can be unset as well as empty, so it is tested for both before use. FreeGameBtn and
    // AdCalling are among its writers.
    if (LoadingHandler::_LoadsceneName && !LoadingHandler::_LoadsceneName->empty())
        World::current().LoadScene(*LoadingHandler::_LoadsceneName);
    else
        Log::info("completion: no next scene in free-games mode; the panel stays");
}

void Completion_Screen::Reflect(Reflector<Completion_Screen>& r) {
    r.field("win", &Completion_Screen::win)
        .field("winS", &Completion_Screen::winS)
        .field("SupportingVO", &Completion_Screen::SupportingVO)
        .field("SuchFun", &Completion_Screen::SuchFun)
        .field("Did_It", &Completion_Screen::Did_It)
        .field("s", &Completion_Screen::s)
        .op("SuchFunc", &Completion_Screen::SuchFunc)
        .op("SupportingVOFunc", &Completion_Screen::SupportingVOFunc)
        .op("LoadScene", &Completion_Screen::LoadScene);
}

TT_COMPONENT(Completion_Screen);

}  // namespace tt
