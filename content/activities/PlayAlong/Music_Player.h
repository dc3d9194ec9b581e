#pragma once
// A music object of the music player: shown by the player, it hides itself `delay` seconds later.
#include "engine/core/Component.h"
#include "engine/reflect/ReflectFwd.h"

namespace tt {

class Music_Player : public Component {
public:
    float delay = 2;

    void OnEnable() override;

    static void Reflect(Reflector<Music_Player>& r);
};

}  // namespace tt
