/*
 * Runs a tool game driven by icon taps. Start locks icon 2 and launches the Intro sequence, which
 * slides in the bar, grows the icons and unlocks that icon at its end. The tool handlers first go
 * through select_Btn for the tap sound, hands and icon state, then switch tools, characters and
 * triggers for their step. One id picks both the icon in icone and the tool in obj, so the two
 * lists must keep the same order. com_lvl reports completion to the hub once per Start.
 */
#include "games/BathMini.h"

#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/reflect/Reflect.h"
#include "engine/render/Camera.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "menus/activeGameMini.h"
#include "shell/soundref.h"

namespace tt {

void SetShown(const Ref<GameObject>& o, bool shown) {
    if (GameObject* g = o.get()) g->SetActive(shown);
}

namespace {
// An index outside the list and an empty reference both give null, so callers need a single check:
// with three entries, -1 and 3 are null. The size is cast to int to keep the comparison signed.
template <class T> T* At(const std::vector<Ref<T>>& list, int i) {
    return i >= 0 && i < static_cast<int>(list.size()) ? list[static_cast<size_t>(i)].get() : nullptr;
}
void SetButton(GameObject* icon, bool on) {
    if (!icon) return;
    if (auto* b = icon->GetComponent<Button>()) b->interactable = on;
}
}  // namespace

GameObject* BathMini::Tool(int i) const { return At(obj, i); }
GameObject* BathMini::Icon(int i) const { return At(icone, i); }

void BathMini::HideHands() {
    for (auto& h : hand)
        if (GameObject* g = h.get()) g->SetActive(false);
}

// Hides the whole list first, so an index without a hand leaves none showing.
void BathMini::ShowOnlyHand(int i) {
    HideHands();
    if (GameObject* g = At(hand, i)) g->SetActive(true);
}

void BathMini::EnableIcon(int i, bool on) { SetButton(Icon(i), on); }

void BathMini::PlaySound(int i) {
    if (AudioSource* a = At(sound, i)) a->Play();
}

void BathMini::StopSound(int i) {
    if (AudioSource* a = At(sound, i)) a->Stop();
}

void BathMini::Cheer() {
    if (soundref* shared = soundref::instance.get()) shared->PlaySnd2(shared->cheer);
}

Animator* BathMini::CharacterAnimator() const {
    return character ? character->GetComponent<Animator>() : nullptr;
}

Animator* BathMini::Character2Animator() const {
    return character2 ? character2->GetComponent<Animator>() : nullptr;
}

void BathMini::Start() {
    EnableIcon(2, false);
    Camera* hubCamera = activeGameMini::HubCamera();
    for (Canvas* c : {Canvas_temp.get(), Canvas_temp1.get()})
        if (c) c->worldCamera = hubCamera;
    // True means completion is still to be reported. Setting it here overrides whatever value the
    // reflected field was given.
    Is_Done = true;
    Instance = this;
    StartSequence(Intro());
}

Sequence BathMini::Intro() {
    co_await Wait(3);
    if (GameObject* bar = icone_bar.get()) Tweens::LocalMoveY(bar, kBarShown, 1).SetEase(Ease::OutQuart);
    co_await Wait(0.3f);
    // The 0.2 second wait also runs for an empty entry, so the timing depends on the list's
    // length: with four icons, icon 2 unlocks after 3 + 0.3 + 0.8 + 0.9 = 5 seconds.
    for (auto& icon : icone) {
        if (GameObject* g = icon.get()) Tweens::Scale(g, 1, 0.7f).SetEase(Ease::OutExpo);
        co_await Wait(0.2f);
    }
    co_await Wait(0.9f);
    HideHands();
    EnableIcon(2, true);
    ShowOnlyHand(2);
    PlaySound(kReady);
}

void BathMini::select_Btn(int id) {
    if (soundref* shared = soundref::instance.get()) shared->playTap();
    HideHands();
    // Brings every icon back to normal size, which undoes the enlargement of the one chosen
    // before.
    for (auto& icon : icone)
        if (GameObject* g = icon.get()) Tweens::Scale(g, 1, 0.1f);
    if (GameObject* g = Icon(id)) {
        // The target comes from the icon's scale at this moment: from 1 it grows to 1.1.
        Tweens::Scale(g, Vec3{g->localScale.x + 0.1f, g->localScale.y + 0.1f, 0}, 0.2f);
        SetButton(g, false);
    }
}

void BathMini::select_Shower(int id) {
    select_Btn(id);
    if (GameObject* old = Tool(2)) {
        // The callback runs half a second later and holds a Ref, not a raw pointer, so it does
        // nothing if the tool is gone by then.
        Ref<GameObject> gone = old;
        Tweens::Scale(old, 0, 0.5f).OnComplete([gone] { SetShown(gone, false); });
    }
    SetShown(character, false);
    SetShown(rabbit_sink, false);
    if (GameObject* tool = Tool(id)) {
        tool->SetActive(true);
        // The 0.7 second delay lets the old tool finish its 0.5 second shrink before this one
        // moves.
        Tweens::LocalMoveY(tool, 300, 0.3f).SetEase(Ease::OutExpo).SetDelay(0.7f);
    }
    SetShown(pandabath, true);
    SetShown(character2, true);
}

void BathMini::select_Dryer(int id) {
    select_Btn(id);
    SetShown(character, false);
    SetShown(character2, true);
    SetShown(dryerTrigger, true);
    if (GameObject* tool = Tool(id)) {
        tool->SetActive(true);
        // The hint appears only when the dryer has reached full size; without a tool there is no
        // tween and no hint.
        Ref<GameObject> hint = DryerIndi;
        Tweens::Scale(tool, Vec3{1, 1, 0}, 0.5f).SetEase(Ease::OutExpo).OnComplete([hint] { SetShown(hint, true); });
    }
}

void BathMini::select_brush(int id) {
    select_Btn(id);
    if (GameObject* tool = Tool(id)) {
        tool->SetActive(true);
        Tweens::Scale(tool, 1, 0.5f).SetEase(Ease::OutExpo);
    }
    if (Animator* a = CharacterAnimator()) a->SetBool("Brush", true);
    SetShown(T_Trigger, true);
    SetShown(W_Trigger, false);
    SetShown(character, true);
    SetShown(rabbit_sink, true);
    SetShown(pandabath, false);
    SetShown(character2, false);
    // Tool 0 leaves as the brush arrives. Its position is reset only after the shrink, so the jump
    // to the origin is not seen, and the brush hint waits for the same moment.
    if (GameObject* first = Tool(0)) {
        Ref<GameObject> tool0 = first;
        Ref<GameObject> hint = brushIndi;
        Tweens::Scale(first, 0, 0.3f).SetEase(Ease::InExpo).OnComplete([tool0, hint] {
            SetShown(hint, true);
            if (GameObject* t = tool0.get()) {
                t->localPosition = {0, 0, 0};
                t->SetActive(false);
            }
        });
    }
}

void BathMini::select_Glass(int id) {
    select_Btn(id);
    GameObject* tool = Tool(id);
    Animator* fill = tool ? tool->GetComponent<Animator>() : nullptr;
    if (tool) {
        tool->SetActive(true);
        if (fill) {
            // The delayed call below switches this animator off, so a repeated use must enable it
            // again before Rebind starts the fill over.
            fill->setEnabled(true);
            fill->Rebind();
        }
        // Set at once, since select_Shower shrinks tool 2 to zero and leaves it at that scale.
        tool->localScale = {1, 1, 1};
    }
    SetShown(W_Trigger, true);
    SetShown(T_Trigger, false);
    HideHands();
    PlaySound(kGlassFill);
    Ref<Animator> filling = fill;
    Ref<GameObject> hint = waterIndi;
    // After 1.85 seconds the hint shows and the animator stops, which holds the glass at the pose
    // it has reached.
    Invoke(
        [filling, hint] {
            SetShown(hint, true);
            if (Animator* a = filling.get()) a->setEnabled(false);
        },
        1.85);
}

void BathMini::Move_BarTop() {
    if (GameObject* bar = icone_bar.get()) Tweens::LocalMoveY(bar, kBarRaised, 1).SetEase(Ease::OutQuart);
}

void BathMini::Move_BarDown() {
    if (GameObject* bar = icone_bar.get()) Tweens::LocalMoveY(bar, kBarShown, 1).SetEase(Ease::OutQuart);
}

void BathMini::btn_disable() {
    for (auto& icon : icone) SetButton(icon.get(), false);
}

// Turns on every icon, including those select_Btn switched off when they were tapped.
void BathMini::btn_enable() {
    for (auto& icon : icone) SetButton(icon.get(), true);
}

// The flag is cleared before the hub is called, so a second call, even one made during the report,
// returns at once.
void BathMini::com_lvl() {
    if (!Is_Done) return;
    Is_Done = false;
    if (AudioSource* music = s.get(); music && music->enabled()) music->Stop();
    if (activeGameMini* hub = activeGameMini::intsnace.get()) hub->OnCheckLoadCompletion();
    else Log::warn("bath game: no mini-games hub to report the completion to");
}

void BathMini::Replay() { World::current().LoadScene(World::current().activeScene().name); }

void BathMini::Reflect(Reflector<BathMini>& r) {
    // These strings are the lookup names, apart from the C++ identifiers. Helpers such as
    // ShowOnlyHand, PlaySound and Cheer are not registered, so they can be called from C++ only.
    r.field("icone", &BathMini::icone)
        .field("obj", &BathMini::obj)
        .field("hand", &BathMini::hand)
        .field("icone_bar", &BathMini::icone_bar)
        .field("Dryer_", &BathMini::Dryer_)
        .field("character", &BathMini::character)
        .field("character2", &BathMini::character2)
        .field("rabbit_sink", &BathMini::rabbit_sink)
        .field("pandabath", &BathMini::pandabath)
        .field("T_Trigger", &BathMini::T_Trigger)
        .field("W_Trigger", &BathMini::W_Trigger)
        .field("bubble", &BathMini::bubble)
        .field("boff", &BathMini::boff)
        .field("showerTrigger", &BathMini::showerTrigger)
        .field("dryerTrigger", &BathMini::dryerTrigger)
        .field("waterIndi", &BathMini::waterIndi)
        .field("DryerIndi", &BathMini::DryerIndi)
        .field("brushIndi", &BathMini::brushIndi)
        .field("sound", &BathMini::sound)
        .field("s", &BathMini::s)
        .field("Canvas_temp", &BathMini::Canvas_temp)
        .field("Canvas_temp1", &BathMini::Canvas_temp1)
        .field("Is_Done", &BathMini::Is_Done)
        .staticField("Instance", &BathMini::Instance)
        .op("select_Shower", &BathMini::select_Shower)
        .op("select_Dryer", &BathMini::select_Dryer)
        .op("select_brush", &BathMini::select_brush)
        .op("select_Glass", &BathMini::select_Glass)
        .op("select_Btn", &BathMini::select_Btn)
        .op("Move_BarTop", &BathMini::Move_BarTop)
        .op("Move_BarDown", &BathMini::Move_BarDown)
        .op("btn_disable", &BathMini::btn_disable)
        .op("btn_enable", &BathMini::btn_enable)
        .op("com_lvl", &BathMini::com_lvl)
        .op("Replay", &BathMini::Replay);
}

TT_COMPONENT(BathMini);

}  // namespace tt
