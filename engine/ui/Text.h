#pragma once
// A UI text label drawn in its rect. Text that would run past its rect is drawn smaller until it
// fits: no word wider than the rect, and (wrapped) no more lines than the rect's height holds.
// It never grows past fontSize.
#include <string>

#include "engine/reflect/ReflectFwd.h"
#include "engine/ui/Graphic.h"

namespace tt {

// Where content sits in a rect (text, layout groups): rows upper, middle, lower.
enum class TextAnchor {
    UpperLeft = 0, UpperCenter, UpperRight,
    MiddleLeft, MiddleCenter, MiddleRight,
    LowerLeft, LowerCenter, LowerRight
};
}  // namespace tt

// Shared by every component that reflects an alignment (labels, layout groups).
TT_ENUM_NAMES(tt::TextAnchor, "UpperLeft", "UpperCenter", "UpperRight", "MiddleLeft", "MiddleCenter", "MiddleRight",
              "LowerLeft", "LowerCenter", "LowerRight");

namespace tt {

class Text : public Graphic {
public:
    std::string text;
    int fontSize = 14;
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool wrap = true;  // break lines at the rect's width

    Text() { color = {0.196f, 0.196f, 0.196f, 1}; }

    void Emit(const GraphicDrawContext& ctx, std::vector<DrawItem>& out) const override;
    float preferredSize(int axis) const override;
    // The size the text is drawn at in a w x h rect (local units).
    int fittedSize(float w, float h) const;

    static void Reflect(Reflector<Text>& r);

private:
    Vec2 measure() const;
    mutable std::string measuredText_;
    mutable int measuredSize_ = -1;
    mutable Vec2 measured_;
    mutable std::string fittedText_;
    mutable int fittedFor_[3] = {-1, -1, -1};  // fontSize, w, h
    mutable int fitted_ = 0;
};

}  // namespace tt
