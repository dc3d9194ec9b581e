#pragma once
// The category screen's mascot: greets the child once per launch, says hello when pressed,
// cheers with a pressed card, speaks card names and, left alone, plays an idle-time animation
// every few seconds. Animation events whose names match clips of `allClips` start those clips.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/reflect/ReflectFwd.h"
#include "engine/ui/EventData.h"

namespace tt {

class Animator;
class AudioSource;
class RectTransform;
class ScrollRect;
class SkeletonGraphic;
class TrackEntry;
struct AudioClip;
struct SkeletonEvent;

class CharacterVoice : public Component, public IPointerDownHandler {
public:
    Ref<SkeletonGraphic> skeletonAnimation;  // bound from the object on each activation
    std::vector<const AudioClip*> allClips;  // entry 1 is the hello
    // 0 idle (looping), 1 hello, 2 celebration, 3 welcome, 4.. the idle-time cycle
    std::vector<std::string> animationName;
    Ref<AudioSource> mySource;      // bound: hello and event clips
    Ref<AudioSource> parentSource;  // bound from the parent: card names
    Ref<GameObject> EventSystem;    // the screen's input; hidden while the welcome is pending
    Ref<Animator> ScrollAnim;       // the card scroller's demonstration scroll
    Ref<ScrollRect> Scroller;
    Ref<RectTransform> content;     // the scroller's content
    std::vector<float> pos;         // anchored x of `content` per card
    std::vector<const AudioClip*> voiceOvers;  // card names, by card index

    // The idle-time animation played last; the cycle goes on across visits.
    static inline int playedIndex = 3;

    void OnEnable() override;
    void Start() override;
    void OnPointerDown(PointerEventData& e) override;

    void PlayAnimation();
    void PlayCelebration();
    void PlayVoiceOver(int index);
    void PlayHello();
    void StartSound();
    void SetBackToIdle(TrackEntry* trackEntry);
    void HandleEvent(TrackEntry* trackEntry, const SkeletonEvent& e);

    static void Reflect(Reflector<CharacterVoice>& r);

private:
    void bind();
    TrackEntry* playOnce(size_t nameIndex, bool withEvents);
    Sequence IdleWait();
    void cancelIdle();
    void openInput();
    JobId idleJob_;
};

}  // namespace tt
