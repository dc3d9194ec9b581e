#pragma once
// A game tile of a selection panel: pressed, it dips; released, it opens its game in place of
// the panel and silences the panel's music.
#include "engine/core/Component.h"
#include "engine/reflect/ReflectFwd.h"

namespace tt {

class AudioSource;

class SelectMiniGame : public Component {
public:
    Ref<GameObject> game;
    Ref<GameObject> homebtn;     // optional: the panel's home button
    Ref<GameObject> minihomebt;  // optional: the in-game home button
    Ref<AudioSource> bgSound;    // the panel's music

    void OnMouseDown() override;
    void OnMouseUp() override;

    static void Reflect(Reflector<SelectMiniGame>& r);
};

}  // namespace tt
