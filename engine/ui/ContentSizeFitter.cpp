/*
 * Resizes a rectangle to the minimum or preferred size that LayoutUtility reports for it, one axis
 * per call: 0 is horizontal, any other value vertical. SetLayout applies what FittedSize computes,
 * and a negative size means the axis is left alone. LayoutElement only registers its fields here.
 */
#include "engine/ui/ContentSizeFitter.h"

#include "engine/core/GameObject.h"
#include "engine/reflect/Reflect.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectTransform.h"

TT_ENUM_NAMES(tt::ContentSizeFitter::FitMode, "Unconstrained", "MinSize", "PreferredSize");

namespace tt {

float ContentSizeFitter::FittedSize(int axis) const {
    FitMode m = fit(axis);
    auto* rt = GetComponent<RectTransform>();
    if (m == FitMode::Unconstrained || !rt) return -1;
    LayoutSizes s = LayoutUtility::Get(*rt, axis);
    return m == FitMode::MinSize ? s.min : s.preferred;
}

void ContentSizeFitter::SetLayout(int axis) {
    float s = FittedSize(axis);
    // Zero is still applied; only negative sizes are skipped. This return also covers a missing
    // RectTransform, for which FittedSize gives -1, so the dereference below relies on it.
    if (s < 0) return;
    GetComponent<RectTransform>()->SetSizeWithCurrentAnchors(
        axis == 0 ? RectTransform::Axis::Horizontal : RectTransform::Axis::Vertical, s);
}

void ContentSizeFitter::Awake() {
    // Without a rectangle FittedSize would return -1 on both axes and the fitter would do nothing.
    if (!GetComponent<RectTransform>()) gameObject()->AddComponent<RectTransform>();
}

void ContentSizeFitter::Reflect(Reflector<ContentSizeFitter>& r) {
    r.field("horizontalFit", &ContentSizeFitter::horizontalFit).field("verticalFit", &ContentSizeFitter::verticalFit);
}

TT_COMPONENT(ContentSizeFitter);

void LayoutElement::Reflect(Reflector<LayoutElement>& r) {
    r.field("ignoreLayout", &LayoutElement::ignoreLayout)
        .field("minWidth", &LayoutElement::minWidth)
        .field("minHeight", &LayoutElement::minHeight)
        .field("preferredWidth", &LayoutElement::preferredWidth)
        .field("preferredHeight", &LayoutElement::preferredHeight)
        .field("flexibleWidth", &LayoutElement::flexibleWidth)
        .field("flexibleHeight", &LayoutElement::flexibleHeight);
}

TT_COMPONENT(LayoutElement);

}  // namespace tt
