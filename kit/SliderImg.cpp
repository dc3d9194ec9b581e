/*
 * Scrolls its own object by a tween that lives only while the component is enabled; both ends
 * reset the position, so each activation starts afresh.
 */
#include "kit/SliderImg.h"

#include "engine/core/Log.h"
#include "engine/reflect/Reflect.h"
#include "engine/tween/Tween.h"
#include "engine/ui/RectTransform.h"

namespace tt {

void SliderImg::Scroll(GameObject* strip, Vec2 start, float endX, float speed) {
    auto* rt = strip ? strip->GetComponent<RectTransform>() : nullptr;
    if (!rt) {
        Log::warn("SliderImg: ", strip ? strip->path() : std::string("(none)"), " is not a UI rectangle");
        return;
    }
    // An older tween left running would fight the new one over x.
    Tweens::Kill(strip);
    rt->setAnchoredPosition(start);
    // With SliderImg's numbers a pass covers 4497.25 units, about 75 seconds.
    Tweens::AnchorPosX(strip, endX, speed).SetSpeedBased().SetEase(Ease::Linear).SetLoops(-1, LoopType::Restart);
}

void SliderImg::OnEnable() { Scroll(gameObject(), kStart, kEndX, 60); }

void SliderImg::OnDisable() {
    Tweens::Kill(gameObject());
    if (auto* rt = GetComponent<RectTransform>()) rt->setAnchoredPosition(kStart);
}

void SliderImg::Reflect(Reflector<SliderImg>&) {}

TT_COMPONENT(SliderImg);

}  // namespace tt
