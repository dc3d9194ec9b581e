/*
 * Runs both decks through one set of functions: left() and right() bundle a side's source, button,
 * dancer and fading flag as references, so a Deck passed by value still changes the component's
 * own fields. A press starts a loop and locks the button, a release only raises the flag, and
 * Update then lowers the volume until the deck is silent and unlocked.
 */
#include "content/activities/PlayAlong/Dj_Assistant.h"

#include <algorithm>

#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/reflect/Reflect.h"
#include "engine/ui/Button.h"

namespace tt {

void Dj_Assistant::OnEnable() {
    if (Animator* a = Left_dance.get()) a->Rebind();
    if (Animator* a = Right_dance.get()) a->Rebind();
    // Only reported: play goes on with the loops there are.
    if (static_cast<int>(Down.size()) < kLoops)
        Log::error("Dj_Assistant ", path(), ": Down has ", Down.size(), " loops, needs ", kLoops);
}

// Bottom_Ch takes the triggers of both decks, but only while it is active; the dancer belongs to
// one deck.
void Dj_Assistant::cheer(const char* trigger, Animator* dancer) {
    if (Animator* b = Bottom_Ch.get(); b && b->gameObject()->activeInHierarchy()) b->SetTrigger(trigger);
    if (dancer) dancer->SetTrigger(trigger);
}

void Dj_Assistant::pressed(Deck d) {
    // Ends a fade still under way, which would otherwise pull the new loop down.
    d.fading = false;
    if (Button* b = d.button.get()) b->interactable = false;
    AudioSource* src = d.source.get();
    if (Down.empty()) {
        Log::error("Dj_Assistant ", path(), ": no loops in Down");
        return;
    }
    const AudioClip* loop = Down[static_cast<size_t>(index) % Down.size()];
    // Wraps at fifteen or at the number of clips, whichever is less: with 4 clips 3 is followed by
    // 0, with 20 clips 14 is. The next press on either deck takes the next loop.
    index = (index + 1) % std::max(1, std::min(kLoops, static_cast<int>(Down.size())));
    if (src) {
        src->clip = loop;
        src->setLoop(true);
        // A finished fade leaves the volume at 0, so it has to be raised before playing.
        src->setVolume(kVolume);
        if (src->isActiveAndEnabled()) src->Play();
    }
    cheer("Happy", d.dancer.get());
}

// Leaves the fading flag alone, so a fade already begun still runs down.
void Dj_Assistant::backToIdle(Deck d) {
    if (Button* b = d.button.get()) b->interactable = true;
    if (AudioSource* src = d.source.get(); src && src->isActiveAndEnabled()) src->Stop();
    cheer("Idle", d.dancer.get());
}

// Takes one unit of volume a second, which brings 0.8 to silence in 0.8 s. The part after the
// volume check runs once, in the frame that reaches 0.
void Dj_Assistant::fade(Deck d) {
    AudioSource* src = d.source.get();
    if (!d.fading || !src || src->volume <= 0) return;
    src->setVolume(std::max(0.f, src->volume - Time::deltaTime));
    if (src->volume > 0) return;
    cheer("Idle", d.dancer.get());
    d.fading = false;
    if (src->isActiveAndEnabled()) src->Stop();
    // The deck is silent: its pad is back (also when no idle animation event calls the delay).
    if (Button* b = d.button.get()) b->interactable = true;
}

void Dj_Assistant::Update() {
    fade(left());
    fade(right());
}

void Dj_Assistant::OnCheckLeftPressed() { pressed(left()); }
void Dj_Assistant::OnCheckRightPressed() { pressed(right()); }
// The sound isn't touched here; the next Update begins the fade.
void Dj_Assistant::OnCheckLeftReleased() { Is_LoopLeft = true; }
void Dj_Assistant::OnCheckRightReleased() { Is_LoopRight = true; }
// The left pad comes back exactly as the right one does, so it plays more than once.
void Dj_Assistant::leftdelay() { backToIdle(left()); }
void Dj_Assistant::rightdelay() { backToIdle(right()); }

void Dj_Assistant::Reflect(Reflector<Dj_Assistant>& r) {
    r.field("Down", &Dj_Assistant::Down)
        .field("Left", &Dj_Assistant::Left)
        .field("Right", &Dj_Assistant::Right)
        .field("Bottom_Ch", &Dj_Assistant::Bottom_Ch)
        .field("Left_dance", &Dj_Assistant::Left_dance)
        .field("Right_dance", &Dj_Assistant::Right_dance)
        .field("Left_Btn", &Dj_Assistant::Left_Btn)
        .field("Right_Btn", &Dj_Assistant::Right_Btn)
        .field("index", &Dj_Assistant::index)
        .field("Is_LoopLeft", &Dj_Assistant::Is_LoopLeft)
        .field("Is_LoopRight", &Dj_Assistant::Is_LoopRight)
        .op("OnCheckLeftPressed", &Dj_Assistant::OnCheckLeftPressed)
        .op("OnCheckRightPressed", &Dj_Assistant::OnCheckRightPressed)
        .op("OnCheckLeftReleased", &Dj_Assistant::OnCheckLeftReleased)
        .op("OnCheckRightReleased", &Dj_Assistant::OnCheckRightReleased)
        .op("leftdelay", &Dj_Assistant::leftdelay)
        .op("rightdelay", &Dj_Assistant::rightdelay);
}

TT_COMPONENT(Dj_Assistant);

}  // namespace tt
