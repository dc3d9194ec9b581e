#pragma once
// A level-clear overlay driven by its own animation's events: the masked picture is revealed,
// particles burst, the star burst goes after a while and the activity's music comes back.
#include "engine/core/Component.h"
#include "engine/reflect/ReflectFwd.h"

namespace tt {

class AudioSource;
class SpriteRenderer;

class LevelClear : public Component {
public:
    Ref<SpriteRenderer> img;  // masked until the reveal
    Ref<GameObject> circle;   // circle particles
    Ref<GameObject> star;     // star burst
    Ref<AudioSource> bgsound; // optional: the activity's music, enabled at the end

    void MaskInter();
    void ActiveParticles();
    void PlayCel();

    static void Reflect(Reflector<LevelClear>& r);

private:
    Sequence Close();
};

}  // namespace tt
