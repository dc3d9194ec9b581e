/*
 * Runs one addition question for each opening of its object. Enabling draws the numbers and stores
 * their sum; CheckAnswer accepts one tap and starts the Answer sequence, which marks the button,
 * waits, and then either runs a handed-over request or falls back to activeObject and rateUs.
 * Disabling puts the buttons and surroundings back and drops the request. A request therefore has
 * to be given to Guard while the object is inactive, and Ask called after it.
 */
#include "parental/AdditionGateBase.h"

#include "app/Catalogue.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/physics/Collider2D.h"
#include "engine/platform/Analytics.h"
#include "engine/platform/SettingsStore.h"
#include "engine/reflect/Reflect.h"
#include "engine/render/Sprite.h"
#include "parental/ParentalSupport.h"
#include "shell/soundref.h"

namespace tt {

namespace {
constexpr double kMarkSeconds = 0.8;

// An index outside the list gives null, so a short picture list is not read past its end.
const Sprite* At(const std::vector<const Sprite*>& list, int i) {
    return i >= 0 && i < static_cast<int>(list.size()) ? list[i] : nullptr;
}
}  // namespace

void AdditionGateBase::OnEnable() {
    answered_ = false;
    SetShown(panel.get(), true);
    HideOnOpening();
    SetShown(btns.get(), true);
    SetShown(ans.get(), false);
    // A new question at every opening: 1..6 plus 1..4, so the sum is 2..10.
    int a = Random::Range(0, 6);
    ShowSprite(lhs.get(), At(imges, a));
    int b = Random::Range(0, 4);
    ShowSprite(rhs.get(), At(imges, b));
    // Both draws are zero-based picture indices, hence the two additions: a = 2 and b = 3 show 3
    // and 4, and the answer is 7.
    answer = (a + 1) + (b + 1);
}

void AdditionGateBase::OnDisable() {
    SetShown(panel.get(), false);
    ShowOnClosing();
    // Undoes what CheckAnswer switched off; otherwise the next question would open with dead
    // buttons.
    SetButtonsLive(true);
    for (auto& b : button) ShowSprite(b.get(), defaul);
    answered_ = false;
    // Dropped before the closing callback runs, so an action whose question was closed unanswered
    // cannot be triggered by a later answer.
    onRight_ = nullptr;
    // Taken out first: the callback may open the gate again.
    if (auto closed = std::exchange(onClosed_, nullptr)) closed();
}

void AdditionGateBase::HideOnOpening() { SetShown(off_obj.get(), false); }
void AdditionGateBase::ShowOnClosing() { SetShown(off_obj.get(), true); }

void AdditionGateBase::PlayRight() {
    if (AudioSource* s = right.get()) s->Play();
}

void AdditionGateBase::PlayWrong() {
    if (AudioSource* s = rong.get()) s->Play();
}

void AdditionGateBase::PlayClose(GameObject* hiding) {
    AudioSource* s = right.get();
    if (!s) return;
    // A source inside what is being hidden would fall silent at once; the shared player
    // carries the close sound instead.
    if (hiding && (s->gameObject() == hiding || s->gameObject()->IsChildOf(hiding))) {
        if (soundref* shared = soundref::instance.get()) {
            shared->PlaySnd2(s->clip);
            return;
        }
    }
    // Also reached when the source is about to be hidden but there is no shared player to take
    // over.
    s->Play();
}

// Switches only box colliders on direct children of btns; the objects stay shown, so the mark on
// the tapped button remains visible.
void AdditionGateBase::SetButtonsLive(bool live) {
    GameObject* parent = btns.get();
    if (!parent) return;
    for (auto& child : parent->children())
        for (auto* box : child->GetComponents<BoxCollider2D>()) box->setEnabled(live);
}

void AdditionGateBase::Ask(std::string reason) {
    // Stored because the closing event is logged later, here or by the close button, and reads the
    // reason back from the settings.
    SettingsStore::SetString(Keys::ParentalReason, reason);
    Analytics::LogEvent("ParentsPopupShown", {{"reason", reason}});
    // Switching off and on makes an open gate go through OnDisable and OnEnable, which gives a
    // fresh question. On a gate that is already inactive the first call changes nothing, so
    // callbacks set by Guard survive.
    gameObject()->SetActive(false);
    gameObject()->SetActive(true);
}

// Replaces both callbacks without calling the old ones. On an open gate the new pair would be lost
// in the Ask that follows, because its deactivation clears them.
void AdditionGateBase::Guard(std::function<void()> onRight, std::function<void()> onClosed) {
    onRight_ = std::move(onRight);
    onClosed_ = std::move(onClosed);
}

void AdditionGateBase::LogClosed(const char* result) {
    Analytics::LogEvent("ParentsPopupClosed",
                        {{"reason", SettingsStore::GetString(Keys::ParentalReason)}, {"result", result}});
}

void AdditionGateBase::CheckAnswer(int val) {
    // One answer per opening: the colliders go dead below, and a by-name call cannot slip past.
    if (answered_ || !gameObject()->activeInHierarchy()) return;
    // This is the lower bound for the button index in Answer, which checks only the upper end.
    if (val < 1) {
        Log::warn("AdditionParentalPanel on ", path(), ": no button for ", val);
        return;
    }
    answered_ = true;
    // Buttons count from 1 and pictures from 0, so a tap on 7 shows ansImg[6].
    ShowSprite(ans.get(), At(ansImg, val - 1));
    SetShown(ans.get(), true);
    SetButtonsLive(false);
    StartSequence(Answer(val));
}

Sequence AdditionGateBase::Answer(int val) {
    const bool isRight = val == answer;
    if (isRight) {
        PlayRight();
        // The tapped number equals the sum here, so this is the tapped button. A sum of 10 needs
        // ten entries; with fewer, the mark is skipped.
        if (answer - 1 < static_cast<int>(button.size())) ShowSprite(button[answer - 1].get(), write);
    } else {
        PlayWrong();
        if (val - 1 < static_cast<int>(button.size())) ShowSprite(button[val - 1].get(), wrong);
    }
    co_await Wait(kMarkSeconds);

    // Either callback alone is enough to take this branch, and activeObject and rateUs are then
    // ignored.
    if (onRight_ || onClosed_) {
        // An action handed over by AskFor: it runs on a right answer only, and the gate closes
        // either way (the action, not a panel, was what it guarded).
        LogClosed(isRight ? "Correct" : "Wrong");
        // The action is moved out before the test, so a wrong answer discards it and a right one
        // runs it once. The closing callback follows from OnDisable when the object is deactivated
        // below.
        if (auto action = std::exchange(onRight_, nullptr); action && isRight) action();
        SetShown(DeativeWrong.get(), false);
        gameObject()->SetActive(false);
        co_return;
    }
    if (isRight) {
        // activeObject takes precedence: with rateUs set as well, the store page is not opened.
        if (GameObject* guarded = activeObject.get()) {
            LogClosed("Correct");
            guarded->SetActive(true);
        } else if (rateUs) {
            OpenSettingsLink("links.storePage", "AdditionParentalPanel");
            SettingsStore::SetInt(Keys::rateus, 1);
        }
    } else {
        LogClosed("Wrong");
    }
    // Unlike the branch for handed-over requests, this path does not deactivate the gate's own
    // object.
    SetShown(DeativeWrong.get(), false);
}

void AdditionGateBase::DeativeObj(GameObject* obj) {
    // Goes before the hiding because PlayClose picks the player by whether its source lies inside
    // obj.
    PlayClose(obj);
    SetShown(obj, false);
}

void AdditionGateBase::Reflect(Reflector<AdditionGateBase>& r) {
    r.field("lhs", &AdditionGateBase::lhs)
        .field("rhs", &AdditionGateBase::rhs)
        .field("imges", &AdditionGateBase::imges)
        .field("btns", &AdditionGateBase::btns)
        .field("button", &AdditionGateBase::button)
        .field("ans", &AdditionGateBase::ans)
        .field("ansImg", &AdditionGateBase::ansImg)
        .field("write", &AdditionGateBase::write)
        .field("wrong", &AdditionGateBase::wrong)
        .field("defaul", &AdditionGateBase::defaul)
        .field("right", &AdditionGateBase::right)
        .field("rong", &AdditionGateBase::rong)
        .field("activeObject", &AdditionGateBase::activeObject)
        .field("rateUs", &AdditionGateBase::rateUs)
        .field("DeativeWrong", &AdditionGateBase::DeativeWrong)
        .field("panel", &AdditionGateBase::panel)
        .field("off_obj", &AdditionGateBase::off_obj)
        .field("answer", &AdditionGateBase::answer)
        .op("CheckAnswer", &AdditionGateBase::CheckAnswer)
        .op("DeativeObj", &AdditionGateBase::DeativeObj)
        .op("Ask", &AdditionGateBase::Ask);
}

}  // namespace tt
