/*
 * Drives the mascot on animation track 0, each step chained from the end of the last: playOnce
 * starts an animation, its Complete handler calls SetBackToIdle, and that loops the idle and
 * starts the wait that leads to PlayAnimation. The hello and event clips sound through mySource,
 * card names through the parent's source. Settings link one visit to the next: Start consumes the
 * welcome flag and places the strip by the card that PlayVoiceOver saved.
 */
#include "characters/CharacterVoice.h"

#include "app/Catalogue.h"
#include "engine/anim/Animator.h"
#include "engine/anim/SkeletonAnimation.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/platform/SettingsStore.h"
#include "engine/reflect/Reflect.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"

namespace tt {

namespace {
// Positions in animationName; kHello also picks the hello from allClips.
constexpr size_t kIdle = 0, kHello = 1, kCelebration = 2, kWelcome = 3, kFirstIdleTime = 4;
constexpr double kWelcomeDelay = 2.0;
constexpr double kIdleGap = 3.0;
}  // namespace

void CharacterVoice::bind() {
    skeletonAnimation = GetComponent<SkeletonGraphic>();
    mySource = GetComponent<AudioSource>();
    GameObject* parent = gameObject()->parent();
    parentSource = parent ? parent->GetComponent<AudioSource>() : nullptr;
}

void CharacterVoice::OnEnable() { bind(); }

void CharacterVoice::Start() {
    // The flag is cleared before the greeting plays, so the next Start takes the other path. Until
    // StartSound runs two seconds later, the input is off and the demonstration scroll is on.
    if (SettingsStore::GetInt(Keys::Welcome) == 1) {
        SettingsStore::SetInt(Keys::Welcome, 0);
        if (EventSystem) EventSystem->SetActive(false);
        if (Scroller) Scroller->setEnabled(false);
        if (ScrollAnim) ScrollAnim->setEnabled(true);
        Invoke([this] { StartSound(); }, kWelcomeDelay);
        return;
    }
    const int card = SettingsStore::GetInt(Keys::Card);
    if (content) {
        // With three positions, card 2 moves the strip, while 3 or -1 leaves it in place and logs.
        // Only x changes.
        if (card >= 0 && static_cast<size_t>(card) < pos.size())
            content->setAnchoredPosition({pos[card], content->anchoredPosition().y});
        else Log::warn(path(), ": no strip position for card ", card);
    }
    if (Scroller) Scroller->setEnabled(true);
    if (EventSystem) EventSystem->SetActive(true);
}

void CharacterVoice::StartSound() {
    playOnce(kWelcome, true);
    if (EventSystem) EventSystem->SetActive(true);
    if (Scroller) {
        Scroller->setEnabled(true);
        if (ScrollAnim) ScrollAnim->setEnabled(false);
    }
}

TrackEntry* CharacterVoice::playOnce(size_t nameIndex, bool withEvents) {
    if (!skeletonAnimation) bind();  // the screen may greet before this object's first activation
    if (!skeletonAnimation || nameIndex >= animationName.size()) return nullptr;
    TrackEntry* e = skeletonAnimation->state().SetAnimation(0, animationName[nameIndex], false);
    if (!e) return nullptr;
    // The handlers hold a Ref and test it, because the track entry may call back after this
    // component is gone.
    Ref<CharacterVoice> self(this);
    if (withEvents)
        e->Event.Add([self](TrackEntry* t, const SkeletonEvent& ev) {
            if (self) self->HandleEvent(t, ev);
        });
    e->Complete.Add([self](TrackEntry* t) {
        if (self) self->SetBackToIdle(t);
    });
    return e;
}

void CharacterVoice::openInput() {
    if (EventSystem) EventSystem->SetActive(true);
    if (Scroller) Scroller->setEnabled(true);
    if (ScrollAnim && ScrollAnim->enabled()) ScrollAnim->setEnabled(false);
}

void CharacterVoice::PlayAnimation() {
    if (animationName.size() <= kFirstIdleTime) {
        Log::error(path(), ": the mascot needs at least five animation names");
        return;
    }
    // With six names the cycle runs 4, 5, 4, 5: the initial 3 steps to 4, and the last index wraps
    // past the fixed animations 0 to 3.
    if (playedIndex < static_cast<int>(animationName.size()) - 1) ++playedIndex;
    else playedIndex = static_cast<int>(kFirstIdleTime);
    openInput();
    playOnce(static_cast<size_t>(playedIndex), true);
}

void CharacterVoice::PlayCelebration() {
    // A card press leaves the screen: no idle-time animation may reopen its input meanwhile.
    cancelIdle();
    playOnce(kCelebration, false);
}

void CharacterVoice::OnPointerDown(PointerEventData&) {
    cancelIdle();
    PlayHello();
}

void CharacterVoice::PlayHello() {
    if (!mySource) bind();
    // A clip still sounding blocks the hello, so repeated presses don't stack voices.
    if (mySource && mySource->anyPlaying()) return;
    playOnce(kHello, false);
    if (mySource && kHello < allClips.size()) {
        mySource->clip = allClips[kHello];
        mySource->Play();
    }
}

// The idle is set directly rather than through playOnce: with a Complete handler, every pass of
// the loop would restart the wait.
void CharacterVoice::SetBackToIdle(TrackEntry*) {
    if (skeletonAnimation && kIdle < animationName.size())
        skeletonAnimation->state().SetAnimation(0, animationName[kIdle], true);
    cancelIdle();
    idleJob_ = StartSequence(IdleWait());
}

Sequence CharacterVoice::IdleWait() {
    co_await Wait(kIdleGap);
    // Cleared before going on, so cancelIdle never tries to stop a wait that is already over.
    idleJob_ = {};
    PlayAnimation();
}

void CharacterVoice::cancelIdle() {
    if (idleJob_) StopSequence(idleJob_);
    idleJob_ = {};
}

void CharacterVoice::PlayVoiceOver(int index) {
    // Ends the idle wait along with this component's other sequences, so its id is reset by hand.
    StopAllSequences();
    idleJob_ = {};
    if (!mySource) bind();
    if (mySource) mySource->Stop();
    // A name already sounding plays on and the new one is dropped, but the index is still saved
    // below for Start.
    if (parentSource && !parentSource->isPlaying()) {
        if (index >= 0 && static_cast<size_t>(index) < voiceOvers.size()) {
            parentSource->clip = voiceOvers[index];
            if (parentSource->enabled()) parentSource->Play();
        } else {
            Log::warn(path(), ": no voice-over for card ", index);
        }
    }
    SettingsStore::SetInt(Keys::Card, index);
}

// Acts on the first clip whose name equals the event's; null entries are skipped and unmatched
// events ignored. It stops whatever mySource is playing, so the newest event wins over a hello or
// an earlier clip.
void CharacterVoice::HandleEvent(TrackEntry*, const SkeletonEvent& e) {
    for (const AudioClip* clip : allClips) {
        if (!clip || clip->name != e.name) continue;
        if (!mySource) return;
        if (mySource->anyPlaying()) mySource->Stop();
        if (mySource->enabled()) mySource->PlayOneShot(clip);
        return;
    }
}

void CharacterVoice::Reflect(Reflector<CharacterVoice>& r) {
    r.field("skeletonAnimation", &CharacterVoice::skeletonAnimation)
        .field("allClips", &CharacterVoice::allClips)
        .field("animationName", &CharacterVoice::animationName)
        .field("mySource", &CharacterVoice::mySource)
        .field("parentSource", &CharacterVoice::parentSource)
        .field("EventSystem", &CharacterVoice::EventSystem)
        .field("ScrollAnim", &CharacterVoice::ScrollAnim)
        .field("Scroller", &CharacterVoice::Scroller)
        .field("content", &CharacterVoice::content)
        .field("pos", &CharacterVoice::pos)
        .field("voiceOvers", &CharacterVoice::voiceOvers)
        .op("PlayAnimation", &CharacterVoice::PlayAnimation)
        .op("PlayCelebration", &CharacterVoice::PlayCelebration)
        .op("PlayVoiceOver", &CharacterVoice::PlayVoiceOver)
        .op("PlayHello", &CharacterVoice::PlayHello)
        .op("StartSound", &CharacterVoice::StartSound)
        .staticField("playedIndex", &CharacterVoice::playedIndex);
}

TT_COMPONENT(CharacterVoice);

}  // namespace tt
