/*
 * On activation, uses up a shared static flag and shows an object if it was set.
 */
#include "kit/CheckPlayAnim.h"

#include "engine/reflect/Reflect.h"
#include "shell/SwipeBgIn.h"

namespace tt {

void CheckPlayAnim::OnEnable() {
    if (!SwipeBgIn::isplayedAnim) return;
    // Cleared even when AnimPlay is empty.
    SwipeBgIn::isplayedAnim = false;
    if (GameObject* go = AnimPlay.get()) go->SetActive(true);
}

void CheckPlayAnim::Reflect(Reflector<CheckPlayAnim>& r) { r.field("AnimPlay", &CheckPlayAnim::AnimPlay); }

TT_COMPONENT(CheckPlayAnim);

}  // namespace tt
