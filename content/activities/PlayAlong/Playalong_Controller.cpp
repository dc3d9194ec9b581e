/*
 * Keeps one band on stage and swaps it on request, next to a separately chosen backing song. Start
 * builds the first band from the selection held in SubSelection_Controller and starts the endless
 * Pulse sequence; OnSelectDancer later removes that band, updates the blue theme and the carousel,
 * and builds the next through the same createTrack. Temp_List holds the band to remove at the next
 * switch, while Track_List, rebuilt by ChangeBackTrack, holds the buttons Pulse may pick from.
 */
#include "content/activities/PlayAlong/Playalong_Controller.h"

#include "app/Catalogue.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/platform/Platform.h"
#include "engine/reflect/Reflect.h"
#include "engine/scene/Content.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Image.h"
#include "menus/MenuEvents.h"
#include "menus/Scene_Assiatnt.h"
#include "kit/SnapCarousel.h"
#include "menus/SubSelection_Controller.h"
#include "content/activities/PlayAlong/cardhandler.h"
#include "content/activities/PlayAlong/PlayAlongSpriteChange.h"
#include "shell/soundref.h"

namespace tt {

namespace {
const char* trackName(int index) {
    return index >= 0 && index < static_cast<int>(Playalong_Controller::kTracks.size())
               ? Playalong_Controller::kTracks[static_cast<size_t>(index)]
               : nullptr;
}
}  // namespace

void Playalong_Controller::Start() {
    LoadReaouces();
    Platform::SetSleepTimeout(Platform::kNeverSleep);
    StartSequence(Pulse());
}

bool Playalong_Controller::ResourceExists(const std::string& resourceName) {
    return Content::exists() && Content::current().HasTemplate(resourceName);
}

void Playalong_Controller::LogEvent(const std::string& Log) { menus::LogBareEvent(Log); }

void Playalong_Controller::setBlue(bool blue) {
    // The flag goes first, since ApplyToPanel makes the images read it.
    PlayAlongSpriteChange::isBlue = blue;
    PlayAlongSpriteChange::ApplyToPanel(Side_Base.get());
}

GameObject* Playalong_Controller::createTrack(int index) {
    const char* name = trackName(index);
    if (!name) {
        Log::error("Playalong_Controller ", path(), ": track ", index, " does not exist (0 to 7)");
        return nullptr;
    }
    // ResourceExists is also false while no content exists, so Content::current() below is reached
    // only when there is one.
    if (!ResourceExists(name)) {
        Log::error("Playalong_Controller ", path(), ": no track template \"", name, "\"; the stage stays empty");
        return nullptr;
    }
    GameObject* go = Content::current().Instantiate(name, gameObject());
    if (!go) return nullptr;  // broken template: Instantiate logged why
    go->name = name;
    return go;
}

void Playalong_Controller::LoadReaouces() {
    // The flag is static and keeps its value from an earlier visit to the scene, so it is cleared
    // before the track is looked at.
    PlayAlongSpriteChange::isBlue = false;
    int i = SubSelection_Controller::playAlong_value;
    GameObject* go = createTrack(i);
    if (!go) return;
    tempob = go;
    if (i == kBlueTrack) setBlue(true);
    go->localScale = {1, 1, 1};
    go->SetAsFirstSibling();
    go->SetActive(true);
    Temp_List.push_back(go);
    LogEvent(std::string("PA_") + go->name + "_Started");
    Scene_Assiatnt::SoundCall = "PlayAlong_" + go->name;
}

void Playalong_Controller::OnSelectDancer(int index) {
    const char* name = trackName(index);
    if (!name) {
        Log::error("Playalong_Controller ", path(), ": OnSelectDancer(", index, "): tracks are 0 to 7");
        return;
    }
    // Back to normal first; only track 1 turns the panel blue again below, so going from 1 to 3
    // ends with the normal sprites.
    setBlue(false);
    SubSelection_Controller::playAlong_value = index;
    // The previous band leaves before the next one comes; after a missing template there is none.
    std::string previous;
    if (!Temp_List.empty()) {
        if (GameObject* old = Temp_List[0].get()) {
            // The name is copied before the object goes, because the event below needs it:
            // GreenPiano to Trumpet logs PA_GreenPiano_To_Trumpet.
            previous = old->name;
            old->SetActive(false);  // its sounds and timers end now, the object at the frame's end
            World::current().Destroy(old);
        }
        Temp_List.clear();
    }
    // Cleared here so that a failed createTrack leaves no reference to the old band.
    tempob = nullptr;
    if (index == kBlueTrack) setBlue(true);
    LogEvent("PA_" + previous + "_To_" + name);
    // The track carousel shows the band on stage, whichever control switched it.
    if (cardhandler* cards = cardhandler::instance.get()) {
        // When the call comes from cardhandler::ChangePanel the target already equals index, so
        // the carousel is not placed a second time.
        if (SnapCarousel* s = cards->snap.get(); s && s->TargetPanel != index) s->PlaceOnPanel(index);
        cards->MarkTarget();
    }
    Scene_Assiatnt::SoundCall = std::string("PlayAlong_") + name;
    GameObject* go = createTrack(index);
    if (!go) return;
    tempob = go;
    go->localScale = {1, 1, 1};
    go->SetAsFirstSibling();
    go->SetActive(true);
    Temp_List.push_back(go);
}

void Playalong_Controller::ChangeBackTrack(int index) {
    if (soundref* s = soundref::instance.get()) s->playTap();
    if (index < 0 || index >= static_cast<int>(Press_Track.size())) {
        Log::error("Playalong_Controller ", path(), ": ChangeBackTrack(", index, "): Press_Track has ",
                   Press_Track.size(), " buttons");
        return;
    }
    Track_List.clear();
    for (auto& b : Press_Track)
        if (UIImage* img = b.get()) Track_List.push_back(img->gameObject());
    GameObject* pressed = Press_Track[static_cast<size_t>(index)].get()
                              ? Press_Track[static_cast<size_t>(index)]->gameObject()
                              : nullptr;
    // Pulse then picks among the other buttons only; with four buttons and index 2 pressed, 0, 1
    // and 3 remain.
    std::erase_if(Track_List, [&](const Ref<GameObject>& g) { return g.get() == pressed; });
    if (AudioSource* music = Back_Music.get()) {
        // Without a song at this index the old clip stays in place, and the button still gets its
        // press animation.
        if (index < static_cast<int>(Back_track.size()) && Back_track[static_cast<size_t>(index)]) {
            music->clip = Back_track[static_cast<size_t>(index)];
            if (music->isActiveAndEnabled()) music->Play();
        } else {
            Log::error("Playalong_Controller ", path(), ": Back_track has no song ", index);
        }
    }
    if (!pressed) return;
    // The tween may end after the button is gone, so the callback holds a reference and checks it.
    Ref<GameObject> button = pressed;
    Tweens::Scale(pressed, 1.f, 0.15f).OnComplete([button] {
        if (GameObject* b = button.get()) Tweens::Scale(b, 0.9f, 0.1f);
    });
}

void Playalong_Controller::Main() {
    LogEvent("PlayAlong_Completed");
    World::current().LoadScene(Scenes::New_SubSelection);
}

Sequence Playalong_Controller::Pulse() {
    // One round is 3 s plus 2 s of waiting, and the loop has no end of its own.
    for (;;) {
        co_await Wait(3);
        // Destroyed buttons are dropped first, so the index drawn below lands on a live one; an
        // empty list just skips this round's pulse.
        std::erase_if(Track_List, [](const Ref<GameObject>& g) { return !g.get(); });
        if (!Track_List.empty()) {
            int pick = Random::Range(0, static_cast<int>(Track_List.size()));
            Ref<GameObject> button = Track_List[static_cast<size_t>(pick)];
            Tweens::Scale(button.get(), 1.1f, 0.2f).OnComplete([button] {
                if (GameObject* b = button.get()) Tweens::Scale(b, 0.9f, 0.15f);
            });
        }
        co_await Wait(2);
    }
}

void Playalong_Controller::Reflect(Reflector<Playalong_Controller>& r) {
    r.field("Side_Base", &Playalong_Controller::Side_Base)
        .field("Back_track", &Playalong_Controller::Back_track)
        .field("Press_Track", &Playalong_Controller::Press_Track)
        .field("Back_Music", &Playalong_Controller::Back_Music)
        .field("Temp_List", &Playalong_Controller::Temp_List)
        .field("Track_List", &Playalong_Controller::Track_List)
        .field("tempob", &Playalong_Controller::tempob)
        .op("LoadReaouces", &Playalong_Controller::LoadReaouces)
        .op("OnSelectDancer", &Playalong_Controller::OnSelectDancer)
        .op("ChangeBackTrack", &Playalong_Controller::ChangeBackTrack)
        .op("Main", &Playalong_Controller::Main);
}

TT_COMPONENT(Playalong_Controller);

}  // namespace tt
