/*
 * Two independent activities share the source: a sequence replays it and Update sets its volume by
 * distance. Without a source neither does anything.
 */
#include "shell/SterioSound.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/reflect/Reflect.h"

namespace tt {

// Falls from 1 to 0 across the range: with 90 and 90.36, 90.18 gives 0.5. Equal bounds become a
// step, avoiding a division by zero.
float SterioSound::NormalizeValue(float Val, float min, float max) {
    if (max == min) return Val < min ? 1.f : 0.f;
    return 1.f - std::clamp((Val - min) / (max - min), 0.f, 1.f);
}

void SterioSound::Start() {
    AudioSource = GetComponent<tt::AudioSource>();
    if (!AudioSource) {
        Log::warn("SterioSound on ", path(), ": no audio source on its object");
        return;
    }
    StartSequence(Repeat());
}

Sequence SterioSound::Repeat() {
    for (;;) {
        if (tt::AudioSource* s = AudioSource.get()) s->Play();
        // Read anew each round, so a changed delay applies from the next wait.
        co_await Wait(delayTime);
    }
}

void SterioSound::Update() {
    tt::AudioSource* s = AudioSource.get();
    if (!s) return;
    float d = gameObject()->position().length();
    // Past 93 units the volume keeps whatever it was last set to.
    if (d < 93.f) s->setVolume(NormalizeValue(d, 90.f, 90.36f));
}

void SterioSound::Reflect(Reflector<SterioSound>& r) { r.field("delayTime", &SterioSound::delayTime); }

TT_COMPONENT(SterioSound);

}  // namespace tt
