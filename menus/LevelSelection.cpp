/*
 * Slows a set of animators to a stop: PosChange sets the starting speed, then Update lowers it by
 * kSlowDown per second and copies it to them.
 */
#include "menus/LevelSelection.h"

#include "engine/anim/Animator.h"
#include "engine/core/Time.h"
#include "engine/reflect/Reflect.h"

namespace tt {

void LevelSelection::Start() {
    Spp = false;
    Speed = kStartSpeed;
}

void LevelSelection::PosChange() {
    Spp = true;
    Speed = kStartSpeed;
}

void LevelSelection::Update() {
    if (!Spp) return;
    Speed -= kSlowDown * Time::deltaTime;
    // Clamping before the loop makes the last pass write exactly 0, never a negative speed.
    if (Speed <= 0) {
        Spp = false;
        Speed = 0;
    }
    for (auto& a : All_Animators)
        if (Animator* an = a.get()) an->speed = Speed;
}

void LevelSelection::Reflect(Reflector<LevelSelection>& r) {
    r.field("All_Animators", &LevelSelection::All_Animators)
        .field("Speed", &LevelSelection::Speed)
        .field("Spp", &LevelSelection::Spp)
        .op("PosChange", &LevelSelection::PosChange);
}

TT_COMPONENT(LevelSelection);

}  // namespace tt
