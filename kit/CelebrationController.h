#pragma once
// A celebration overlay: silences the activity's music, plays its own cheer and brings the
// cheering character in a moment later. Runs once per scene visit (its start step).
#include "engine/core/Component.h"
#include "engine/reflect/ReflectFwd.h"

namespace tt {

class AudioSource;

class CelebrationController : public Component {
public:
    Ref<GameObject> characterAnim;     // hidden until the cheer has started
    Ref<GameObject> objOff;            // optional: hidden while the celebration runs
    Ref<AudioSource> bgsound;          // optional: the activity's music
    Ref<AudioSource> supportingSound;  // optional: a second activity sound

    void Start() override;

    static void Reflect(Reflector<CelebrationController>& r);

private:
    Sequence Cheer();
};

}  // namespace tt
