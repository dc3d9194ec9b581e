#pragma once
// A scroll view: dragging moves `content` inside `viewport`; released, it glides on with
// `velocity`, which decays by `decelerationRate` per second, and (Elastic) springs back inside
// the bounds. Disabling the component stops any drag and glide. Runs in LateUpdate on real
// (unscaled) time, as the usual engines do.
#include <functional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/reflect/Reflect.h"
#include "engine/ui/EventData.h"

namespace tt {

class RectTransform;

class ScrollRect : public Component,
                   public IInitializePotentialDragHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler {
public:
    enum class MovementType { Unrestricted = 0, Elastic = 1, Clamped = 2 };

    Ref<RectTransform> content;
    Ref<RectTransform> viewport;  // null: this object's own rect
    bool horizontal = true;
    bool vertical = true;
    MovementType movementType = MovementType::Elastic;
    float elasticity = 0.1f;       // seconds to spring back, roughly
    bool inertia = true;
    float decelerationRate = 0.135f;  // velocity left after one second
    float scrollSensitivity = 1;
    Vec2 velocity;                 // content units per second
    Bindings onValueChanged;       // scene-data calls when the position changes

    void AddValueListener(std::function<void(Vec2)> f) { valueListeners_.push_back(std::move(f)); }
    void StopMovement() { velocity = {}; }
    bool isDragging() const { return dragging_; }

    // 0 .. 1 across the scrollable range (0 left / bottom, 1 right / top).
    Vec2 normalizedPosition() const;
    void setNormalizedPosition(Vec2 p);
    float horizontalNormalizedPosition() const { return normalizedPosition().x; }
    float verticalNormalizedPosition() const { return normalizedPosition().y; }
    void setHorizontalNormalizedPosition(float v) { setNormalized(v, 0); }
    void setVerticalNormalizedPosition(float v) { setNormalized(v, 1); }

    RectTransform* viewRect() const;

    void OnInitializePotentialDrag(PointerEventData& e) override;
    void OnBeginDrag(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void OnEndDrag(PointerEventData& e) override;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

    static void Reflect(Reflector<ScrollRect>& r);

private:
    struct Bounds {
        Vec2 min, max;
        Vec2 size() const { return max - min; }
        Vec2 centre() const { return (min + max) * 0.5f; }
    };
    void computeBounds(Bounds& view, Bounds& content) const;
    void updateBounds() { computeBounds(viewBounds_, contentBounds_); }
    Vec2 calculateOffset(Vec2 delta) const;
    void setContentAnchoredPosition(Vec2 p);
    void setNormalized(float value, int axis);
    void notify();

    Bounds viewBounds_, contentBounds_;
    Bounds prevViewBounds_, prevContentBounds_;
    Vec2 prevPosition_;
    Vec2 pointerStartLocal_, contentStartPosition_;
    bool dragging_ = false;
    bool hasPrev_ = false;
    std::vector<std::function<void(Vec2)>> valueListeners_;
};

}  // namespace tt
