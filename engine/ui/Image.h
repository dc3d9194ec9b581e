#pragma once
// A UI image: a sprite (or a plain rectangle of its colour) stretched over its rect, optionally
// filled partly (progress bars, pie timers). Scene data knows it as "Image"; the C++ name keeps
// clear of the raster pixel image.
#include "engine/ui/Graphic.h"

namespace tt {

struct Sprite;

class UIImage : public Graphic, public FillTarget {
public:
    enum class Type { Simple = 0, Sliced = 1, Tiled = 2, Filled = 3 };
    enum class FillMethod { Horizontal = 0, Vertical = 1, Radial90 = 2, Radial180 = 3, Radial360 = 4 };

    const Sprite* sprite = nullptr;
    Type type = Type::Simple;  // reflected as "imageType"
    FillMethod fillMethod = FillMethod::Radial360;
    float fillAmount = 1;
    int fillOrigin = 0;  // horizontal: 0 left, 1 right; vertical: 0 bottom, 1 top;
                         // radial: 0 bottom, 1 right, 2 top, 3 left
    bool fillClockwise = true;
    bool preserveAspect = false;

    // Sizes the rect to the sprite's own pixel size.
    void SetNativeSize();

    void Emit(const GraphicDrawContext& ctx, std::vector<DrawItem>& out) const override;
    float preferredSize(int axis) const override;

    float tweenFill() const override { return fillAmount; }
    void setTweenFill(float a) override;

    static void Reflect(Reflector<UIImage>& r);
};

}  // namespace tt
