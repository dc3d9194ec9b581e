/*
 * Answers a button press with an animation trigger at once and an object shown after a delay.
 * OnCheckPlayMusic uses the button number as the position in three parallel lists, and its timer
 * finds the object through the shared temp_index, not through the number it was started with.
 * OnEnable separately shrinks two panels for one screen class.
 */
#include "content/activities/PlayAlong/MusicPlayer_Assistant.h"

#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/reflect/Reflect.h"
#include "shell/ResCheck.h"

namespace tt {

void MusicPlayer_Assistant::OnEnable() {
    ResCheck* res = ResCheck::instance.get();
    if (!res || res->resType != ResType::tab) return;
    if (GameObject* t = top.get()) t->localScale = {0.7f, 0.7f, 1};
    if (GameObject* b = bottom.get()) b->localScale = {0.8f, 0.8f, 1};
}

void MusicPlayer_Assistant::OnCheckPlayMusic(int index) {
    size_t i = static_cast<size_t>(index);
    if (index < 0 || i >= MusicPlay.size() || i >= MusicPlay_Ch.size() || i >= Time_Index.size()) {
        Log::error("MusicPlayer_Assistant ", path(), ": button ", index,
                   " lacks an entry in MusicPlay, MusicPlay_Ch or Time_Index");
        return;
    }
    temp_index = index;
    if (GameObject* ch = MusicPlay_Ch[i].get())
        if (Animator* a = ch->GetComponent<Animator>()) a->SetTrigger("Happy");
    // With delays of 3 s for button 0 and 1 s for button 1, pressing 0 and then 1 a second later
    // shows object 1 at 2 s, and the first timer activates object 1 again at 3 s.
    Invoke(
        [this] {
            if (GameObject* m = MusicPlay[static_cast<size_t>(temp_index)].get()) m->SetActive(true);
        },
        Time_Index[i]);
}

void MusicPlayer_Assistant::Reflect(Reflector<MusicPlayer_Assistant>& r) {
    r.field("top", &MusicPlayer_Assistant::top)
        .field("bottom", &MusicPlayer_Assistant::bottom)
        .field("MusicPlay", &MusicPlayer_Assistant::MusicPlay)
        .field("MusicPlay_Ch", &MusicPlayer_Assistant::MusicPlay_Ch)
        .field("Time_Index", &MusicPlayer_Assistant::Time_Index)
        .field("temp_index", &MusicPlayer_Assistant::temp_index)
        .op("OnCheckPlayMusic", &MusicPlayer_Assistant::OnCheckPlayMusic);
}

TT_COMPONENT(MusicPlayer_Assistant);

}  // namespace tt
