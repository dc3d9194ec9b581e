#pragma once
// A flip-book on a UI image: each sprite of `Sprite_switch` for `time` s in turn, round and round.
#include <vector>

#include "engine/core/Component.h"
#include "engine/reflect/ReflectFwd.h"
#include "engine/render/Sprite.h"

namespace tt {

class UIImage;

class play_animation : public Component {
public:
    std::vector<const Sprite*> Sprite_switch;
    Ref<UIImage> Change_sp;
    float time = 0.015f;

    void OnEnable() override;

    static void Reflect(Reflector<play_animation>& r);

private:
    Sequence Flip();
};

}  // namespace tt
