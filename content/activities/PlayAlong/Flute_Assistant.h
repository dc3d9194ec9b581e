#pragma once
// The flute band's group controller: fits the instrument panel to the screen class and makes the
// cheering character cheer at every note.
#include "engine/core/Component.h"
#include "engine/reflect/ReflectFwd.h"

namespace tt {

class Animator;

class Flute_Assistant : public Component {
public:
    Ref<GameObject> PlayBase;  // the instrument panel
    Ref<Animator> Bottom_Ch;   // the cheering character (optional)

    void OnEnable() override;
    void OnCheckPlayMusic(int index);

    static void Reflect(Reflector<Flute_Assistant>& r);
};

}  // namespace tt
