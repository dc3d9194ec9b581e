/*
 * Measures what children ask for and places them in rows or columns, with helpers that other
 * groups share. Measuring goes up the tree: LayoutUtility::Get asks a child's own group, whose
 * CalculateLayout may ask its children in turn. Placing goes down: SetLayout reads the group's
 * size and writes each child's anchors, size and position. The group's own size on an axis must
 * therefore be settled before SetLayout runs for that axis. No measurement is kept between calls.
 */
#include "engine/ui/LayoutGroup.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/reflect/Reflect.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace tt {

void RectOffset::Reflect(RecordReflector<RectOffset>& r) {
    r.field("left", &RectOffset::left)
        .field("right", &RectOffset::right)
        .field("top", &RectOffset::top)
        .field("bottom", &RectOffset::bottom);
}

// ---- LayoutUtility

LayoutSizes LayoutUtility::Get(const RectTransform& rt, int axis) {
    LayoutSizes s;
    const GameObject* go = rt.gameObject();
    const LayoutElement* element = nullptr;
    for (auto& c : go->components()) {
        if (c->destroyed() || !c->isActiveAndEnabled()) continue;
        if (auto* g = ComponentCast<const LayoutGroup>(c.get())) {
            LayoutSizes gs = g->CalculateLayout(axis);
            // Several sources on one object combine by the largest value, not the sum.
            s.min = std::max(s.min, gs.min);
            s.preferred = std::max(s.preferred, gs.preferred);
            s.flexible = std::max(s.flexible, gs.flexible);
        } else if (auto* gr = ComponentCast<const Graphic>(c.get())) {
            // A graphic only states a preference; its minimum stays 0, so a tight layout may
            // squeeze it away.
            s.preferred = std::max(s.preferred, gr->preferredSize(axis));
        } else if (auto* e = ComponentCast<const LayoutElement>(c.get())) {
            // Kept until after the loop so that its values win wherever it stands among the
            // components. With several active ones, the last counts.
            element = e;
        }
    }
    if (element) {
        // An element's own values win where it sets them.
        float mn = axis == 0 ? element->minWidth : element->minHeight;
        float pr = axis == 0 ? element->preferredWidth : element->preferredHeight;
        float fl = axis == 0 ? element->flexibleWidth : element->flexibleHeight;
        // A negative value means not set, while 0 is a real value that can replace a group's
        // larger minimum.
        if (mn >= 0) s.min = mn;
        if (pr >= 0) s.preferred = pr;
        if (fl >= 0) s.flexible = fl;
    }
    // Callers interpolate from min to preferred, so preferred may not be smaller: a minimum of 80
    // over a natural size of 50 gives 80 for both.
    s.preferred = std::max(s.preferred, s.min);
    return s;
}

float LayoutUtility::CurrentSize(const RectTransform& rt, int axis) {
    if (auto* f = rt.GetComponent<ContentSizeFitter>(); f && f->isActiveAndEnabled()) {
        // A negative result means the fitter leaves this axis alone, so the child's own sizeDelta
        // is used.
        float fitted = f->FittedSize(axis);
        if (fitted >= 0) return fitted;
    }
    return axis == 0 ? rt.sizeDelta.x : rt.sizeDelta.y;
}

// ---- LayoutGroup

RectTransform* LayoutGroup::rectTransform() const { return GetComponent<RectTransform>(); }

std::vector<RectTransform*> LayoutGroup::rectChildren() const {
    std::vector<RectTransform*> out;
    for (auto& ch : gameObject()->children()) {
        // An object waiting to be destroyed is left out at once, so its place closes up in the
        // next layout.
        if (!ch->activeInHierarchy() || ch->pendingDestroy()) continue;
        auto* rt = ch->GetComponent<RectTransform>();
        if (!rt) continue;
        if (auto* e = ch->GetComponent<LayoutElement>(); e && e->isActiveAndEnabled() && e->ignoreLayout) continue;
        out.push_back(rt);
    }
    return out;
}

float LayoutGroup::GetAlignmentOnAxis(int axis) const {
    // The anchor is read as row * 3 + column, counted from the top left. Value 5 gives 2 * 0.5 = 1
    // on x and 1 * 0.5 = 0.5 on y.
    int a = static_cast<int>(childAlignment);
    return axis == 0 ? (a % 3) * 0.5f : (a / 3) * 0.5f;
}

