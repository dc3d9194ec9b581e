#pragma once
// A sound repeating every delayTime seconds whose volume fades out just past 90 units from
// the world origin.
#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/reflect/ReflectFwd.h"

namespace tt {

class SterioSound : public Component {
public:
    float delayTime = 1;  // seconds between plays

    Ref<tt::AudioSource> AudioSource;  // its object's source, taken when it starts

    void Start() override;
    void Update() override;

    // 1 - clamp((Val - min) / (max - min), 0, 1)
    static float NormalizeValue(float Val, float min, float max);

    static void Reflect(Reflector<SterioSound>& r);

private:
    Sequence Repeat();
};

}  // namespace tt
