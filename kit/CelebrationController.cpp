/*
 * Switches the activity's sounds and an optional object off, then starts a sequence that plays the
 * cheer and shows the character 0.4 s later. The sounds stay disabled, as this class does not
 * enable them again.
 */
#include "kit/CelebrationController.h"

#include "engine/audio/AudioSource.h"
#include "engine/reflect/Reflect.h"

namespace tt {

void CelebrationController::Start() {
    if (AudioSource* music = bgsound.get()) music->setEnabled(false);
    if (AudioSource* other = supportingSound.get()) other->setEnabled(false);
    if (GameObject* off = objOff.get()) off->SetActive(false);
    StartSequence(Cheer());
}

Sequence CelebrationController::Cheer() {
    // The cheer is the audio source on this same object; without one the character still appears.
    if (auto* cheer = gameObject()->GetComponent<AudioSource>()) cheer->Play();
    co_await Wait(0.4f);
    if (GameObject* character = characterAnim.get()) character->SetActive(true);
}

void CelebrationController::Reflect(Reflector<CelebrationController>& r) {
    r.field("characterAnim", &CelebrationController::characterAnim)
        .field("objOff", &CelebrationController::objOff)
        .field("bgsound", &CelebrationController::bgsound)
        .field("supportingSound", &CelebrationController::supportingSound);
}

TT_COMPONENT(CelebrationController);

}  // namespace tt
