#pragma once
// Selection captions of a scroller: the caption of the current item jumps and its sound plays;
// moving the scroller plays a left or right swish.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/reflect/ReflectFwd.h"

namespace tt {

class Animator;
class AudioSource;
struct AudioClip;

class SelectionRotator : public Component {
public:
    Ref<GameObject> pos;                   // transform watched
    std::vector<Ref<Animator>> textAnim;   // one caption per item
    const AudioClip* left = nullptr;
    const AudioClip* right = nullptr;
    Ref<AudioSource> src;
    std::vector<const AudioClip*> soundsSelection;  // one per item

    Vec3 posch;
    bool check = false;

    static inline Ref<SelectionRotator> instance;

    void Start() override;
    void IsScolered();
    void TargetedPanel(int val, int lastval);
    // Bindings carry one argument: the caption shown last is the one that steps back.
    void TargetedPanelTo(int val);

    static void Reflect(Reflector<SelectionRotator>& r);

private:
    void playCaption(int i, const char* state);
    void playSound(int i);
    int shown_ = 0;
};

}  // namespace tt
