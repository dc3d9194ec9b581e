/*
 * Switches off mask interaction on each sprite renderer listed in Sp when DisableMask is called by
 * its bound name; empty references are skipped, and nothing here switches masking on again.
 */
#include "content/activities/PlayAlong/AnimationFunctionCalling.h"

#include "engine/reflect/Reflect.h"
#include "engine/render/SpriteRenderer.h"

namespace tt {

void AnimationFunctionCalling::DisableMask() {
    for (auto& s : Sp)
        if (SpriteRenderer* r = s.get()) r->maskInteraction = SpriteMaskInteraction::None;
}

void AnimationFunctionCalling::Reflect(Reflector<AnimationFunctionCalling>& r) {
    r.field("Sp", &AnimationFunctionCalling::Sp).op("DisableMask", &AnimationFunctionCalling::DisableMask);
}

TT_COMPONENT(AnimationFunctionCalling);

}  // namespace tt
