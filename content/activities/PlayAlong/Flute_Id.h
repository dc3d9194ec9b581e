#pragma once
// The flute: each key press moves the player one step along its cycle of animations, plays the
// key's note (fading at 0.5 a second) and a puff of notes, and disarms the keys for 1 to 3 s.
// After Delay_Time seconds without a press the player wakes down (animation 0) and rests
// (animation 7); the cycle position stays.
//
// Cycle: 0 -> 1 -> 2 ... -> 6, then a random step of 4, 5 or 6, climbing again to 6.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/reflect/ReflectFwd.h"

namespace tt {

class AudioSource;
class Flute_Assistant;
class ParticleSystem;
class SkeletonGraphic;

class Flute_Id : public Component {
public:
    static constexpr int kRestPose = 7;

    Ref<Flute_Assistant> flute_Assistant;
    float Delay_Time = 5;
    Ref<ParticleSystem> play_node;
    Ref<AudioSource> Play_Node;

    // own state
    Ref<SkeletonGraphic> sk;
    std::vector<std::string> animations;
    int animNum = 0;
    float get_touch = 0;
    bool IsPlay_Count = false;
    bool Is_Play = false;
    bool Music_Node = false;

    void OnEnable() override;
    void Update() override;
    void PlayMusic(int index);

    // The step after `current` (rnd: a uniform integer in [4, 7), used when current is 6).
    static int NextStep(int current, int rnd);

    static void Reflect(Reflector<Flute_Id>& r);

private:
    void rest();
};

}  // namespace tt
