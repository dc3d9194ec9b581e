#include "menus/Rotation_WithMousePoseNew.h"

#include "app/Catalogue.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/platform/SettingsStore.h"
#include "engine/reflect/Reflect.h"
#include "engine/ui/RectTransform.h"
#include "kit/SnapCarousel.h"

namespace tt {

void Rotation_WithMousePoseNew::Start() {
    int i = SettingsStore::GetInt(Keys::save_Index);
    // The carousel opens on "SelectedMode", which the category screen does not write: it is made
    // to rest on the chosen category instead, or it would glide away from it (and its pagination
    // would show another panel). It lays itself out first, whichever of the two starts runs first.
    if (tt::SnapCarousel* carousel = SnapCarousel.get()) {
        carousel->EnsureSetUp();
        if (i >= 0 && i < carousel->NumberOfPanels()) carousel->PlaceOnPanel(i);
    }
    if (i >= 0 && static_cast<size_t>(i) < Value.size()) {
        if (RectTransform* c = content.get()) c->setAnchoredPosition({Value[static_cast<size_t>(i)], c->anchoredPosition().y});
    } else {
        Log::warn("Rotation_WithMousePoseNew ", path(), ": no position for panel ", i);
    }
    speak(i);
    SettingsStore::SetInt(Keys::FirstTiemIndex, 1);
}

void Rotation_WithMousePoseNew::speak(int panel) {
    if (panel < 0 || static_cast<size_t>(panel) >= play_audio.size()) return;
    for (auto& s : play_audio)
        if (AudioSource* a = s.get(); a && a->isPlaying()) a->Stop();  // one name at a time
    if (AudioSource* a = play_audio[static_cast<size_t>(panel)].get()) a->Play();
}

void Rotation_WithMousePoseNew::PanelChanged() {
    if (tt::SnapCarousel* c = SnapCarousel.get()) speak(c->CurrentPanel);
}

void Rotation_WithMousePoseNew::Reflect(Reflector<Rotation_WithMousePoseNew>& r) {
    r.base<Rotation_WithMousePose>()
        .field("content", &Rotation_WithMousePoseNew::content)
        .field("Value", &Rotation_WithMousePoseNew::Value)
        .field("play_audio", &Rotation_WithMousePoseNew::play_audio)
        .field("SnapCarousel", &Rotation_WithMousePoseNew::SnapCarousel)
        .op("PanelChanged", &Rotation_WithMousePoseNew::PanelChanged);
}

TT_COMPONENT(Rotation_WithMousePoseNew);

}  // namespace tt
