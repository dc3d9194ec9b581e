#include "shell/LoadingAnims.h"

#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/reflect/Reflect.h"

namespace tt {

void LoadingAnims::OnEnable() {
    i = Random::Range(0, static_cast<int>(Characters.size()));
    // An animator below this object wakes after this hook and would start over, dropping a
    // trigger fired now; it gets restarted once it is awake.
    if (Animator* a = LoaderAnim.get(); a && !a->isActiveAndEnabled() && a->gameObject()->activeSelf() && a->enabled())
        StartSequence(RestartWhenAwake());
    else
        RestartLoader();

    if (AudioSource* src = GetComponent<AudioSource>()) {
        src->setVolume(0.5f);
        if (src->enabled() && i < static_cast<int>(Sounds.size())) src->PlayOneShot(Sounds[i]);
    }
    for (auto& c : Characters)
        if (GameObject* g = c.get()) g->SetActive(false);
    if (i < static_cast<int>(Characters.size()))
        if (GameObject* g = Characters[i].get()) g->SetActive(true);
}

void LoadingAnims::RestartLoader() {
    Animator* a = LoaderAnim.get();
    if (!a) return;
    a->setEnabled(false);
    a->setEnabled(true);
    a->Rebind();  // a re-enabled animator here only resumes; the loader starts from its beginning
    if (i < static_cast<int>(Triggers.size()) && !Triggers[i].empty()) a->SetTrigger(Triggers[i]);
}

Sequence LoadingAnims::RestartWhenAwake() {
    co_await EndOfFrame();
    RestartLoader();
}

void LoadingAnims::Reflect(Reflector<LoadingAnims>& r) {
    r.field("LoaderAnim", &LoadingAnims::LoaderAnim)
        .field("Characters", &LoadingAnims::Characters)
        .field("Triggers", &LoadingAnims::Triggers)
        .field("Sounds", &LoadingAnims::Sounds)
        .field("i", &LoadingAnims::i);
}

TT_COMPONENT(LoadingAnims);

}  // namespace tt
