#pragma once
// Applies the two sound settings ("sfx", "bgm") to a scene's sources when it loads, and flips
// them from the scene's toggle buttons.
#include <vector>

#include "engine/core/Component.h"
#include "engine/reflect/ReflectFwd.h"

namespace tt {

class AudioSource;

class SoundHandler : public Component {
public:
    std::vector<Ref<AudioSource>> sfx;  // every effect source of the scene
    Ref<AudioSource> bgm;               // the scene's music
    Ref<GameObject> sfxOn, sfxOff, bgmOn, bgmOff;

    void Awake() override;

    void toggleSFX();
    void toggleBGM();

    static void Reflect(Reflector<SoundHandler>& r);

private:
    void SetEffects(bool on);
    void SetMusic(bool on);
};

}  // namespace tt
