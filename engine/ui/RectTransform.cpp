/*
 * Works out UI rects from anchors, pivot and sizeDelta, and keeps the anchored position in step
 * with the object's localPosition. Rects are computed on demand up through the parents, so a
 * changed size or anchor shows at once, but localPosition follows only when write runs. Position
 * can be changed from both sides: sync takes outside moves of localPosition into anchored_, and
 * write pushes anchored_ back out. Writing an old anchored_ without a sync first would undo such a
 * move.
 */
#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <limits>

#include "engine/core/GameObject.h"
#include "engine/reflect/Reflect.h"
#include "engine/ui/Canvas.h"

namespace tt {

// ---- rectangles

Rect RectTransform::parentRect() const {
    GameObject* p = gameObject()->parent();
    if (!p) return {};
    if (auto* prt = p->GetComponent<RectTransform>()) return prt->rect();
    // Without a parent rect the anchors have nothing to scale, and sizeDelta alone gives the size.
    return {};
}

Vec2 RectTransform::size() const {
    Rect r = rect();
    return {r.w, r.h};
}

Rect RectTransform::rect() const { return rectIn(parentRect()); }

Rect RectTransform::rectIn(const Rect& pr) const {
    // Anchors at 0 and 1 in a parent 400 wide with sizeDelta -20 give 380. The returned rect has
    // its origin at the pivot, so a pivot of 0.5 puts x at -190.
    Vec2 s{pr.w * (anchorMax.x - anchorMin.x) + sizeDelta.x, pr.h * (anchorMax.y - anchorMin.y) + sizeDelta.y};
    return {-pivot.x * s.x, -pivot.y * s.y, s.x, s.y};
}

// The point in the parent's space that anchored_ is measured from; when the anchors are apart, the
// pivot picks the place between them.
Vec2 RectTransform::anchorReference(const Rect& pr) const {
    float ax = anchorMin.x + (anchorMax.x - anchorMin.x) * pivot.x;
    float ay = anchorMin.y + (anchorMax.y - anchorMin.y) * pivot.y;
    return {pr.x + pr.w * ax, pr.y + pr.h * ay};
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float s) {
    Rect pr = parentRect();
    // Solves rectIn for sizeDelta. The pivot stays where it is, so no position needs writing.
    if (axis == Axis::Horizontal) sizeDelta.x = s - pr.w * (anchorMax.x - anchorMin.x);
    else sizeDelta.y = s - pr.h * (anchorMax.y - anchorMin.y);
}

void RectTransform::SetInsetAndSizeFromParentEdge(Edge edge, float inset, float s) {
    bool vertical = edge == Edge::Top || edge == Edge::Bottom;
    bool fromEnd = edge == Edge::Top || edge == Edge::Right;
    float anchor = fromEnd ? 1.f : 0.f;
    // Read before the anchors change, because sync may use them to convert localPosition. It also
    // carries the other axis through unchanged.
    Vec2 p = anchoredPosition();
    if (vertical) {
        anchorMin.y = anchorMax.y = anchor;
        sizeDelta.y = s;
        // An inset of 10 from the top with size 40 and pivot 0.5 gives -10 - 20 = -30, the pivot's
        // distance below the edge.
        p.y = fromEnd ? -inset - s * (1 - pivot.y) : inset + s * pivot.y;
    } else {
        anchorMin.x = anchorMax.x = anchor;
        sizeDelta.x = s;
        p.x = fromEnd ? -inset - s * (1 - pivot.x) : inset + s * pivot.x;
    }
    setAnchoredPosition(p);
}

void RectTransform::GetLocalCorners(Vec3 out[4]) const {
    Rect r = rect();
    // Corners run from bottom left to top left, top right and bottom right.
    out[0] = {r.x, r.y, 0};
    out[1] = {r.x, r.y + r.h, 0};
    out[2] = {r.x + r.w, r.y + r.h, 0};
    out[3] = {r.x + r.w, r.y, 0};
}

void RectTransform::GetWorldCorners(Vec3 out[4]) const {
    GetLocalCorners(out);
    for (int i = 0; i < 4; ++i) out[i] = gameObject()->TransformPoint(out[i]);
}

Rect RectTransform::ScreenRect() const {
    Canvas* root = rootCanvas();
    if (!root) return {};
    Affine m = root->worldToScreen();
    Vec3 c[4];
    GetWorldCorners(c);
    // Starts inside out so that the first corner sets all four limits. A rotated rect yields its
    // bounding box.
    float x0 = std::numeric_limits<float>::max(), y0 = x0, x1 = -x0, y1 = -x0;
    for (auto& w : c) {
        Vec2 s = m.apply(w.xy());
        x0 = std::min(x0, s.x);
        y0 = std::min(y0, s.y);
        x1 = std::max(x1, s.x);
        y1 = std::max(y1, s.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

Canvas* RectTransform::canvas() const { return gameObject()->GetComponentInParent<Canvas>(); }

Canvas* RectTransform::rootCanvas() const {
    Canvas* c = canvas();
    return c ? c->rootCanvas() : nullptr;
}

// ---- position

void RectTransform::sync(const Rect* parentKnown) const {
    // The canvas sets this position itself, so it is neither read back nor overwritten.
    if (drivenByCanvas_) return;
    auto parentRectNow = [&] { return parentKnown ? *parentKnown : parentRect(); };
    const GameObject* go = gameObject();
    Vec2 local = go->localPosition.xy();
    GameObject* parent = go->parent();
    if (!written_) {
        // Placed only through its transform (scene data "position", or code before the first
        // layout): that place counts.
        if (anchored_ == Vec2{} && local != Vec2{}) anchored_ = local - anchorReference(parentRectNow());
    } else if (lastParent_.get() != parent) {
        // After a change of parent, localPosition belongs to the new parent's space, so the offset
        // is worked out afresh from it.
        anchored_ = local - anchorReference(parentRectNow());
    } else if (local != lastWritten_) {
        // Only the difference is added: written at 50 and now at 60 means 10 more. Recomputing
        // from localPosition would mistake a resized parent or changed anchor for a move.
        anchored_ += local - lastWritten_;
    }
    // Remembered so that the next sync does not add the same move twice.
    lastWritten_ = local;
}

void RectTransform::write(const Rect* parentKnown) {
    if (drivenByCanvas_) return;
    GameObject* go = gameObject();
    Vec2 p = anchorReference(parentKnown ? *parentKnown : parentRect()) + anchored_;
    go->localPosition.x = p.x;
    go->localPosition.y = p.y;
    lastWritten_ = p;
    lastParent_ = go->parent();
    written_ = true;
}

void RectTransform::ApplyPosition() {
    Rect parent = parentRect();
    ApplyPosition(parent);
}

void RectTransform::ApplyPosition(const Rect& parent) {
    sync(&parent);
    write(&parent);
}

Vec2 RectTransform::anchoredPosition() const {
    sync();
    return anchored_;
}

void RectTransform::setAnchoredPosition(Vec2 p) {
    // No sync here: the new value replaces any outside move not yet picked up.
    anchored_ = p;
    write();
}

Vec3 RectTransform::anchoredPosition3D() const {
    Vec2 p = anchoredPosition();
    return {p.x, p.y, gameObject()->localPosition.z};
}

void RectTransform::setAnchoredPosition3D(Vec3 p) {
    gameObject()->localPosition.z = p.z;
    setAnchoredPosition(p.xy());
}

Vec2 RectTransform::offsetMin() const {
    Vec2 p = anchoredPosition();
    // Equals the rect's lower left corner measured from the lower left anchor.
    return {p.x - sizeDelta.x * pivot.x, p.y - sizeDelta.y * pivot.y};
}

Vec2 RectTransform::offsetMax() const {
    Vec2 p = anchoredPosition();
    return {p.x + sizeDelta.x * (1 - pivot.x), p.y + sizeDelta.y * (1 - pivot.y)};
}

void RectTransform::setOffsetMin(Vec2 v) {
    Vec2 off = v - offsetMin();
    sizeDelta -= off;
    Vec2 p = anchoredPosition();
    // Keeps the opposite corner still: with pivot 0.5, moving the corner by 10 takes 10 off the
    // size and shifts the pivot by 5.
    setAnchoredPosition({p.x + off.x * (1 - pivot.x), p.y + off.y * (1 - pivot.y)});
}

void RectTransform::setOffsetMax(Vec2 v) {
    Vec2 off = v - offsetMax();
    sizeDelta += off;
    Vec2 p = anchoredPosition();
    setAnchoredPosition({p.x + off.x * pivot.x, p.y + off.y * pivot.y});
}

void RectTransform::Awake() {
    // The parent is awake already (parents first), so its rect is known.
    ApplyPosition();
}

void RectTransform::Reflect(Reflector<RectTransform>& r) {
    // The position field is bound to anchored_ directly, so a value set through it reaches
    // localPosition only at the next write.
    r.field("anchorMin", &RectTransform::anchorMin)
        .field("anchorMax", &RectTransform::anchorMax)
        .field("anchoredPosition", &RectTransform::anchored_)
        .field("sizeDelta", &RectTransform::sizeDelta)
        .field("pivot", &RectTransform::pivot);
}

TT_COMPONENT(RectTransform);

}  // namespace tt
