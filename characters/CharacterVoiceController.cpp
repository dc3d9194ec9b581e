/*
 * Start launches one sequence that walks the clips from index, sleeping for each clip's length
 * instead of polling the source, and ends by itself once index leaves the list.
 */
#include "characters/CharacterVoiceController.h"

#include "engine/audio/AudioSource.h"
#include "engine/reflect/Reflect.h"

namespace tt {

namespace {
constexpr double kPause = 0.1;  // between two clips
}

void CharacterVoiceController::Start() {
    mySource = GetComponent<AudioSource>();
    StartSequence(Speak(index));
}

Sequence CharacterVoiceController::Speak(double wait) {
    for (;;) {
        if (wait > 0) co_await Wait(wait);  // the first clip starts with the component
        if (index < 0 || static_cast<size_t>(index) >= clips.size()) co_return;
        // Done before the clip is played and whatever the state of the source, so a missing or
        // disabled one does not hold back the spawner.
        if (index == SpawnerEnabledIndex && Spawner) Spawner->SetActive(true);
        const AudioClip* clip = clips[index];
        if (mySource && mySource->enabled()) mySource->PlayOneShot(clip);
        ++index;
        // A 1.5 s clip is followed by a 1.6 s wait; a null clip costs only the 0.1 s pause.
        wait = (clip ? clip->length : 0.0) + kPause;
    }
}

void CharacterVoiceController::Reflect(Reflector<CharacterVoiceController>& r) {
    r.field("clips", &CharacterVoiceController::clips)
        .field("index", &CharacterVoiceController::index)
        .field("mySource", &CharacterVoiceController::mySource)
        .field("SpawnerEnabledIndex", &CharacterVoiceController::SpawnerEnabledIndex)
        .field("Spawner", &CharacterVoiceController::Spawner);
}

TT_COMPONENT(CharacterVoiceController);

}  // namespace tt
