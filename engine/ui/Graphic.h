#pragma once
// Base of everything a canvas draws and hit-tests (images, text labels).
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/reflect/ReflectFwd.h"
#include "engine/tween/Tweenable.h"

namespace tt {

class Canvas;
class RectTransform;
struct DrawItem;

// What a graphic needs to emit its draw items: its placement on the screen and the clip rect
// of the masks above it.
struct GraphicDrawContext {
    Affine localToScreen;     // the graphic's rect space -> screen pixels, bottom-left origin
    int screenHeight = 0;     // to flip into the draw list's top-left origin
    bool clipped = false;
    Rect clip;                // top-left origin, y down
};

class Graphic : public Component, public ColorTarget {
public:
    Color color{1, 1, 1, 1};
    bool raycastTarget = true;

    RectTransform* rectTransform() const;
    Canvas* canvas() const;

    // The colour drawn: `color` times what a selectable or toggle lays over it.
    Color drawColor() const;
    // A selectable's state tint (pressed, disabled, ...), on top of `color`.
    void setStateTint(Color tint) { stateTint_ = tint; }
    Color stateTint() const { return stateTint_; }
    // A toggle shows and hides its check mark through this, leaving `color` alone.
    void setStateAlpha(float a) { stateAlpha_ = a; }
    float stateAlpha() const { return stateAlpha_; }

    // Is the screen point on this graphic (inside its rect, rotation and scale included)?
    // Masks above it are the raycaster's business.
    virtual bool ContainsScreenPoint(Vec2 screen) const;
    // Draw items of this graphic (nothing for an empty one).
    virtual void Emit(const GraphicDrawContext& ctx, std::vector<DrawItem>& out) const = 0;
    // Natural size for layout (0 when it has none); axis 0 width, 1 height.
    virtual float preferredSize(int /*axis*/) const { return 0; }

    Color tweenColor() const override { return color; }
    void setTweenColor(Color c) override { color = c; }

    void Awake() override;

    static void Reflect(Reflector<Graphic>& r);

protected:
    // A draw item for the graphic's rect (or a part of it, in rect space) on the screen.
    void fillItem(const GraphicDrawContext& ctx, Rect local, DrawItem& item) const;

private:
    Color stateTint_{1, 1, 1, 1};
    float stateAlpha_ = 1;
};

}  // namespace tt
