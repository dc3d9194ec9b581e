#pragma once
// Sizing by content: ContentSizeFitter gives its rect the size its layout asks for (a scroll
// view's content growing with its list); LayoutElement overrides what an object asks of the
// layout group around it.
#include "engine/core/Component.h"
#include "engine/reflect/ReflectFwd.h"

namespace tt {

class ContentSizeFitter : public Component {
public:
    enum class FitMode { Unconstrained = 0, MinSize = 1, PreferredSize = 2 };

    FitMode horizontalFit = FitMode::Unconstrained;
    FitMode verticalFit = FitMode::Unconstrained;

    FitMode fit(int axis) const { return axis == 0 ? horizontalFit : verticalFit; }
    // The size this fitter gives along the axis, or a negative value when it leaves it alone.
    float FittedSize(int axis) const;
    void SetLayout(int axis);

    void Awake() override;

    static void Reflect(Reflector<ContentSizeFitter>& r);
};

class LayoutElement : public Component {
public:
    bool ignoreLayout = false;
    // Negative: not set (the object's own content decides).
    float minWidth = -1, minHeight = -1;
    float preferredWidth = -1, preferredHeight = -1;
    float flexibleWidth = -1, flexibleHeight = -1;

    static void Reflect(Reflector<LayoutElement>& r);
};

}  // namespace tt
