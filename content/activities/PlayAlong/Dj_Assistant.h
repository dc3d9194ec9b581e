#pragma once
// The DJ decks: two pads, each starting the next of fifteen loops (one counter for both decks)
// while it is held; letting go fades the deck out over 0.8 s and the dancers go back to idle.
// A pressed pad's button is disabled until its deck falls silent or an idle animation event
// (leftdelay / rightdelay) gives it back; the two pads come back alike.
#include <vector>

#include "engine/core/Component.h"
#include "engine/reflect/ReflectFwd.h"

namespace tt {

struct AudioClip;
class Animator;
class AudioSource;
class Button;

class Dj_Assistant : public Component {
public:
    static constexpr int kLoops = 15;
    static constexpr float kVolume = 0.8f;

    std::vector<const AudioClip*> Down;
    Ref<AudioSource> Left, Right;
    Ref<Animator> Bottom_Ch;
    Ref<Animator> Left_dance, Right_dance;
    Ref<Button> Left_Btn, Right_Btn;

    int index = 0;
    bool Is_LoopLeft = false, Is_LoopRight = false;

    void OnEnable() override;
    void Update() override;
    void OnCheckLeftPressed();
    void OnCheckRightPressed();
    void OnCheckLeftReleased();
    void OnCheckRightReleased();
    void leftdelay();
    void rightdelay();

    static void Reflect(Reflector<Dj_Assistant>& r);

private:
    struct Deck {
        Ref<AudioSource>& source;
        Ref<Button>& button;
        Ref<Animator>& dancer;
        bool& fading;
    };
    Deck left() { return {Left, Left_Btn, Left_dance, Is_LoopLeft}; }
    Deck right() { return {Right, Right_Btn, Right_dance, Is_LoopRight}; }
    void pressed(Deck d);
    void fade(Deck d);
    void backToIdle(Deck d);
    void cheer(const char* trigger, Animator* dancer);
};

}  // namespace tt
