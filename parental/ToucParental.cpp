#include "parental/ToucParental.h"

#include "engine/anim/Animator.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider2D.h"
#include "engine/reflect/Reflect.h"
#include "engine/render/Sprite.h"
#include "kit/Utility.h"
#include "parental/ParentalSupport.h"

namespace tt {

namespace {
constexpr float kHoldFrom = 2;  // the hold passes once the timer falls below 1
constexpr float kPassBelow = 1;
}  // namespace

void ToucParental::OnEnable() {
    checkfingure1 = checkfingure2 = false;
    // Every opening asks for a full hold: a gate passed once would otherwise pass at once when
    // shown again, since the fingers of a successful hold lift after it has hidden itself.
    _timer = kHoldFrom;
    if (auto* anim = GetComponent<Animator>()) {
        anim->Rebind();
        anim->Play("panelin");
    }
}

void ToucParental::Hold(int finger, Vec2 screen) {
    Collider2D* hit = Utility::ColliderAtScreenPoint(screen);
    if (!hit || hit->gameObject()->name.find("Toddler") == std::string::npos) return;
    GameObject* target = hit->gameObject();
    ShowSprite(target, touchSprite);
    (finger == 0 ? obj1 : obj2) = target;
    (finger == 0 ? checkfingure1 : checkfingure2) = true;
}

void ToucParental::Lift(int finger) {
    (finger == 0 ? checkfingure1 : checkfingure2) = false;
    if (GameObject* held = (finger == 0 ? obj1 : obj2).get()) ShowSprite(held, normalSprite);
    _timer = kHoldFrom;
}

void ToucParental::Update() {
    for (const Touch& t : Input::touches()) {
        if (t.fingerId != 0 && t.fingerId != 1) continue;  // a third finger changes nothing
        if (t.phase == TouchPhase::Began) Hold(t.fingerId, t.position);
        else if (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled) Lift(t.fingerId);
    }
    if (!(checkfingure1 && checkfingure2)) return;
    _timer -= Time::deltaTime;
    if (_timer >= kPassBelow) return;
    if (mainPage) SetShown(panelParents.get(), true);
    ShowSprite(obj1.get(), normalSprite);
    ShowSprite(obj2.get(), normalSprite);
    gameObject()->SetActive(false);
}

void ToucParental::Reflect(Reflector<ToucParental>& r) {
    r.field("touchSprite", &ToucParental::touchSprite)
        .field("normalSprite", &ToucParental::normalSprite)
        .field("mainPage", &ToucParental::mainPage)
        .field("panelParents", &ToucParental::panelParents)
        .field("_timer", &ToucParental::_timer)
        .field("checkfingure1", &ToucParental::checkfingure1)
        .field("checkfingure2", &ToucParental::checkfingure2)
        .field("obj1", &ToucParental::obj1)
        .field("obj2", &ToucParental::obj2);
}

TT_COMPONENT(ToucParental);

}  // namespace tt
