/*
 * Fits the play area to the screen class when enabled and makes the bottom character cheer when a
 * note is played.
 */
#include "content/activities/PlayAlong/Flute_Assistant.h"

#include "engine/anim/Animator.h"
#include "engine/reflect/Reflect.h"
#include "engine/ui/RectTransform.h"
#include "shell/ResCheck.h"

namespace tt {

// Sets fixed values rather than adjusting the current ones, so enabling again doesn't shrink or
// shift the base further. Both cases scale to 0.9, but iphone6 keeps the height and tab sets it
// too. Other types keep their layout.
void Flute_Assistant::OnEnable() {
    GameObject* base = PlayBase.get();
    ResCheck* res = ResCheck::instance.get();
    if (!base || !res) return;
    RectTransform* rt = base->GetComponent<RectTransform>();
    if (res->resType == ResType::iphone6) {
        base->localScale = {0.9f, 0.9f, 1};
        if (rt) rt->setAnchoredPosition({-9.42f, rt->anchoredPosition().y});
    } else if (res->resType == ResType::tab) {
        base->localScale = {0.9f, 0.9f, 1};
        if (rt) rt->setAnchoredPosition({-19.29f, 364.66f});
    }
}

void Flute_Assistant::OnCheckPlayMusic(int /*index*/) {
    if (Animator* a = Bottom_Ch.get()) a->SetTrigger("Happy");
}

void Flute_Assistant::Reflect(Reflector<Flute_Assistant>& r) {
    r.field("PlayBase", &Flute_Assistant::PlayBase)
        .field("Bottom_Ch", &Flute_Assistant::Bottom_Ch)
        .op("OnCheckPlayMusic", &Flute_Assistant::OnCheckPlayMusic);
}

TT_COMPONENT(Flute_Assistant);

}  // namespace tt
