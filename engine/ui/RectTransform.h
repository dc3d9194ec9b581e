#pragma once
// The rectangle of a UI object inside its parent's rectangle.
//
//   size           = parent size * (anchorMax - anchorMin) + sizeDelta
//   localPosition  = anchor reference + anchoredPosition, where the anchor reference is the
//                    point between the anchors picked by the pivot, in the parent's rect space
//
// The object's transform stays the one truth of where the object is: ordinary moves and tweens
// of localPosition work on UI objects. Each layout pass first takes over any such move into
// anchoredPosition and then writes localPosition from it again, so anchored objects follow a
// parent that changes size.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/reflect/ReflectFwd.h"
#include "engine/tween/Tweenable.h"

namespace tt {

class Canvas;

class RectTransform : public Component, public AnchoredTarget {
public:
    enum class Axis { Horizontal = 0, Vertical = 1 };
    enum class Edge { Left = 0, Right = 1, Top = 2, Bottom = 3 };

    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 sizeDelta{100, 100};
    Vec2 pivot{0.5f, 0.5f};

    // ---- position (reflected as "anchoredPosition")
    Vec2 anchoredPosition() const override;
    void setAnchoredPosition(Vec2 p) override;
    Vec3 anchoredPosition3D() const;
    void setAnchoredPosition3D(Vec3 p);
    Vec2 offsetMin() const;  // lower-left corner relative to the lower-left anchor
    Vec2 offsetMax() const;  // upper-right corner relative to the upper-right anchor
    void setOffsetMin(Vec2 v);
    void setOffsetMax(Vec2 v);

    // ---- rectangles
    Vec2 size() const;
    // In the object's own space: x, y are the lower-left corner relative to the pivot.
    Rect rect() const;
    // The parent's rect (zero at the parent's origin when the parent is not a UI rectangle).
    Rect parentRect() const;
    // rect() for a parent rect already known (the layout pass walks parents first).
    Rect rectIn(const Rect& parent) const;
    void SetSizeWithCurrentAnchors(Axis axis, float size);
    // Anchors both ends to one parent edge, `inset` from it, with the given size.
    void SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size);
    // Bottom-left, top-left, top-right, bottom-right.
    void GetLocalCorners(Vec3 out[4]) const;
    void GetWorldCorners(Vec3 out[4]) const;
    // Bounding box of the rectangle in screen pixels (bottom-left origin); empty off a canvas.
    Rect ScreenRect() const;

    // Takes over outside moves of the transform, then writes localPosition (the layout pass,
    // which hands in the parent's rect).
    void ApplyPosition();
    void ApplyPosition(const Rect& parent);
    // The canvas this rectangle is drawn by (nearest up the hierarchy), and the root one.
    Canvas* canvas() const;
    Canvas* rootCanvas() const;

    void Awake() override;

    static void Reflect(Reflector<RectTransform>& r);

private:
    friend class Canvas;
    Vec2 anchorReference(const Rect& parent) const;
    void sync(const Rect* parent = nullptr) const;  // parent: its rect when known
    void write(const Rect* parent = nullptr);

    mutable Vec2 anchored_{};
    mutable bool written_ = false;    // localPosition has been written from anchored_ once
    mutable Vec2 lastWritten_{};      // what was written, to notice outside moves
    mutable Ref<GameObject> lastParent_;
    bool drivenByCanvas_ = false;     // a screen-space root canvas places this object itself
};

}  // namespace tt
