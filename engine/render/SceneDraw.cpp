/*
 * Builds a frame's draw list in passes, one for each camera and a last one without a camera for
 * the overlay. In each pass every drawable adds items and masks to a DrawSink, whose Flush sorts
 * them and appends them to the list. Sorting stays within a pass, so later passes land on top of
 * earlier ones. World space and camera rectangles are y up, while the items' destinations are y
 * down from the top left.
 */
#include "engine/render/SceneDraw.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "engine/core/Screen.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/Drawable.h"
#include "engine/render/VideoPlayer.h"

namespace tt {

void PlaceQuad(const Affine& m, Rect local, int screenHeight, DrawItem& item) {
    // Split the mapping into scale, rotation and a mirror; skew (non-uniform scale under a
    // rotated parent) is not drawn.
    float sx = std::sqrt(m.a * m.a + m.b * m.b);
    // The determinant's sign tells a mirror from a plain turn. A mirror in x (a = -1, d = 1) gives
    // sx 1, det -1, sy -1 and an angle of 180 degrees: flipped in y and turned by half, which is
    // the same picture.
    float det = m.a * m.d - m.b * m.c;
    float sy = sx > 0 ? det / sx : 0;
    float angle = std::atan2(m.b, m.a) / kDeg2Rad;  // counter-clockwise, y up
    Vec2 centre = m.apply({local.x + local.w / 2, local.y + local.h / 2});
    float w = std::fabs(local.w) * sx, h = std::fabs(local.h) * std::fabs(sy);
    // The unturned box is centred on the mapped middle, with y flipped: on a 720 high screen,
    // centre y 100 and h 40 give a top of 600. The pivot is that same middle, so turning leaves it
    // in place.
    item.dst = {centre.x - w / 2, static_cast<float>(screenHeight) - centre.y - h / 2, w, h};
    item.pivot = {w / 2, h / 2};
    item.angle = -angle;  // the draw list turns clockwise on a y-down screen
    item.flipY = sy < 0;
}

// Layers compare first, then orders; the back end is excluded and the front included. From (0, 5)
// to (1, 2), (0, 6) and (1, 2) are inside, (0, 5) and (1, 3) are not.
bool MaskRange::contains(int layer, int order) const {
    auto key = [](int l, int o) { return std::pair{l, o}; };
    return key(backLayer, backOrder) < key(layer, order) && key(layer, order) <= key(frontLayer, frontOrder);
}

namespace {

Affine cameraToScreen(const Camera* cam) {
    if (!cam) return {};
    Rect p = cam->pixelRect();
    float ppu = cam->pixelsPerUnit();
    Vec3 c = cam->gameObject()->position();
    // Puts the camera's position at the middle of its viewport: for one 800 wide at x 0, with 100
    // pixels a unit and the camera at x 2, the offset is 400 - 200 = 200, so world x 2 lands on
    // 400. The camera's rotation plays no part.
    return {ppu, 0, 0, ppu, p.x + p.w / 2 - c.x * ppu, p.y + p.h / 2 - c.y * ppu};
}

Rect topLeft(Rect bottomLeft) {
    return {bottomLeft.x, static_cast<float>(Screen::height) - bottomLeft.y - bottomLeft.h, bottomLeft.w, bottomLeft.h};
}

}  // namespace

DrawSink::DrawSink(const Camera* camera, int screenWidth, int screenHeight)
    : camera_(camera), worldToScreen_(cameraToScreen(camera)), screenWidth_(screenWidth), screenHeight_(screenHeight) {
    if (!camera) return;
    Rect vp = topLeft(camera->pixelRect());
    // A clip is set only when the viewport leaves some of the screen uncovered.
    if (vp.x > 0 || vp.y > 0 || vp.w < screenWidth || vp.h < screenHeight) clip_ = vp;
}

void DrawSink::Add(const DrawKey& key, DrawItem item) {
    // The entry count before the push serves as the sequence number. As the last sort key it keeps
    // ties in the order they were added, which std::sort alone doesn't promise.
    entries_.push_back({key, hierarchy_, static_cast<int>(entries_.size()), std::move(item)});
}

void DrawSink::AddMask(DrawItem shape, std::optional<MaskRange> range) { masks_.push_back({std::move(shape), range}); }

void DrawSink::Flush(DrawList& out) {
    std::sort(entries_.begin(), entries_.end(), [](const Entry& a, const Entry& b) {
        if (a.key.band != b.key.band) return a.key.band < b.key.band;
        if (a.key.layer != b.key.layer) return a.key.layer < b.key.layer;
        if (a.key.order != b.key.order) return a.key.order < b.key.order;
        if (a.key.z != b.key.z) return a.key.z > b.key.z;  // farther first
        if (a.hierarchy != b.hierarchy) return a.hierarchy < b.hierarchy;
        return a.seq < b.seq;
    });
    // Masks of earlier passes are already in the list, so this pass's indices start after them:
    // with two there, its first mask is number 2.
    int firstMask = static_cast<int>(out.masks.size());
    for (auto& m : masks_) out.masks.push_back(m.shape);
    std::vector<int> set;
    for (auto& e : entries_) {
        if (e.item.mask != MaskMode::None) {
            set.clear();
            for (size_t i = 0; i < masks_.size(); ++i)
                if (!masks_[i].range || masks_[i].range->contains(e.key.layer, e.key.order))
                    set.push_back(firstMask + static_cast<int>(i));
            auto same = std::find(out.maskSets.begin(), out.maskSets.end(), set);
            // Items with equal sets share one. For a new set, end minus begin is the index it is
            // about to get, so this comes before the push_back, which may also invalidate the
            // iterator.
            e.item.maskSet = static_cast<int>(same - out.maskSets.begin());
            if (same == out.maskSets.end()) out.maskSets.push_back(set);
        }
        out.items.push_back(std::move(e.item));
    }
    entries_.clear();
    masks_.clear();
}

namespace {

struct Placed {
    const Drawable* drawable;
    int hierarchy;
};

// The enabled drawables of an object, numbered in hierarchy order.
void addDrawables(GameObject& go, int index, std::vector<Placed>& out) {
    // The objects' components are held by raw pointer in the result, so they must outlive the
    // building of the list.
    for (auto& comp : go.components()) {
        Component* c = comp.get();
        if (!c->enabled() || c->destroyed()) continue;
        if (auto* d = ComponentCast<const Drawable>(c)) out.push_back({d, index});
    }
}

// Every enabled drawable of the active objects, in hierarchy order.
std::vector<Placed> drawables() {
    std::vector<Placed> out;
    int index = 0;
    World::current().ForEachObject([&](GameObject& go) { addDrawables(go, ++index, out); }, false);
    return out;
}

void runPass(const std::vector<Placed>& all, DrawSink& sink, DrawList& out) {
    for (const Placed& p : all) {
        // Add stamps entries with the sink's current index, so it is set before the drawable adds
        // anything.
        sink.setHierarchyIndex(p.hierarchy);
        p.drawable->CollectDraw(sink);
    }
    sink.Flush(out);
}

void appendVideoCards(DrawList& out) {
    for (VideoPlayer* v : VideoPlayer::Showing()) {
        // These items skip the sink and its sorting: the push order, background, title, bar, is
        // the drawing order.
        if (!v->fullScreen || !v->clip || !v->isActiveAndEnabled()) continue;
        float W = static_cast<float>(Screen::width), H = static_cast<float>(Screen::height);
        DrawItem bg;
        bg.dst = {0, 0, W, H};
        bg.tint = v->clip->background;
        out.items.push_back(bg);
        // The title breathes gently while the "video" runs; a bar shows how far it has got.
        double t = v->time();
        float pulse = 1.f + 0.06f * static_cast<float>(std::sin(t * 3.0));
        DrawItem title;
        title.text = v->clip->title;
        // On a 1000 high screen the size swings between 113 and 127 pixels.
        title.fontSize = std::round(H * 0.12f * pulse);
        title.dst = {0, H * 0.30f, W, H * 0.3f};
        title.tint = v->clip->foreground;
        out.items.push_back(title);
        DrawItem bar;
        // A clip of no length shows an empty bar instead of dividing by zero.
        float frac = v->length() > 0 ? static_cast<float>(t / v->length()) : 0;
        bar.dst = {W * 0.2f, H * 0.78f, W * 0.6f * std::clamp(frac, 0.f, 1.f), H * 0.025f};
        bar.tint = v->clip->foreground;
        out.items.push_back(bar);
    }
}

}  // namespace

namespace {

void build(DrawList& out, const std::vector<Camera*>& cameras, const std::vector<Placed>& all, bool videos) {
    out.width = Screen::width;
    out.height = Screen::height;
    out.items.clear();
    out.viewportClears.clear();
    out.masks.clear();
    out.maskSets.clear();
    out.clear = {0, 0, 0, 1};
    // The first camera in the list gives the colour for the whole frame; with no camera it stays
    // black.
    if (!cameras.empty()) out.clear = cameras.front()->backgroundColor;
    for (Camera* cam : cameras) {
        if (cam->clearBackground) {
            DrawItem bg;
            bg.dst = topLeft(cam->pixelRect());
            bg.tint = cam->backgroundColor;
            // Pushed before this camera's Flush appends its items, so it lies under them but over
            // what earlier cameras drew.
            out.items.push_back(bg);
        }
        DrawSink sink(cam, out.width, out.height);
        runPass(all, sink, out);
    }
    // A playing video covers the world; the overlay UI (skip buttons) stays above it.
    if (videos) appendVideoCards(out);
    DrawSink overlay(nullptr, out.width, out.height);
    runPass(all, overlay, out);
}

}  // namespace

void BuildDrawList(DrawList& out) {
    if (!World::exists()) {
        // Without a world the list is still reset and sized, so nothing of the last frame remains.
        build(out, {}, {}, false);
        return;
    }
    build(out, Camera::allCameras(), drawables(), true);
}

void BuildDrawList(DrawList& out, std::span<GameObject* const> roots) {
    std::vector<Placed> all;
    std::vector<Camera*> cameras;
    int index = 0;
    std::function<void(GameObject&)> visit = [&](GameObject& go) {
        // An inactive object ends the walk here, so its children are not visited either.
        if (!go.activeInHierarchy()) return;
        addDrawables(go, ++index, all);
        if (auto* cam = go.GetComponent<Camera>(); cam && cam->enabled()) cameras.push_back(cam);
        for (auto& c : go.children()) visit(*c);
    };
    for (GameObject* r : roots)
        if (r) visit(*r);
    // Cameras of equal depth keep the order in which the walk met them.
    std::stable_sort(cameras.begin(), cameras.end(), [](Camera* a, Camera* b) { return a->depth < b->depth; });
    build(out, cameras, all, false);
}

}  // namespace tt
