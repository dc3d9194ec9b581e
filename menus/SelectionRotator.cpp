/*
 * Plays captions and sounds as a scroller changes its current item. Start shows the item given by
 * Loadscene::levelloaded; after that TargetedPanel moves the jump to a new caption, and IsScolered
 * plays a swish by direction. shown_ remembers the current item for callers that pass only the new
 * one, and posch remembers the last position for the swish.
 */
#include "menus/SelectionRotator.h"

#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/reflect/Reflect.h"
#include "shell/Loadscene.h"

namespace tt {

void SelectionRotator::playCaption(int i, const char* state) {
    // Captions and sounds are separate lists, so each is checked against its own size; an index
    // without an entry is skipped.
    if (i < 0 || static_cast<size_t>(i) >= textAnim.size()) return;
    if (Animator* a = textAnim[static_cast<size_t>(i)].get()) a->Play(state);
}

void SelectionRotator::playSound(int i) {
    AudioSource* s = src.get();
    if (!s || i < 0 || static_cast<size_t>(i) >= soundsSelection.size()) return;
    s->clip = soundsSelection[static_cast<size_t>(i)];
    s->Play();
}

void SelectionRotator::Start() {
    instance = this;
    if (GameObject* p = pos.get()) posch = p->localPosition;
    shown_ = Loadscene::levelloaded;
    playCaption(shown_, "jumpslection text");
    playSound(shown_);
}

void SelectionRotator::IsScolered() {
    if (!check) {
        check = true;  // the first call comes from the scroller settling at start
        return;
    }
    GameObject* p = pos.get();
    if (!p) return;
    if (AudioSource* own = GetComponent<AudioSource>()) {
        // With posch.x at 0, a position of -5 plays left; 5, or no change in x, plays right.
        own->clip = p->localPosition.x < posch.x ? left : right;
        own->Play();
    }
    posch = p->localPosition;
}

void SelectionRotator::TargetedPanel(int val, int lastval) {
    // The old caption steps back first, so when val equals lastval the jump is still requested
    // last.
    playCaption(lastval, "textselection");
    playCaption(val, "jumpslection text");
    playSound(val);
    shown_ = val;
}

void SelectionRotator::TargetedPanelTo(int val) { TargetedPanel(val, shown_); }

void SelectionRotator::Reflect(Reflector<SelectionRotator>& r) {
    r.field("pos", &SelectionRotator::pos)
        .field("textAnim", &SelectionRotator::textAnim)
        .field("left", &SelectionRotator::left)
        .field("right", &SelectionRotator::right)
        .field("src", &SelectionRotator::src)
        .field("soundsSelection", &SelectionRotator::soundsSelection)
        .field("posch", &SelectionRotator::posch)
        .field("check", &SelectionRotator::check)
        .staticField("instance", &SelectionRotator::instance)
        .op("IsScolered", &SelectionRotator::IsScolered)
        .op("TargetedPanel", &SelectionRotator::TargetedPanelTo);
}

TT_COMPONENT(SelectionRotator);

}  // namespace tt
