#include "shell/SoundHandler.h"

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
    // With a setting on nothing changes: the scene data shows the on state.
    if (SettingsStore::GetInt("sfx") == 1 && !sfx.empty()) {
        for (auto& s : sfx)
            if (AudioSource* a = s.get()) a->setEnabled(false);
        if (sfxOn && sfxOff) ShowPair(sfxOn.get(), sfxOff.get(), false);
    }
    if (SettingsStore::GetInt("bgm") == 1 && bgm) {
        bgm->setEnabled(false);
        if (bgmOn && bgmOff) ShowPair(bgmOn.get(), bgmOff.get(), false);
    }
}

void SoundHandler::SetEffects(bool on) {
    SettingsStore::SetInt("sfx", on ? 0 : 1);
    for (auto& s : sfx)
        if (AudioSource* a = s.get()) a->setEnabled(on);
    ShowPair(sfxOn.get(), sfxOff.get(), on);
}

void SoundHandler::SetMusic(bool on) {
    SettingsStore::SetInt("bgm", on ? 0 : 1);
    if (AudioSource* a = bgm.get()) a->setEnabled(on);
    ShowPair(bgmOn.get(), bgmOff.get(), on);
}

void SoundHandler::toggleSFX() {
    SetEffects(SettingsStore::GetInt("sfx") != 0);
    SharedClick();
}

void SoundHandler::toggleBGM() {
    SharedClick();  // the music toggle always clicks before it switches
    SetMusic(SettingsStore::GetInt("bgm") != 0);
}

void SoundHandler::Reflect(Reflector<SoundHandler>& r) {
    r.field("sfx", &SoundHandler::sfx)
        .field("bgm", &SoundHandler::bgm)
        .field("sfxOn", &SoundHandler::sfxOn)
        .field("sfxOff", &SoundHandler::sfxOff)
        .field("bgmOn", &SoundHandler::bgmOn)
        .field("bgmOff", &SoundHandler::bgmOff)
        .op("toggleSFX", &SoundHandler::toggleSFX)
        .op("toggleBGM", &SoundHandler::toggleBGM);
}

TT_COMPONENT(SoundHandler);

}  // namespace tt
