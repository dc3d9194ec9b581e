#pragma once
// A sprite button that mutes the music (it keeps running silently) and, pressed again,
// restarts it from the beginning.
#include "engine/core/Component.h"
#include "engine/reflect/ReflectFwd.h"

namespace tt {

class AudioSource;
struct Sprite;

class soundBtn : public Component {
public:
    Ref<AudioSource> bgSound;
    const Sprite* onbtn = nullptr;
    const Sprite* offBtn = nullptr;
    int statussound = 0;  // 0 music playing, 1 muted

    void Start() override;
    void OnMouseDown() override;

    static void Reflect(Reflector<soundBtn>& r);

private:
    void ShowSprite(const Sprite* s);
};

}  // namespace tt