float LayoutGroup::GetStartOffset(int axis, float requiredSpaceWithoutPadding) const {
    float required = requiredSpaceWithoutPadding + (axis == 0 ? padding.horizontal() : padding.vertical());
    Vec2 size = rectTransform()->size();
    float available = axis == 0 ? size.x : size.y;
    float surplus = available - required;
    // With size 300, padding 10 on both sides and content of 100, the surplus is 180, so centred
    // content starts at 10 + 90 = 100. A negative surplus moves the start back, and centred
    // content then sticks out at both ends.
    return (axis == 0 ? padding.left : padding.top) + surplus * GetAlignmentOnAxis(axis);
}

void LayoutGroup::SetChildAlongAxis(RectTransform& child, int axis, float pos, float size) {
    // Positions on y count downwards from the parent's top edge, hence Edge::Top.
    child.SetInsetAndSizeFromParentEdge(axis == 0 ? RectTransform::Edge::Left : RectTransform::Edge::Top, pos, size);
}

void LayoutGroup::SetChildAlongAxis(RectTransform& child, int axis, float pos) {
    SetChildAlongAxis(child, axis, pos, axis == 0 ? child.sizeDelta.x : child.sizeDelta.y);
}

void LayoutGroup::Awake() {
    // GetStartOffset uses the RectTransform without a null check, so one has to exist before
    // layout.
    if (!GetComponent<RectTransform>()) gameObject()->AddComponent<RectTransform>();
}

void LayoutGroup::Reflect(Reflector<LayoutGroup>& r) {
    r.field("padding", &LayoutGroup::padding).field("childAlignment", &LayoutGroup::childAlignment);
}

TT_COMPONENT(LayoutGroup);

// ---- rows and columns

void HorizontalOrVerticalLayoutGroup::childSizes(const RectTransform& child, int axis, bool control, bool forceExpand,
                                                 float& min, float& preferred, float& flexible) const {
    if (!control) {
        // Equal min and preferred keep the slot of an uncontrolled child from shrinking below its
        // size.
        min = LayoutUtility::CurrentSize(child, axis);
        preferred = min;
        flexible = 0;
    } else {
        LayoutSizes s = LayoutUtility::Get(child, axis);
        min = s.min;
        preferred = s.preferred;
        flexible = s.flexible;
    }
    // This also applies to uncontrolled children: their slot grows, and the child is aligned
    // inside it.
    if (forceExpand) flexible = std::max(flexible, 1.f);
}

LayoutSizes HorizontalOrVerticalLayoutGroup::CalculateLayout(int axis) const {
    float pad = static_cast<float>(axis == 0 ? padding.horizontal() : padding.vertical());
    bool control = axis == 0 ? childControlWidth : childControlHeight;
    bool expand = axis == 0 ? childForceExpandWidth : childForceExpandHeight;
    // True for a column measured on x or a row measured on y, where children lie side by side and
    // the largest one decides instead of the sum.
    bool alongOtherAxis = isVertical() != (axis == 1);
    LayoutSizes total{pad, pad, 0};
    auto children = rectChildren();
    for (RectTransform* child : children) {
        float mn, pr, fl;
        childSizes(*child, axis, control, expand, mn, pr, fl);
        if (alongOtherAxis) {
            total.min = std::max(mn + pad, total.min);
            total.preferred = std::max(pr + pad, total.preferred);
            total.flexible = std::max(fl, total.flexible);
        } else {
            total.min += mn + spacing;
            total.preferred += pr + spacing;
            total.flexible += fl;
        }
    }
    if (!alongOtherAxis && !children.empty()) {
        // The loop added a gap after each child, one too many: three children of 50 with spacing
        // 10 come to 180 - 10 = 170 plus padding.
        total.min -= spacing;
        total.preferred -= spacing;
    }
    total.preferred = std::max(total.min, total.preferred);
    return total;
}

