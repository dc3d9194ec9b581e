/*
 * Makes sure an object with either clipping component has a RectTransform, since its rect is the
 * clip area, and exposes the one setting, showMaskGraphic, to reflection.
 */
#include "engine/ui/Mask.h"

#include "engine/core/GameObject.h"
#include "engine/reflect/Reflect.h"
#include "engine/ui/RectTransform.h"

namespace tt {

void Mask::Awake() {
    if (!GetComponent<RectTransform>()) gameObject()->AddComponent<RectTransform>();
}

void Mask::Reflect(Reflector<Mask>& r) { r.field("showMaskGraphic", &Mask::showMaskGraphic); }

TT_COMPONENT(Mask);

void RectMask2D::Awake() {
    if (!GetComponent<RectTransform>()) gameObject()->AddComponent<RectTransform>();
}

void RectMask2D::Reflect(Reflector<RectMask2D>&) {}

TT_COMPONENT(RectMask2D);

}  // namespace tt
