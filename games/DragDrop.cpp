/*
 * Moves a tool with the pointer from press to release, then sends it back to where the press found
 * it. The press stores that place and the grab offset, the drag applies the offset, and the
 * release starts the jump home. Extras such as sound, hot air, icon bar and hint hand are switched
 * in the same press and release pair. MoveBack ends the tool's use: it unlocks the shower and
 * removes this component once the tool is home.
 */
#include "games/DragDrop.h"

#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider2D.h"
#include "engine/reflect/Reflect.h"
#include "engine/render/Camera.h"
#include "engine/tween/Tween.h"
#include "games/BathMini.h"
#include "games/HandIndiWash.h"
#include "games/WashingDrag.h"

namespace tt {

namespace {
constexpr float kFlipX = 150;  // the dryer turns the character as it crosses this local x
}

// Without a main camera the raw screen position stands in for the world position. The depth is the
// caller's z in either case, so a drag leaves it unchanged.
Vec3 PointerOnPlane(float z) {
    Camera* cam = Camera::main();
    Vec2 p = Input::mousePosition();
    Vec3 w = cam ? cam->ScreenToWorldPoint({p.x, p.y, 0}) : Vec3{p.x, p.y, 0};
    return {w.x, w.y, z};
}

bool DragDrop::IsSponge() const { return gameObject()->name == "Spunch"; }

AudioSource* DragDrop::OwnSound() const { return gameObject()->GetComponent<AudioSource>(); }

void DragDrop::Update() {
    if (!gameObject()->CompareTag("Dryer")) return;
    BathMini* game = BathMini::Instance.get();
    float x = gameObject()->localPosition.x;
    if (game && game->character2)
        if (GameObject* p = game->character2->parent()) p->localScale = {x > kFlipX ? -0.9f : 0.9f, 0.9f, 0};
    gameObject()->localScale = {x > kFlipX ? -1.f : 1.f, gameObject()->localScale.y, 0};
}

// The hint hand demonstrates the drag while the tool rests, and stops while it is held.
void DragDrop::ShowDemo(bool on) {
    GameObject* hint = indi.get();
    if (!hint) return;
    hint->SetActive(on);
    if (auto* demo = hint->GetComponent<HandIndiWash>()) {
        // Set before the call below: stopIndi schedules another IndiStart, and a false up makes
        // that one return without restarting the glide.
        demo->up = on;
        on ? demo->startIndi() : demo->stopIndi();
    }
}

void DragDrop::OnMouseDown() {
    BathMini* game = BathMini::Instance.get();
    GameObject* go = gameObject();
    if (IsSponge() && game) game->Move_BarTop();
    ShowDemo(false);
    if (go->CompareTag("Dryer")) {
        if (game) game->Move_BarTop();
        if (AudioSource* hum = OwnSound()) hum->Play();
        if (GameObject* air = go->GetChild(0)) air->SetActive(true);
    }
    if (go->CompareTag("Bubble") && game)
        if (GameObject* sponge = game->Tool(BathMini::kSponge))
            if (GameObject* hint = sponge->GetChild(0)) hint->SetActive(false);
    pos = {go->localPosition.x, go->localPosition.y};
    // Keeps the grabbed point under the pointer: tool at x 2 and pointer at 1.5 give 0.5, so a
    // pointer at 3 puts the tool at 3.5.
    offset = go->position() - PointerOnPlane(go->position().z);
    if (go->CompareTag("Bubble"))
        if (AudioSource* scrub = OwnSound()) scrub->Play();
}

void DragDrop::OnMouseDrag() {
    if (!candrag) return;
    GameObject* go = gameObject();
    go->setPosition(PointerOnPlane(go->position().z) + offset);
}

void DragDrop::OnMouseUp() {
    BathMini* game = BathMini::Instance.get();
    GameObject* go = gameObject();
    if (IsSponge() && game) game->Move_BarDown();
    ShowDemo(true);
    if (go->CompareTag("Dryer")) {
        if (game) game->Move_BarDown();
        if (GameObject* air = go->GetChild(0)) air->SetActive(false);
        if (AudioSource* hum = OwnSound()) hum->Stop();
        if (game)
            if (Animator* a = game->Character2Animator()) {
                a->SetTrigger("Idle");
                // panda_Dryer sets this trigger during contact, so one may still be pending and
                // could follow the Idle just requested.
                a->ResetTrigger("Dryer");
            }
    }
    if (go->CompareTag("Bubble"))
        if (AudioSource* scrub = OwnSound()) scrub->Stop();
    JumpHome(false);
}

void DragDrop::JumpHome(bool thenRetire) {
    GameObject* go = gameObject();
    Vec3 home{pos.x, pos.y, 0};
    Ref<GameObject> self = go;
    Ref<DragDrop> me = this;
    // The callbacks run later, so they hold Refs and look the objects up again before using them.
    Tweens::LocalJump(go, home, 150, 1, 0.4f).OnComplete([self, me, home, thenRetire] {
        GameObject* g = self.get();
        if (!g) return;
        Tweens::LocalMove(g, home, 0.3f).OnComplete([self, me, thenRetire] {
            if (!thenRetire) return;
            if (GameObject* t = self.get()) Tweens::Kill(t);
            // Only the component goes; the tool object stays. Teeth ignores a tool without a
            // DragDrop, so it no longer soaps.
            if (DragDrop* d = me.get()) World::current().Destroy(d);
        });
    });
}

void DragDrop::MoveBack() {
    // Stops a drag still in progress from pulling the tool away from its jump home.
    candrag = false;
    if (AudioSource* own = OwnSound()) own->Stop();
    if (GameObject* h = hand.get()) {
        h->SetActive(true);
        // ShowerDone locked the shower; this unlocks it for rinsing.
        if (GameObject* showerObj = h->parent())
            if (auto* shower = showerObj->GetComponent<WashingDrag>()) shower->candrag = true;
    }
    if (AudioSource* say = help.get()) say->Play();
    if (auto* c = gameObject()->GetComponent<Collider2D>()) c->setEnabled(false);
    JumpHome(true);
}

void DragDrop::Reflect(Reflector<DragDrop>& r) {
    r.field("hand", &DragDrop::hand)
        .field("indi", &DragDrop::indi)
        .field("help", &DragDrop::help)
        .field("candrag", &DragDrop::candrag)
        .field("pos", &DragDrop::pos)
        .op("MoveBack", &DragDrop::MoveBack);
}

TT_COMPONENT(DragDrop);

}  // namespace tt
