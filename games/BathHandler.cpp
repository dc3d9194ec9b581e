/*
 * Gives the card's canvas the hub camera at start, then answers two calls registered by name:
 * SelectCharacter starts the voice and the "select" trigger, and EndAnim swaps the card for the
 * character. SelectCharacter does not call EndAnim itself, so the swap waits for a separate call.
 */
#include "games/BathHandler.h"

#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/reflect/Reflect.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "menus/activeGameMini.h"

namespace tt {

void BathHandler::Start() {
    Canvas* card = Canvas_temp.get();
    if (!card) return;
    card->worldCamera = activeGameMini::HubCamera();
}

void BathHandler::SelectCharacter() {
    if (auto* voice = gameObject()->GetComponent<AudioSource>()) voice->Play();
    if (auto* anim = gameObject()->GetComponent<Animator>()) anim->SetTrigger("select");
}

// Each reference is checked on its own, so a missing card does not keep the character hidden.
void BathHandler::EndAnim() {
    if (Canvas* card = Canvas_temp.get()) card->gameObject()->SetActive(false);
    if (GameObject* c = refCharacter.get()) c->SetActive(true);
}

void BathHandler::Reflect(Reflector<BathHandler>& r) {
    r.field("Canvas_temp", &BathHandler::Canvas_temp)
        .field("refCharacter", &BathHandler::refCharacter)
        .op("SelectCharacter", &BathHandler::SelectCharacter)
        .op("EndAnim", &BathHandler::EndAnim);
}

TT_COMPONENT(BathHandler);

}  // namespace tt
