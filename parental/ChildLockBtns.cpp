/*
 * Slides two choice buttons in on request and parks them again after a choice or a timeout.
 * ChildLock_Click brings them in and arms the timer through backbtn, and Update advances that
 * timer. The timeout and both choices all end in btn_Return, which disarms the timer and slides
 * the pair out.
 */
#include "parental/ChildLockBtns.h"

#include "engine/core/Time.h"
#include "engine/reflect/Reflect.h"
#include "engine/tween/Tween.h"
#include "parental/ParentalSupport.h"

namespace tt {

namespace {
constexpr float kParkedX = 200;
constexpr float kOutAfter = 0.45f;  // wait_val grows at a tenth of real seconds: 4.5 s
}  // namespace

void ChildLockBtns::Start() {
    backbtn = false;
    wait_val = 0;
}

void ChildLockBtns::ChildLock_Click() {
    GameObject* lock = LockBtn.get();
    GameObject* unlock = UnlockBtn.get();
    // A slide-back still running would hide the choices when it ends.
    for (GameObject* go : {lock, unlock}) {
        if (!go) continue;
        Tweens::Kill(go);
        go->SetActive(true);
    }
    if (lock) Tweens::AnchorPosX(lock, 0, 0.4f).SetEase(Ease::OutBack);
    if (unlock) Tweens::AnchorPosX(unlock, 0, 0.5f).SetEase(Ease::OutBack);
    // Restarting the count gives a repeated press the full waiting time again.
    wait_val = 0;
    backbtn = true;
}

void ChildLockBtns::Update() {
    if (!backbtn) return;
    // At 60 frames per second each frame adds about 0.00167, so the limit of 0.45 is passed after
    // roughly 270 frames.
    wait_val += 0.1f * Time::deltaTime;
    if (wait_val > kOutAfter) btn_Return();
}

void ChildLockBtns::btn_Return() {
    // Cleared before anything else: with the flag still set, Update would call this again next
    // frame and restart the slide.
    backbtn = false;
    Ref<GameObject> lock = LockBtn, unlock = UnlockBtn;
    // Captures its own copies of the references, not `this`, so hiding does not depend on the
    // component.
    auto hideBoth = [lock, unlock] {
        SetShown(lock.get(), false);
        SetShown(unlock.get(), false);
    };
    // Both hide when the second (slower) slide ends.
    if (GameObject* go = lock.get()) {
        Tweens::Kill(go);
        Tween& t = Tweens::AnchorPosX(go, kParkedX, 0.3f).SetEase(Ease::InBack);
        // With no unlock button there is no second slide, so this one has to do the hiding.
        if (!unlock) t.OnComplete(hideBoth);
    }
    if (GameObject* go = unlock.get()) {
        Tweens::Kill(go);
        Tweens::AnchorPosX(go, kParkedX, 0.4f).SetEase(Ease::InBack).OnComplete(hideBoth);
    }
}

void ChildLockBtns::Lock_Click() {
    for (auto& b : Btn_tohide) SetShown(b.get(), false);
    btn_Return();
}

void ChildLockBtns::Unlock_Click() {
    for (auto& b : Btn_tohide) SetShown(b.get(), true);
    btn_Return();
}

void ChildLockBtns::Reflect(Reflector<ChildLockBtns>& r) {
    r.field("LockBtn", &ChildLockBtns::LockBtn)
        .field("UnlockBtn", &ChildLockBtns::UnlockBtn)
        .field("Btn_tohide", &ChildLockBtns::Btn_tohide)
        .field("backbtn", &ChildLockBtns::backbtn)
        .field("wait_val", &ChildLockBtns::wait_val)
        .op("ChildLock_Click", &ChildLockBtns::ChildLock_Click)
        .op("Lock_Click", &ChildLockBtns::Lock_Click)
        .op("Unlock_Click", &ChildLockBtns::Unlock_Click)
        .op("btn_Return", &ChildLockBtns::btn_Return);
}

TT_COMPONENT(ChildLockBtns);

}  // namespace tt
