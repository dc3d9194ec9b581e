#pragma once
// Picks the intro video that fits the screen's shape and, 6 s later, points the scene's
// loading screen at the category screen.
#include "engine/core/Component.h"
#include "engine/reflect/ReflectFwd.h"

namespace tt {

struct VideoClip;

class CamSize : public Component {
public:
    const VideoClip* IphoneTab = nullptr;
    const VideoClip* IphoneX = nullptr;
    const VideoClip* Iphone8 = nullptr;
    float aspect = 0;

    void Start() override;

    // The clip a ratio picks.
    const VideoClip* ChooseClip(float r) const;

    static void Reflect(Reflector<CamSize>& r);
};

}  // namespace tt
