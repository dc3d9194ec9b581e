/*
 * Offers the steps of a level-clear animation as separate ops that skip empty references. No step
 * starts another, so the caller sets their order; the last one runs over time as a sequence.
 */
#include "kit/LevelClear.h"

#include "engine/audio/AudioSource.h"
#include "engine/reflect/Reflect.h"
#include "engine/render/SpriteRenderer.h"

namespace tt {

void LevelClear::MaskInter() {
    // None makes the renderer ignore sprite masks, so the whole picture shows.
    if (SpriteRenderer* picture = img.get()) picture->maskInteraction = SpriteMaskInteraction::None;
}

void LevelClear::ActiveParticles() {
    if (GameObject* c = circle.get()) c->SetActive(true);
    if (GameObject* s = star.get()) s->SetActive(true);
}

void LevelClear::PlayCel() { StartSequence(Close()); }

// The star goes 3 s after the call and the music returns at 3.4 s; the circle is not hidden here.
Sequence LevelClear::Close() {
    co_await Wait(3);
    if (GameObject* s = star.get()) s->SetActive(false);
    co_await Wait(0.4f);
    if (AudioSource* music = bgsound.get()) music->setEnabled(true);
}

void LevelClear::Reflect(Reflector<LevelClear>& r) {
    r.field("img", &LevelClear::img)
        .field("circle", &LevelClear::circle)
        .field("star", &LevelClear::star)
        .field("bgsound", &LevelClear::bgsound)
        .op("MaskInter", &LevelClear::MaskInter)
        .op("ActiveParticles", &LevelClear::ActiveParticles)
        .op("PlayCel", &LevelClear::PlayCel);
}

TT_COMPONENT(LevelClear);

}  // namespace tt
