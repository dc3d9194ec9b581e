/*
 * Reacts when a draggable tool enters an area with the same tag. The brush and the glass are
 * hidden while a timed sequence plays, after which the next icon is offered. The sponge instead
 * marks one spot as soaped, and the static count shared by the spots decides when soaping is over
 * and the sponge is sent back.
 */
#include "games/Teeth.h"

#include "engine/anim/Animator.h"
#include "engine/physics/Collider2D.h"
#include "engine/reflect/Reflect.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/tween/Tween.h"
#include "games/BathMini.h"
#include "games/DragDrop.h"
#include "games/particleColl.h"

namespace tt {

// The static count outlives the objects, so a new round has to start from zero.
void Teeth::Start() { c = 0; }

void Teeth::OnTriggerEnter2D(Collider2D& other) {
    // Only a tool reacts: soap spots side by side share the tag and overlap each other.
    GameObject* tool = other.gameObject();
    if (!tool || tool->tag != gameObject()->tag || !tool->GetComponent<DragDrop>()) return;
    if (tool->CompareTag("Teeth")) Brush(tool);
    else if (tool->CompareTag("Water")) Drink(tool);
    else if (tool->CompareTag("Bubble")) Soap();
}

void Teeth::Brush(GameObject* brush) {
    BathMini* game = BathMini::Instance.get();
    if (!game) return;
    if (Animator* a = game->CharacterAnimator()) {
        a->SetTrigger("PlayBrush");
        a->SetBool("Brush", false);
    }
    game->PlaySound(BathMini::kBrushing);
    brush->SetActive(false);
    StartSequence(TeethClean());
}

Sequence Teeth::TeethClean() {
    co_await Wait(kBrushSeconds);
    // Fetched again, as the controller may have gone during the wait.
    BathMini* game = BathMini::Instance.get();
    if (!game) co_return;
    if (Animator* a = game->CharacterAnimator()) a->SetTrigger("StopBrush");
    // What the mouth area carries is the dirt on the teeth: clean teeth show none of it.
    for (auto& dirt : gameObject()->children()) dirt->SetActive(false);
    game->StopSound(BathMini::kBrushing);
    game->ShowOnlyHand(3);
    game->PlaySound(BathMini::kTeethClean);
    game->btn_disable();
    BathMini::Cheer();
    // Icon 3 belongs to hand 3 shown above, as the two lists are aligned; it is enabled after
    // btn_disable so that it ends up usable.
    game->EnableIcon(3, true);
}

void Teeth::Drink(GameObject* glass) {
    BathMini* game = BathMini::Instance.get();
    if (!game) return;
    if (Animator* a = game->CharacterAnimator()) a->SetTrigger("GlassWater");
    glass->SetActive(false);
    StartSequence(DrinkDone());
}

Sequence Teeth::DrinkDone() {
    co_await Wait(kDrinkSeconds);
    BathMini* game = BathMini::Instance.get();
    if (!game) co_return;
    game->btn_disable();
    game->ShowOnlyHand(4);
    game->PlaySound(BathMini::kDrinkDone);
    BathMini::Cheer();
    game->EnableIcon(4, true);
}

void Teeth::Soap() {
    BathMini* game = BathMini::Instance.get();
    GameObject* spot = gameObject();
    if (GameObject* foam = spot->GetChild(0)) {
        Color to = Color{1, 1, 1, 1};
        // The foam gains 100/255, about 0.39, of opacity: 0.2 becomes 0.59, and 0.8 stops at 1.
        if (auto* picture = foam->GetComponent<SpriteRenderer>()) to.a = std::min(1.f, picture->color.a + 100.f / 255.f);
        Tweens::Color(foam, to, 1.2f).SetEase(Ease::OutBack);
        Tweens::Scale(foam, 1, 1).SetEase(Ease::OutBack);
    }
    if (game && game->boff)
        if (auto* box = game->boff->GetComponent<BoxCollider2D>()) box->setEnabled(true);
    // Without the tag the check in OnTriggerEnter2D turns the sponge away, so a spot counts once;
    // particleColl looks for the new name.
    spot->tag = "Untagged";
    spot->name = "soapRemove";  // soaps once; the shower rinses it later
    // The rinse compares its own tally with this total, so it must rise with each soaped spot.
    ++particleColl::c;
    ++c;
    // With no spots listed every soaped spot counts as all of them.
    const size_t spots = game ? game->bubble.size() : 0;
    // With 6 spots, 3 soaped give 50 and all 6 give 100, which meets the default percent.
    const float soaped = spots ? 100.f * static_cast<float>(c) / static_cast<float>(spots) : 100.f;
    if (soaped >= percent && !complete) {
        complete = true;
        if (game)
            if (GameObject* sponge = game->Tool(BathMini::kSponge))
                if (auto* drag = sponge->GetComponent<DragDrop>()) drag->MoveBack();
    }
}

void Teeth::Reflect(Reflector<Teeth>& r) {
    r.field("percent", &Teeth::percent).field("complete", &Teeth::complete).staticField("c", &Teeth::c);
}

TT_COMPONENT(Teeth);

}  // namespace tt
