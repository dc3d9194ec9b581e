/*
 * Other components reach the one persistent player through instance. The public calls set the
 * volume where they have one of their own and then go through Play, which is where the effects
 * setting is checked. One source serves them all, so a new sound replaces the clip of the one
 * before.
 */
#include "shell/soundref.h"

#include "app/Catalogue.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/ClipRegistry.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/platform/SettingsStore.h"
#include "engine/reflect/Reflect.h"

namespace tt {

bool soundref::EffectsOff() { return SettingsStore::GetInt(Keys::sfx) == 1; }

void soundref::Start() {
    // Without a source this object still becomes the live player, and the play calls do nothing.
    my = GetComponent<AudioSource>();
    if (!my) Log::warn("soundref on ", path(), ": no audio source on its object; it stays silent");
    World::current().DontDestroyOnLoad(gameObject());
    // The newcomer takes over; the earlier player goes, so every scene load leaves one.
    if (soundref* earlier = instance.get(); earlier && earlier != this) World::current().Destroy(earlier->gameObject());
    instance = this;
}

// The clip is assigned even with effects off; the setting is read at each call, so a toggle
// applies from the next sound.
void soundref::Play(const AudioClip* clip) {
    AudioSource* src = my.get();
    if (!src) return;
    src->clip = clip;
    if (!EffectsOff()) src->Play();
}

void soundref::playTap() {
    // An empty list has no index to draw from.
    if (tap.empty()) return;
    // The volume stays as the last PlaySnd / PlaySnd2 left it.
    Play(tap[Random::Range(0, static_cast<int>(tap.size()))]);
}

void soundref::PlaySnd(const AudioClip* clip) {
    if (AudioSource* src = my.get()) src->setVolume(0.5f);
    Play(clip);
}

void soundref::PlaySnd2(const AudioClip* clip) {
    if (AudioSource* src = my.get()) src->setVolume(1.f);
    Play(clip);
}

// Bound in Reflect as PlaySnd and PlaySnd2, so scene data passes a clip name where code passes a
// pointer.
void soundref::PlaySndNamed(const std::string& clip) { PlaySnd(ClipRegistry::Default().Find(clip)); }
void soundref::PlaySnd2Named(const std::string& clip) { PlaySnd2(ClipRegistry::Default().Find(clip)); }

void soundref::Reflect(Reflector<soundref>& r) {
    r.field("click", &soundref::click)
        .field("cheer", &soundref::cheer)
        .field("correct", &soundref::correct)
        .field("wrongAns", &soundref::wrongAns)
        .field("tap", &soundref::tap)
        .field("my", &soundref::my)
        .staticField("instance", &soundref::instance)
        .op("playTap", &soundref::playTap)
        .op("PlaySnd", &soundref::PlaySndNamed)
        .op("PlaySnd2", &soundref::PlaySnd2Named);
}

TT_COMPONENT(soundref);

}  // namespace tt
