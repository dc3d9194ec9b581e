#pragma once
// An intro card of the tool games: tapped, it plays its sound and animation; the animation's
// last event hides the card and shows the character.
#include "engine/core/Component.h"
#include "engine/reflect/ReflectFwd.h"

namespace tt {

class Canvas;

class BathHandler : public Component {
public:
    Ref<Canvas> Canvas_temp;      // the card's canvas
    Ref<GameObject> refCharacter; // shown when the intro ends

    void Start() override;

    void SelectCharacter();
    void EndAnim();

    static void Reflect(Reflector<BathHandler>& r);
};

}  // namespace tt
