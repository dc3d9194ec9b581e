/*
 * Moves a content rectangle behind a view rectangle by rewriting its anchored position: from
 * drags, from code that sets a 0..1 position, and from a step in LateUpdate that glides or
 * springs. Each of these first measures both rectangles in the view's own space; drags and the
 * glide then limit the move by the correction calculateOffset derives from those bounds. While a
 * drag lasts, LateUpdate gathers the velocity that the glide uses after release. It then compares
 * bounds and position with the previous frame and notifies the listeners when they differ.
 */
#include "engine/ui/ScrollRect.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UI.h"

TT_ENUM_NAMES(tt::ScrollRect::MovementType, "Unrestricted", "Elastic", "Clamped");

namespace tt {

namespace {

float& at(Vec2& v, int axis) { return axis == 0 ? v.x : v.y; }
float at(const Vec2& v, int axis) { return axis == 0 ? v.x : v.y; }

// How far content pulled `over` past the edge actually moves: less and less the further.
float RubberDelta(float over, float viewSize) {
    if (viewSize <= 0) return 0;
    float s = over < 0 ? -1.f : 1.f;
    // Approaches viewSize as a limit and keeps the sign of `over`: 100 past the edge of a 100-unit
    // view gives (1 - 1 / 1.55) * 100, about 35.
    return (1 - 1 / (std::fabs(over) * 0.55f / viewSize + 1)) * viewSize * s;
}

// A critically damped spring toward target (the usual engines' SmoothDamp).
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt) {
    // The floor keeps omega finite when elasticity is zero.
    smoothTime = std::max(0.0001f, smoothTime);
    float omega = 2 / smoothTime;
    float x = omega * dt;
    float e = 1 / (1 + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = current - target;
    float originalTo = target;
    target = current - change;
    float temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * e;
    float out = target + (change + temp) * e;
    // True once the step has reached or passed the target from the side it started on. The result
    // then lands on the target and the velocity drops to zero, so the spring does not swing back.
    if ((originalTo - current > 0) == (out > originalTo)) {
        out = originalTo;
        velocity = dt > 0 ? (out - originalTo) / dt : 0;
    }
    return out;
}

}  // namespace

RectTransform* ScrollRect::viewRect() const {
    if (RectTransform* v = viewport.get()) return v;
    return GetComponent<RectTransform>();
}

// Writes only to its arguments, which lets the const normalizedPosition measure without touching
// the stored bounds. Without a view both boxes stay zero; without content only `cont` does.
void ScrollRect::computeBounds(Bounds& view, Bounds& cont) const {
    RectTransform* vr = viewRect();
    RectTransform* c = content.get();
    view = {};
    cont = {};
    if (!vr) return;
    Rect r = vr->rect();
    view = {{r.x, r.y}, {r.x + r.w, r.y + r.h}};
    if (!c) return;
    // The content's corners in the viewport's space.
    Affine toView = vr->gameObject()->worldMatrix().inverse() * c->gameObject()->worldMatrix();
    Vec3 corners[4];
    c->GetLocalCorners(corners);
    float inf = std::numeric_limits<float>::max();
    Vec2 mn{inf, inf}, mx{-inf, -inf};
    // A rotated content can have its extremes at any corner, so all four go into the box.
    for (auto& k : corners) {
        Vec2 p = toView.apply(k.xy());
        mn = {std::min(mn.x, p.x), std::min(mn.y, p.y)};
        mx = {std::max(mx.x, p.x), std::max(mx.y, p.y)};
    }
    // Content smaller than the view behaves as if it filled it, placed by its pivot.
    Vec2 size = mx - mn, centre = (mn + mx) * 0.5f;
    Vec2 excess = view.size() - size;
    for (int a = 0; a < 2; ++a)
        if (at(excess, a) > 0) {
            // View -50..50, content 10..50 with pivot 1: excess 60, centre 30 - 60 * 0.5 = 0, size
            // 100. The box becomes -50..50 and the edge at the pivot stays put.
            at(centre, a) -= at(excess, a) * (at(c->pivot, a) - 0.5f);
            at(size, a) = at(view.size(), a);
        }
    cont = {centre - size * 0.5f, centre + size * 0.5f};
}

// The correction that would bring the content back over the view if it were first moved by
// `delta`. Axes that are switched off get none.
Vec2 ScrollRect::calculateOffset(Vec2 delta) const {
    Vec2 offset;
    if (movementType == MovementType::Unrestricted) return offset;
    for (int a = 0; a < 2; ++a) {
        if ((a == 0 && !horizontal) || (a == 1 && !vertical)) continue;
        float mn = at(contentBounds_.min, a) + at(delta, a);
        float mx = at(contentBounds_.max, a) + at(delta, a);
        // View 0..100, content -30..170, delta 50: the lower edge would land at 20, so the offset
        // is -20. Content is widened to at least the view's size, so a gap can open on one side at
        // a time; the 0.001 margin ignores rounding.
        float maxOffset = at(viewBounds_.max, a) - mx;
        float minOffset = at(viewBounds_.min, a) - mn;
        if (minOffset < -0.001f) at(offset, a) = minOffset;
        else if (maxOffset > 0.001f) at(offset, a) = maxOffset;
    }
    return offset;
}

void ScrollRect::setContentAnchoredPosition(Vec2 p) {
    RectTransform* c = content.get();
    if (!c) return;
    Vec2 cur = c->anchoredPosition();
    if (!horizontal) p.x = cur.x;
    if (!vertical) p.y = cur.y;
    // Bounds are measured again only after a real move, so later steps in the same frame see the
    // content where it now is.
    if (p != cur) {
        c->setAnchoredPosition(p);
        updateBounds();
    }
}

Vec2 ScrollRect::normalizedPosition() const {
    Bounds view, cont;
    computeBounds(view, cont);
    Vec2 out;
    for (int a = 0; a < 2; ++a) {
        // The length that can scroll. View 0..100 and content -50..150 hide 100, and (0 + 50) /
        // 100 gives 0.5.
        float hidden = at(cont.size(), a) - at(view.size(), a);
        // With nothing to scroll the division would be by about zero, so the answer is just one
        // end or the other.
        if (hidden <= 0.0001f) at(out, a) = at(view.min, a) > at(cont.min, a) ? 1.f : 0.f;
        else at(out, a) = (at(view.min, a) - at(cont.min, a)) / hidden;
    }
    return out;
}

void ScrollRect::setNormalized(float value, int axis) {
    RectTransform* c = content.get();
    if (!c) return;
    updateBounds();
    float hidden = at(contentBounds_.size(), axis) - at(viewBounds_.size(), axis);
    // The inverse of normalizedPosition. With view 0..100, content -50..150 and value 0.25, the
    // lower edge belongs at -25, so the position grows by 25.
    float contentMin = at(viewBounds_.min, axis) - value * hidden;
    Vec2 p = c->anchoredPosition();
    float next = at(p, axis) + contentMin - at(contentBounds_.min, axis);
    if (std::fabs(at(p, axis) - next) > 0.01f) {
        at(p, axis) = next;
        c->setAnchoredPosition(p);
        at(velocity, axis) = 0;
        updateBounds();
    }
}

void ScrollRect::setNormalizedPosition(Vec2 p) {
    setNormalized(p.x, 0);
    setNormalized(p.y, 1);
}

// Arrives on the press itself, before any drag threshold, so a touch stops a running glide at
// once.
void ScrollRect::OnInitializePotentialDrag(PointerEventData&) { velocity = {}; }

void ScrollRect::OnBeginDrag(PointerEventData& e) {
    RectTransform* vr = viewRect();
    if (!isActiveAndEnabled() || !content || !vr) return;
    updateBounds();
    // ScreenToLocal leaves its output alone when it fails, so an old start point must not linger
    // here.
    pointerStartLocal_ = {};
    UI::ScreenToLocal(*vr, e.position, pointerStartLocal_);
    contentStartPosition_ = content->anchoredPosition();
    dragging_ = true;
}

void ScrollRect::OnDrag(PointerEventData& e) {
    RectTransform* vr = viewRect();
    if (!dragging_ || !isActiveAndEnabled() || !content || !vr) return;
    Vec2 local;
    if (!UI::ScreenToLocal(*vr, e.position, local)) return;
    updateBounds();
    // Worked out from the start of the drag, not from the last event, so limiting one event leaves
    // no error in the next.
    Vec2 position = contentStartPosition_ + (local - pointerStartLocal_);
    Vec2 offset = calculateOffset(position - content->anchoredPosition());
    position += offset;
    // The offset has already put the content back at the edge; this lets part of the overshoot
    // through again. An offset of -100 in a 100-unit view ends about 35 past the edge.
    if (movementType == MovementType::Elastic) {
        if (offset.x != 0) position.x -= RubberDelta(offset.x, viewBounds_.size().x);
        if (offset.y != 0) position.y -= RubberDelta(offset.y, viewBounds_.size().y);
    }
    setContentAnchoredPosition(position);
}

void ScrollRect::OnEndDrag(PointerEventData&) { dragging_ = false; }

void ScrollRect::notify() {
    Vec2 n = normalizedPosition();
    // A copy, so a listener may add another one while the loop runs.
    auto listeners = valueListeners_;
    for (auto& f : listeners) f(n);
    onValueChanged.Invoke();
}

void ScrollRect::LateUpdate() {
    RectTransform* c = content.get();
    if (!c) return;
    updateBounds();
    float dt = Time::unscaledDeltaTime;
    Vec2 offset = calculateOffset({});
    if (dt > 0 && !dragging_ && (offset != Vec2{} || velocity != Vec2{})) {
        Vec2 position = c->anchoredPosition();
        for (int a = 0; a < 2; ++a) {
            if (movementType == MovementType::Elastic && at(offset, a) != 0) {
                float speed = at(velocity, a);
                // The target is the position at which the content's edge meets the view's edge.
                at(position, a) = SmoothDamp(at(position, a), at(position, a) + at(offset, a), speed, elasticity, dt);
                if (std::fabs(speed) < 1) speed = 0;
                at(velocity, a) = speed;
            } else if (inertia) {
                // The power makes the decay independent of frame rate: at 0.135 per second, half a
                // second leaves about 0.37 of the speed.
                at(velocity, a) *= std::pow(decelerationRate, dt);
                if (std::fabs(at(velocity, a)) < 1) at(velocity, a) = 0;
                at(position, a) += at(velocity, a) * dt;
            } else {
                at(velocity, a) = 0;
            }
        }
        // The stored bounds belong to the old position, so the whole step is passed as the delta.
        if (movementType == MovementType::Clamped) position += calculateOffset(position - c->anchoredPosition());
        setContentAnchoredPosition(position);
    }
    if (dragging_ && inertia && dt > 0) {
        Vec2 fresh = (c->anchoredPosition() - prevPosition_) / dt;
        // Blends in a fifth of the fresh speed at dt 0.02, which evens out jerky finger movement.
        // prevPosition_ must still hold last frame's value here.
        float k = std::min(1.f, dt * 10);
        velocity = {Lerp(velocity.x, fresh.x, k), Lerp(velocity.y, fresh.y, k)};
    }
    Vec2 now = c->anchoredPosition();
    auto same = [](const Bounds& a, const Bounds& b) { return a.min == b.min && a.max == b.max; };
    // The first pass after enabling only records. `now` was read before notify, so a listener that
    // moves the content causes another notification next frame.
    if (!hasPrev_ || !same(viewBounds_, prevViewBounds_) || !same(contentBounds_, prevContentBounds_) ||
        now != prevPosition_) {
        if (hasPrev_) notify();
        prevViewBounds_ = viewBounds_;
        prevContentBounds_ = contentBounds_;
        prevPosition_ = now;
        hasPrev_ = true;
    }
}

void ScrollRect::Awake() {
    // viewRect falls back to this object's own rectangle, so there has to be one.
    if (!GetComponent<RectTransform>()) gameObject()->AddComponent<RectTransform>();
}

void ScrollRect::OnEnable() { hasPrev_ = false; }

void ScrollRect::OnDisable() {
    dragging_ = false;
    velocity = {};
}

void ScrollRect::Reflect(Reflector<ScrollRect>& r) {
    r.field("content", &ScrollRect::content)
        .field("viewport", &ScrollRect::viewport)
        .field("horizontal", &ScrollRect::horizontal)
        .field("vertical", &ScrollRect::vertical)
        .field("movementType", &ScrollRect::movementType)
        .field("elasticity", &ScrollRect::elasticity)
        .field("inertia", &ScrollRect::inertia)
        .field("decelerationRate", &ScrollRect::decelerationRate)
        .field("scrollSensitivity", &ScrollRect::scrollSensitivity)
        .field("velocity", &ScrollRect::velocity)
        .field("onValueChanged", &ScrollRect::onValueChanged)
        .op("StopMovement", &ScrollRect::StopMovement);
}

TT_COMPONENT(ScrollRect);

}  // namespace tt
