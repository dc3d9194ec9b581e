/*
 * Steps a looping character animation on each accepted key press and drops back to a resting pose
 * after a quiet spell. PlayMusic picks the next animation, starts the note and the particles, and
 * sets the flags Update reads: one runs the idle clock towards rest, the other fades the note.
 * Both paths index the animation list by position, so OnEnable has to gather it first.
 */
#include "content/activities/PlayAlong/Flute_Id.h"

#include <algorithm>

#include "engine/anim/SkeletonAnimation.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/reflect/Reflect.h"
#include "engine/render/Particles.h"
#include "content/activities/PlayAlong/Flute_Assistant.h"

namespace tt {

void Flute_Id::OnEnable() {
    Is_Play = true;
    IsPlay_Count = true;
    Music_Node = false;
    sk = GetComponentInChildren<SkeletonGraphic>(true);
    // Rebuilt on each enable in the skeleton's own order, without duplicates, since the steps and
    // the rest pose are positions in this list.
    animations.clear();
    SkeletonGraphic* s = sk.get();
    if (s && s->data())
        for (auto& n : s->data()->AnimationNames())
            if (n != "default" && std::find(animations.begin(), animations.end(), n) == animations.end())
                animations.push_back(n);
    if (animations.size() <= kRestPose)
        Log::error("Flute_Id ", path(), ": the flute player needs at least 8 animations besides \"default\", has ",
                   animations.size());
}

// From 6 with rnd 4, the following presses give 4, 5, 6, and then comes a new draw.
int Flute_Id::NextStep(int current, int rnd) {
    if (current == 0) return 1;
    if (current == 6) return rnd;
    return current + 1;
}

void Flute_Id::PlayMusic(int index) {
    if (!Is_Play) return;
    animNum = NextStep(animNum, animNum == 6 ? Random::Range(4, 7) : 0);
    SkeletonGraphic* s = sk.get();
    if (s && animNum < static_cast<int>(animations.size()))
        s->state().SetAnimation(0, animations[static_cast<size_t>(animNum)], true);
    IsPlay_Count = true;
    get_touch = 0;
    if (Flute_Assistant* a = flute_Assistant.get()) a->OnCheckPlayMusic(index);
    // Presses are dropped from here until the timer below sets the flag again; the integer range
    // excludes its upper bound.
    Is_Play = false;
    if (ParticleSystem* p = play_node.get()) p->Play();
    if (AudioSource* note = Play_Node.get(); note && note->isActiveAndEnabled()) {
        note->setVolume(0.5f);
        note->Play();
    }
    Music_Node = true;
    Invoke([this] { Is_Play = true; }, Random::Range(1, 4));
}

void Flute_Id::rest() {
    SkeletonGraphic* s = sk.get();
    if (!s || animations.size() <= kRestPose) return;
    TrackEntry* wake = s->state().SetAnimation(0, animations[0], true);
    if (!wake) return;
    // The callback holds copies of the reference and the pose name instead of `this`, so it does
    // not depend on this component when the lap ends.
    Ref<SkeletonGraphic> player = sk;
    std::string pose = animations[kRestPose];
    wake->AddComplete([player, pose](TrackEntry* e) {
        // the wake-up's first lap ends: rest (this entry is replaced, so it fires once)
        if (SkeletonGraphic* g = player.get(); g && e->alive()) g->state().SetAnimation(0, pose, true);
    });
}

void Flute_Id::Update() {
    if (IsPlay_Count) {
        get_touch += Time::deltaTime;
        if (get_touch >= Delay_Time) {
            IsPlay_Count = false;
            rest();
        }
    }
    // A note started at 0.5 is silent after one second; then the flag goes down and the volume is
    // left alone.
    if (AudioSource* note = Play_Node.get(); Music_Node && note) {
        if (note->volume > 0) {
            note->setVolume(std::max(0.f, note->volume - 0.5f * Time::deltaTime));
        }
        if (note->volume <= 0) Music_Node = false;
    }
}

void Flute_Id::Reflect(Reflector<Flute_Id>& r) {
    r.field("flute_Assistant", &Flute_Id::flute_Assistant)
        .field("Delay_Time", &Flute_Id::Delay_Time)
        .field("play_node", &Flute_Id::play_node)
        .field("Play_Node", &Flute_Id::Play_Node)
        .field("sk", &Flute_Id::sk)
        .field("animations", &Flute_Id::animations)
        .field("animNum", &Flute_Id::animNum)
        .field("get_touch", &Flute_Id::get_touch)
        .field("IsPlay_Count", &Flute_Id::IsPlay_Count)
        .field("Is_Play", &Flute_Id::Is_Play)
        .field("Music_Node", &Flute_Id::Music_Node)
        .op("PlayMusic", &Flute_Id::PlayMusic);
}

TT_COMPONENT(Flute_Id);

}  // namespace tt
