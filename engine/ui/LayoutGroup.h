#pragma once
// Layout groups place the active UI children of their object (rows, columns, grids). They
// run in every layout pass: sizes along x first, then along y, parents before children.
// Children are placed by anchoring them to the parent's top-left, as the usual engines do.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/reflect/ReflectFwd.h"
#include "engine/ui/Text.h"

namespace tt {

class RectTransform;

struct RectOffset {
    int left = 0, right = 0, top = 0, bottom = 0;
    int horizontal() const { return left + right; }
    int vertical() const { return top + bottom; }
    static void Reflect(RecordReflector<RectOffset>& r);
};

struct LayoutSizes {
    float min = 0, preferred = 0, flexible = 0;
};

// What an object asks of a layout around it: its group's sizes, its graphic's natural size,
// overridden by a LayoutElement. Axis 0 is width, 1 height.
struct LayoutUtility {
    static LayoutSizes Get(const RectTransform& rt, int axis);
    static float GetPreferredSize(const RectTransform& rt, int axis) { return Get(rt, axis).preferred; }
    static float GetMinSize(const RectTransform& rt, int axis) { return Get(rt, axis).min; }
    // The size a child keeps when the group does not control it: its sizeDelta, or what its own
    // ContentSizeFitter is about to give it.
    static float CurrentSize(const RectTransform& rt, int axis);
};

class LayoutGroup : public Component {
public:
    RectOffset padding;
    TextAnchor childAlignment = TextAnchor::UpperLeft;

    // Sizes this group asks for along an axis (its role as a layout element).
    virtual LayoutSizes CalculateLayout(int axis) const = 0;
    // Places the children along an axis.
    virtual void SetLayout(int axis) = 0;

    // Active UI children that take part (a LayoutElement can opt out with ignoreLayout).
    std::vector<RectTransform*> rectChildren() const;
    RectTransform* rectTransform() const;

    void Awake() override;

    static void Reflect(Reflector<LayoutGroup>& r);

protected:
    float GetStartOffset(int axis, float requiredSpaceWithoutPadding) const;
    float GetAlignmentOnAxis(int axis) const;
    static void SetChildAlongAxis(RectTransform& child, int axis, float pos, float size);
    static void SetChildAlongAxis(RectTransform& child, int axis, float pos);
};

class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
public:
    float spacing = 0;
    bool childForceExpandWidth = true;
    bool childForceExpandHeight = true;
    bool childControlWidth = true;
    bool childControlHeight = true;

    LayoutSizes CalculateLayout(int axis) const override;
    void SetLayout(int axis) override;

    static void Reflect(Reflector<HorizontalOrVerticalLayoutGroup>& r);

protected:
    virtual bool isVertical() const = 0;

private:
    void childSizes(const RectTransform& child, int axis, bool control, bool forceExpand, float& min,
                    float& preferred, float& flexible) const;
};

class VerticalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
public:
    static void Reflect(Reflector<VerticalLayoutGroup>& r);

protected:
    bool isVertical() const override { return true; }
};

class HorizontalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
public:
    static void Reflect(Reflector<HorizontalLayoutGroup>& r);

protected:
    bool isVertical() const override { return false; }
};

}  // namespace tt
