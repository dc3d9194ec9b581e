#include "shell/SoundHandler.h"

#include "app/Catalogue.h"
#include "engine/audio/AudioSource.h"
#include "engine/platform/SettingsStore.h"
#include "engine/reflect/Reflect.h"
#include "shell/soundref.h"

namespace tt {

namespace {
void ShowPair(GameObject* on, GameObject* off, bool showOn) {
    if (on) on->SetActive(showOn);
    if (off) off->SetActive(!showOn);
}

// The click of the shared player, unless its own source is switched off.
void SharedClick() {
    soundref* s = soundref::instance.get();
    if (!s) return;
    AudioSource* src = s->GetComponent<AudioSource>();
    if (src && src->enabled()) src->PlayOneShot(s->click);
}
}  // namespace

void SoundHandler::Awake() {
    // Applied both ways: a setting that reads on leaves every source as the scene data has it.
    const bool effectsOff = SettingsStore::GetInt(Keys::sfx) == 1;
    const bool musicOff = SettingsStore::GetInt(Keys::bgm) == 1;
    AudioSource::SetKindEnabled(AudioKind::Effect, !effectsOff);
    AudioSource::SetKindEnabled(AudioKind::Music, !musicOff);
    // With a setting on the scene data shows the on icon already.
    if (effectsOff && sfxOn && sfxOff) ShowPair(sfxOn.get(), sfxOff.get(), false);
    if (musicOff && bgmOn && bgmOff) ShowPair(bgmOn.get(), bgmOff.get(), false);
}

void SoundHandler::SetEffects(bool on) {
    SettingsStore::SetInt(Keys::sfx, on ? 0 : 1);
    AudioSource::SetKindEnabled(AudioKind::Effect, on);
    ShowPair(sfxOn.get(), sfxOff.get(), on);
}

void SoundHandler::SetMusic(bool on) {
    SettingsStore::SetInt(Keys::bgm, on ? 0 : 1);
    AudioSource::SetKindEnabled(AudioKind::Music, on);
    ShowPair(bgmOn.get(), bgmOff.get(), on);
}

void SoundHandler::toggleSFX() {
    SetEffects(SettingsStore::GetInt(Keys::sfx) != 0);
    SharedClick();
}

void SoundHandler::toggleBGM() {
    SharedClick();  // the music toggle always clicks before it switches
    SetMusic(SettingsStore::GetInt(Keys::bgm) != 0);
}

void SoundHandler::Reflect(Reflector<SoundHandler>& r) {
    r.field("sfxOn", &SoundHandler::sfxOn)
        .field("sfxOff", &SoundHandler::sfxOff)
        .field("bgmOn", &SoundHandler::bgmOn)
        .field("bgmOff", &SoundHandler::bgmOff)
        .op("toggleSFX", &SoundHandler::toggleSFX)
        .op("toggleBGM", &SoundHandler::toggleBGM);
}

TT_COMPONENT(SoundHandler);

}  // namespace tt