void HorizontalOrVerticalLayoutGroup::SetLayout(int axis) {
    RectTransform* self = rectTransform();
    if (!self) return;
    Vec2 sz = self->size();
    float size = axis == 0 ? sz.x : sz.y;
    bool control = axis == 0 ? childControlWidth : childControlHeight;
    bool expand = axis == 0 ? childForceExpandWidth : childForceExpandHeight;
    float alignment = GetAlignmentOnAxis(axis);
    bool alongOtherAxis = isVertical() != (axis == 1);
    float pad = static_cast<float>(axis == 0 ? padding.horizontal() : padding.vertical());
    auto children = rectChildren();
    if (alongOtherAxis) {
        float inner = size - pad;
        for (RectTransform* child : children) {
            float mn, pr, fl;
            childSizes(*child, axis, control, expand, mn, pr, fl);
            // A flexible child takes all the inner space, others stop at their preferred size, and
            // neither goes below its minimum even if it overflows. With inner 180, min 20 and
            // preferred 60, that is 180 or 60. The max calls keep the upper bound from dropping
            // under the lower one, as clamp requires.
            float required = std::clamp(inner, mn, fl > 0 ? std::max(mn, size) : std::max(mn, pr));
            float start = GetStartOffset(axis, required);
            if (control) {
                SetChildAlongAxis(*child, axis, start, required);
            } else {
                float own = LayoutUtility::CurrentSize(*child, axis);
                SetChildAlongAxis(*child, axis, start + (required - own) * alignment, own);
            }
        }
        return;
    }
    LayoutSizes total = CalculateLayout(axis);
    float pos = static_cast<float>(axis == 0 ? padding.left : padding.top);
    float flexMultiplier = 0;
    float surplus = size - total.preferred;
    if (surplus > 0) {
        // With nobody to take the surplus, the whole block moves by the alignment. The padding is
        // subtracted because GetStartOffset adds it again.
        if (total.flexible == 0) pos = GetStartOffset(axis, total.preferred - pad);
        else flexMultiplier = surplus / total.flexible;
    }
    float minMaxLerp = 0;
    // Between the two totals all children give way by the same fraction: min 100, preferred 300
    // and size 200 give 0.5. Equal totals are skipped to avoid dividing by zero.
    if (total.min != total.preferred) minMaxLerp = std::clamp((size - total.min) / (total.preferred - total.min), 0.f, 1.f);
    for (RectTransform* child : children) {
        float mn, pr, fl;
        childSizes(*child, axis, control, expand, mn, pr, fl);
        // A surplus of 90 over weights 1 and 2 makes the multiplier 30, adding 30 and 60.
        float childSize = Lerp(mn, pr, minMaxLerp) + fl * flexMultiplier;
        if (control) {
            SetChildAlongAxis(*child, axis, pos, childSize);
        } else {
            float own = LayoutUtility::CurrentSize(*child, axis);
            SetChildAlongAxis(*child, axis, pos + (childSize - own) * alignment, own);
        }
        // Moves on by the slot, not by the child's own size, so uncontrolled children stay in
        // their slots.
        pos += childSize + spacing;
    }
}

void HorizontalOrVerticalLayoutGroup::Reflect(Reflector<HorizontalOrVerticalLayoutGroup>& r) {
    r.base<LayoutGroup>()
        .field("spacing", &HorizontalOrVerticalLayoutGroup::spacing)
        .field("childForceExpandWidth", &HorizontalOrVerticalLayoutGroup::childForceExpandWidth)
        .field("childForceExpandHeight", &HorizontalOrVerticalLayoutGroup::childForceExpandHeight)
        .field("childControlWidth", &HorizontalOrVerticalLayoutGroup::childControlWidth)
        .field("childControlHeight", &HorizontalOrVerticalLayoutGroup::childControlHeight);
}

TT_COMPONENT(HorizontalOrVerticalLayoutGroup);

void VerticalLayoutGroup::Reflect(Reflector<VerticalLayoutGroup>& r) { r.base<HorizontalOrVerticalLayoutGroup>(); }
TT_COMPONENT(VerticalLayoutGroup);

void HorizontalLayoutGroup::Reflect(Reflector<HorizontalLayoutGroup>& r) { r.base<HorizontalOrVerticalLayoutGroup>(); }
TT_COMPONENT(HorizontalLayoutGroup);

}  // namespace tt
