#pragma once
// Applies the two sound settings ("sfx", "bgm") when its scene loads, and flips them from the
// scene's toggle buttons. The settings reach sources by kind (AudioSource::kind): every effect
// source and every music source of the running world, those that come later included (voice
// lines, a gate placed on demand, an activity's template), so no scene keeps lists of them.
#include "engine/core/Component.h"
#include "engine/reflect/ReflectFwd.h"

namespace tt {

class SoundHandler : public Component {
public:
    Ref<GameObject> sfxOn, sfxOff, bgmOn, bgmOff;  // the toggles' icons; each pair may be absent

    void Awake() override;

    void toggleSFX();
    void toggleBGM();

    static void Reflect(Reflector<SoundHandler>& r);

private:
    void SetEffects(bool on);
    void SetMusic(bool on);
};

}  // namespace tt
