#pragma once
// A narrator in an activity scene: speaks its clips one after another from the moment it starts,
// 0.1 s apart, and reveals `Spawner` when clip `SpawnerEnabledIndex` starts.
#include <vector>

#include "engine/core/Component.h"
#include "engine/reflect/ReflectFwd.h"

namespace tt {

class AudioSource;
struct AudioClip;

class CharacterVoiceController : public Component {
public:
    std::vector<const AudioClip*> clips;
    int index = 0;  // the next clip to speak
    Ref<AudioSource> mySource;
    int SpawnerEnabledIndex = 0;
    Ref<GameObject> Spawner;

    void Start() override;

    static void Reflect(Reflector<CharacterVoiceController>& r);

private:
    Sequence Speak(double firstWait);
};

}  // namespace tt
