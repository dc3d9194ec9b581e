#pragma once
// A side-panel button image of Play Along with two looks: the normal sprite and the blue one
// shown while the CD player's track is on stage (`isBlue`, process-wide).
#include "engine/core/Component.h"
#include "engine/render/Sprite.h"
#include "engine/reflect/ReflectFwd.h"

namespace tt {


class PlayAlongSpriteChange : public Component {
public:
    const Sprite* sp1 = nullptr;  // normal
    const Sprite* sp2 = nullptr;  // blue theme

    static inline bool isBlue = false;

    // The image on this object shows sp2 while isBlue, else sp1.
    void CheckScene();
    // CheckScene on every child of `panel` and on the first child of each.
    static void ApplyToPanel(GameObject* panel);

    static void Reflect(Reflector<PlayAlongSpriteChange>& r);
};

}  // namespace tt
