#include "kit/play_animation.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/reflect/Reflect.h"
#include "engine/ui/Image.h"

namespace tt {

void play_animation::OnEnable() {
    if (Sprite_switch.empty() || !Change_sp) {
        Log::warn("play_animation ", path(), ": needs sprites and an image");
        return;
    }
    StartSequence(Flip());
}

Sequence play_animation::Flip() {
    for (size_t i = 0;; i = (i + 1) % Sprite_switch.size()) {
        if (UIImage* img = Change_sp.get()) img->sprite = Sprite_switch[i];
        // one sprite stays as it is; a zero time still moves on one frame at a time
        if (Sprite_switch.size() == 1) co_return;
        co_await Wait(std::max(0.f, time));
    }
}

void play_animation::Reflect(Reflector<play_animation>& r) {
    r.field("Sprite_switch", &play_animation::Sprite_switch)
        .field("Change_sp", &play_animation::Change_sp)
        .field("time", &play_animation::time);
}

TT_COMPONENT(play_animation);

}  // namespace tt
