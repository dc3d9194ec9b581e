#pragma once
// The loading screen's character area: each showing restarts the loader animation and shows
// one random character with its trigger and sound.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/reflect/ReflectFwd.h"

namespace tt {

class Animator;
struct AudioClip;

class LoadingAnims : public Component {
public:
    Ref<Animator> LoaderAnim;
    std::vector<Ref<GameObject>> Characters;
    std::vector<std::string> Triggers;        // one per character
    std::vector<const AudioClip*> Sounds;     // one per character
    int i = 0;

    void OnEnable() override;

    static void Reflect(Reflector<LoadingAnims>& r);

private:
    void RestartLoader();
    Sequence RestartWhenAwake();
};

}  // namespace tt
