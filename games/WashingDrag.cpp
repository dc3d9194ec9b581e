/*
 * Drags the shower head and runs the washing in two phases. Contact with the area tagged Shower
 * adds up time until ShowerDone locks the shower and makes the sponge and the soap spots
 * available. DragDrop::MoveBack unlocks it when soaping ends, and particleColl then calls
 * bubble_drop after the last spot is rinsed, which hides the shower and offers the dryer.
 */
#include "games/WashingDrag.h"

#include <algorithm>

#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider2D.h"
#include "engine/reflect/Reflect.h"
#include "engine/render/Particles.h"
#include "engine/tween/Tween.h"
#include "engine/ui/RectTransform.h"
#include "games/BathMini.h"
#include "games/DragDrop.h"

namespace tt {

bool WashingDrag::IsShower() const { return gameObject()->name == "Shower"; }

void WashingDrag::WaterOn(bool on) {
    GameObject* go = gameObject();
    if (GameObject* water = go->GetChild(1))
        if (auto* drops = water->GetComponent<ParticleSystem>()) on ? drops->Play() : drops->Stop();
    if (auto* hiss = go->GetComponent<AudioSource>()) on ? hiss->Play() : hiss->Stop();
}

void WashingDrag::OnMouseDown() {
    if (BathMini* game = BathMini::Instance.get()) game->Move_BarTop();
    GameObject* go = gameObject();
    offset = go->position() - PointerOnPlane(go->position().z);
    if (IsShower()) {
        WaterOn(true);
        if (GameObject* hint = go->GetChild(2)) hint->SetActive(false);
    }
    // Holds a jump home that is still running, so that it doesn't compete with the drag; the
    // release resumes the tweens.
    Tweens::Pause(go);
}

void WashingDrag::OnMouseDrag() {
    if (!candrag) return;
    GameObject* go = gameObject();
    target = PointerOnPlane(go->position().z) + offset;
    // An object not named Shower follows the pointer directly, without limits or easing.
    if (!IsShower()) {
        go->setPosition(target);
        return;
    }
    target.x = std::clamp(target.x, kMinX, kMaxX);
    target.y = std::clamp(target.y, kMinY, kMaxY);
    Vec3 p = go->position();
    // Covers a share of the remaining way per call: 0.06 at a 0.02 s frame. The cap at 1 prevents
    // overshoot when a frame lasts longer than a third of a second.
    float k = std::min(1.f, 3 * Time::deltaTime);
    go->setPosition(p + (target - p) * k);
}

void WashingDrag::JumpHome() {
    GameObject* go = gameObject();
    Vec3 home{kHome.x, kHome.y, go->localPosition.z};
    // The home is an anchored position; with the shower's anchors and pivot centred in its
    // parent it is the local position.
    if (auto* rt = go->GetComponent<RectTransform>()) {
        Vec2 now = rt->anchoredPosition();
        // Shifts the local position by the anchored distance still to go: anchored x 100 and local
        // x 40 give 40 + (300 - 100) = 240.
        home.x = go->localPosition.x + (kHome.x - now.x);
        home.y = go->localPosition.y + (kHome.y - now.y);
    }
    Tweens::LocalJump(go, home, 1, 1, 0.4f);
}

void WashingDrag::OnMouseUp() {
    if (BathMini* game = BathMini::Instance.get()) game->Move_BarDown();
    JumpHome();
    if (IsShower()) WaterOn(false);
    Tweens::Resume(gameObject());
}

void WashingDrag::OnTriggerStay2D(Collider2D& other) {
    GameObject* area = other.gameObject();
    if (!area || !area->CompareTag("Shower")) return;
    const float dt = Time::deltaTime;
    // The timers grow only during contact and are not reset on leaving, so separate passes add up.
    ShowerTimer1 += dt;
    ShowerTimer2 += dt;
    BathMini* game = BathMini::Instance.get();
    if (ShowerTimer1 >= kReactEvery) {
        ShowerTimer1 = 0;
        if (game)
            if (Animator* a = game->Character2Animator()) a->SetTrigger("Shower");
    }
    if (ShowerTimer2 >= kShowerDone) {
        ShowerTimer2 = 0;
        ShowerDone();
    }
}

void WashingDrag::ShowerDone() {
    BathMini* game = BathMini::Instance.get();
    BathMini::Cheer();
    if (game) {
        // Soaping works through trigger contact, so the spots need their colliders on before the
        // sponge arrives.
        for (auto& spot : game->bubble)
            if (GameObject* g = spot.get())
                if (auto* box = g->GetComponent<BoxCollider2D>()) box->setEnabled(true);
        SetShown(game->showerTrigger, false);
        if (GameObject* sponge = game->Tool(BathMini::kSponge)) {
            if (auto* c = sponge->GetComponent<Collider2D>()) c->setEnabled(true);
            if (GameObject* hint = sponge->GetChild(0)) hint->SetActive(true);
        }
        game->PlaySound(BathMini::kShowerDone);
    }
    JumpHome();
    // The pointer may still be down here; without this the next drag would pull the shower off its
    // way home.
    candrag = false;
    WaterOn(false);
    Tweens::Resume(gameObject());
}

void WashingDrag::bubble_drop() {
    BathMini::Cheer();
    WaterOn(false);
    gameObject()->SetActive(false);
    // The shower is hidden now, so the rest runs on the game's controller.
    if (BathMini* game = BathMini::Instance.get()) {
        if (Animator* a = game->Character2Animator()) {
            // Clears a reaction requested by OnTriggerStay2D but not yet played, which could
            // otherwise follow Idle.
            a->ResetTrigger("Shower");
            a->SetTrigger("Idle");
        }
        game->btn_disable();
        SetShown(game->rabbit_sink, true);
        SetShown(game->pandabath, false);
        if (GameObject* sponge = game->Tool(BathMini::kSponge)) sponge->SetActive(false);
        if (GameObject* shower = game->Tool(BathMini::kShower)) Tweens::LocalMoveY(shower, 500, 0.5f);
        game->Move_BarDown();
        game->ShowOnlyHand(BathMini::kDryer);
        game->PlaySound(BathMini::kWashDone);
        game->EnableIcon(BathMini::kDryer, true);
        if (GameObject* dryer = game->Tool(BathMini::kDryer))
            dryer->localPosition = {game->Dryer_.x, game->Dryer_.y, 0};
    }
}

void WashingDrag::Reflect(Reflector<WashingDrag>& r) {
    r.field("candrag", &WashingDrag::candrag)
        .field("ShowerTimer1", &WashingDrag::ShowerTimer1)
        .field("ShowerTimer2", &WashingDrag::ShowerTimer2)
        .op("bubble_drop", &WashingDrag::bubble_drop);
}

TT_COMPONENT(WashingDrag);

}  // namespace tt
