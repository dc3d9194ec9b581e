#pragma once
// The shared sound player: one persistent object through which any component plays a tap,
// click or cheer. Silent while the sound-effects setting ("sfx" = 1) is off.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/reflect/ReflectFwd.h"

namespace tt {

class AudioSource;
struct AudioClip;

class soundref : public Component {
public:
    const AudioClip* click = nullptr;
    const AudioClip* cheer = nullptr;
    const AudioClip* correct = nullptr;
    const AudioClip* wrongAns = nullptr;
    std::vector<const AudioClip*> tap;
    Ref<AudioSource> my;  // the object's own source, taken when it starts

    // The live player; null until the first one has started.
    static inline Ref<soundref> instance;

    void Start() override;

    void playTap();
    void PlaySnd(const AudioClip* clip);   // at volume 0.5
    void PlaySnd2(const AudioClip* clip);  // at volume 1

    static bool EffectsOff();

    static void Reflect(Reflector<soundref>& r);

private:
    void Play(const AudioClip* clip);
    // Bindings name clips by their bank names.
    void PlaySndNamed(const std::string& clip);
    void PlaySnd2Named(const std::string& clip);
};

}  // namespace tt
