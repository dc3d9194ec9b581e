/*
 * Slides a UI panel to anchored x 0 on activation and parks it off to the left on deactivation,
 * ready for the next opening.
 */
#include "kit/ContainerMove.h"

#include "engine/core/Log.h"
#include "engine/reflect/Reflect.h"
#include "engine/tween/Tween.h"
#include "engine/ui/RectTransform.h"

namespace tt {

void ContainerMove::OnEnable() {
    if (!GetComponent<RectTransform>()) {
        Log::warn("ContainerMove ", path(), ": not a UI rectangle");
        return;
    }
    Tweens::AnchorPosX(gameObject(), 0, 0.5f);
}

void ContainerMove::OnDisable() {
    if (auto* rt = GetComponent<RectTransform>()) {
        // Killed first, or a slide still running could move the panel off its parked place.
        Tweens::Kill(gameObject());
        rt->setAnchoredPosition({kParkedX, rt->anchoredPosition().y});
    }
}

void ContainerMove::Reflect(Reflector<ContainerMove>&) {}

TT_COMPONENT(ContainerMove);

}  // namespace tt
