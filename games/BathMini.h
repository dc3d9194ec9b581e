#pragma once
// The controller of the two tool games (the dog's bath and the rabbit's teeth): the icon bar
// slides in, a pointing hand shows which icon to tap, each icon brings its tool, and the
// companions (DragDrop, Teeth, WashingDrag, particleColl, panda_Dryer) report back through
// `BathMini::Instance`.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/reflect/ReflectFwd.h"

namespace tt {

class Animator;
class AudioSource;
class Canvas;

class BathMini : public Component {
public:
    // Tool indices: positions in icone, obj and hand, which are aligned.
    static constexpr int kDryer = 0, kSponge = 1, kShower = 4;
    // Entries of `sound`.
    static constexpr int kReady = 1, kTeethClean = 2, kDrinkDone = 3, kShowerDone = 4, kWashDone = 5,
                         kBrushing = 8, kGlassFill = 9;
    static constexpr float kBarShown = 240, kBarRaised = 500;

    std::vector<Ref<GameObject>> icone;  // icons with buttons
    std::vector<Ref<GameObject>> obj;    // the tools
    std::vector<Ref<GameObject>> hand;   // a pointing hand over each icon
    Ref<GameObject> icone_bar;
    Vec2 Dryer_{};
    Ref<GameObject> character;   // the teeth character (animator)
    Ref<GameObject> character2;  // the bathed character (animator); its parent turns to the dryer
    Ref<GameObject> rabbit_sink, pandabath;
    Ref<GameObject> T_Trigger, W_Trigger;
    std::vector<Ref<GameObject>> bubble;  // soap spots
    Ref<GameObject> boff;
    Ref<GameObject> showerTrigger, dryerTrigger;
    Ref<GameObject> waterIndi, DryerIndi, brushIndi;
    std::vector<Ref<AudioSource>> sound;
    Ref<AudioSource> s;
    Ref<Canvas> Canvas_temp, Canvas_temp1;

    bool Is_Done = true;

    static inline Ref<BathMini> Instance;

    void Start() override;

    void select_Shower(int id);
    void select_Dryer(int id);
    void select_brush(int id);
    void select_Glass(int id);
    void select_Btn(int id);
    void Move_BarTop();
    void Move_BarDown();
    void btn_disable();
    void btn_enable();
    void com_lvl();
    void Replay();

    // ---- shared with the companions
    GameObject* Tool(int i) const;
    GameObject* Icon(int i) const;
    void ShowOnlyHand(int i);  // every hand hidden, then hand i shown
    void HideHands();
    void EnableIcon(int i, bool on);
    void PlaySound(int i);
    void StopSound(int i);
    static void Cheer();  // the shared cheer
    Animator* CharacterAnimator() const;
    Animator* Character2Animator() const;

    static void Reflect(Reflector<BathMini>& r);

private:
    Sequence Intro();
};

// Shows and hides a scene object that may be unset.
void SetShown(const Ref<GameObject>& o, bool shown);

}  // namespace tt
