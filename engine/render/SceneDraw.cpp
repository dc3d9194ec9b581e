#include "engine/render/SceneDraw.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/SkeletonAnimation.h"
#include "engine/core/Screen.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/Particles.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/VideoPlayer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UI.h"

namespace tt {

void PlaceQuad(const Affine& m, Rect local, int screenHeight, DrawItem& item) {
    // Split the mapping into scale, rotation and a mirror; skew (non-uniform scale under a
    // rotated parent) is not drawn.
    float sx = std::sqrt(m.a * m.a + m.b * m.b);
    float det = m.a * m.d - m.b * m.c;
    float sy = sx > 0 ? det / sx : 0;
    float angle = std::atan2(m.b, m.a) / kDeg2Rad;  // counter-clockwise, y up
    Vec2 centre = m.apply({local.x + local.w / 2, local.y + local.h / 2});
    float w = std::fabs(local.w) * sx, h = std::fabs(local.h) * std::fabs(sy);
    item.dst = {centre.x - w / 2, static_cast<float>(screenHeight) - centre.y - h / 2, w, h};
    item.pivot = {w / 2, h / 2};
    item.angle = -angle;  // the draw list turns clockwise on a y-down screen
    item.flipY = sy < 0;
}

namespace {

struct Sorted {
    int layer;
    int order;
    float z;
    int hierarchy;
    DrawItem item;
};

Affine worldToScreen(const Camera& cam) {
    Rect p = cam.pixelRect();
    float ppu = cam.pixelsPerUnit();
    Vec3 c = cam.gameObject()->position();
    return {ppu, 0, 0, ppu, p.x + p.w / 2 - c.x * ppu, p.y + p.h / 2 - c.y * ppu};
}

Rect spriteLocalRect(const Sprite& s) {
    float w = s.size.x / s.pixelsPerUnit, h = s.size.y / s.pixelsPerUnit;
    return {-s.pivot.x * w, -s.pivot.y * h, w, h};
}

// Particles without a shape of their own are soft round dots.
const Sprite* dot() {
    static const Sprite d = [] {
        std::string err;
        auto s = ParseSprite(ParseJson(R"({"shape": "circle", "size": [64, 64], "fill": "#FFFFFF"})"), "particle dot", &err);
        return *s;
    }();
    return &d;
}

void collectWorld(const Camera& cam, std::vector<Sorted>& out, std::optional<Rect> clip) {
    Affine toScreen = worldToScreen(cam);
    int H = Screen::height;
    int index = 0;
    World::current().ForEachObject([&](GameObject& go) {
        ++index;
        for (auto& comp : go.components()) {
            Component* c = comp.get();
            if (!c->enabled() || c->destroyed()) continue;
            if (auto* sr = dynamic_cast<SpriteRenderer*>(c); sr && sr->sprite) {
                Sorted s{sr->sortingLayerIndex(), sr->sortingOrder, go.position().z, index, {}};
                s.item.sprite = sr->sprite;
                s.item.tint = sr->color;
                PlaceQuad(toScreen * go.worldMatrix(), sr->localBounds(), H, s.item);
                s.item.flipX = sr->flipX;
                s.item.flipY = s.item.flipY != sr->flipY;
                s.item.clip = clip;
                out.push_back(std::move(s));
            } else if (auto* sk = dynamic_cast<SkeletonAnimation*>(c); sk && sk->sprite()) {
                const Sprite* sp = sk->sprite();
                Rect r = spriteLocalRect(*sp);
                Sorted s{SortingLayerIndex(sk->sortingLayerName), sk->sortingOrder, go.position().z, index, {}};
                s.item.sprite = sp;
                s.item.tint = sk->color;
                PlaceQuad(toScreen * go.worldMatrix() * sk->RenderTransform({r.w, r.h}, sp->pivot), r, H, s.item);
                s.item.flipX = sk->flipX;
                s.item.clip = clip;
                out.push_back(std::move(s));
            } else if (auto* ps = dynamic_cast<ParticleSystem*>(c)) {
                int layer = SortingLayerIndex(ps->sortingLayerName);
                Affine toWorld = ps->particleToWorld();
                for (auto& p : ps->particles()) {
                    Vec2 wp = toWorld.apply(p.position.xy());
                    Sorted s{layer, ps->sortingOrder, go.position().z + p.position.z, index, {}};
                    s.item.sprite = ps->shape ? ps->shape : dot();
                    s.item.tint = p.color;
                    float r = p.rotation * kDeg2Rad;
                    Affine m{std::cos(r), std::sin(r), -std::sin(r), std::cos(r), wp.x, wp.y};
                    float sz = p.size * (ps->simulationSpace == ParticleSpace::Local ? go.lossyScale().x : 1);
                    PlaceQuad(toScreen * m, {-sz / 2, -sz / 2, sz, sz}, H, s.item);
                    s.item.clip = clip;
                    out.push_back(std::move(s));
                }
            }
        }
    }, false);
    std::stable_sort(out.begin(), out.end(), [](const Sorted& a, const Sorted& b) {
        if (a.layer != b.layer) return a.layer < b.layer;
        if (a.order != b.order) return a.order < b.order;
        if (a.z != b.z) return a.z > b.z;  // farther first
        return a.hierarchy < b.hierarchy;
    });
}

Rect topLeft(Rect bottomLeft) {
    return {bottomLeft.x, static_cast<float>(Screen::height) - bottomLeft.y - bottomLeft.h, bottomLeft.w, bottomLeft.h};
}

void appendVideoCards(DrawList& out) {
    for (VideoPlayer* v : VideoPlayer::Showing()) {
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
        title.fontSize = std::round(H * 0.12f * pulse);
        title.dst = {0, H * 0.30f, W, H * 0.3f};
        title.tint = v->clip->foreground;
        out.items.push_back(title);
        DrawItem bar;
        float frac = v->length() > 0 ? static_cast<float>(t / v->length()) : 0;
        bar.dst = {W * 0.2f, H * 0.78f, W * 0.6f * std::clamp(frac, 0.f, 1.f), H * 0.025f};
        bar.tint = v->clip->foreground;
        out.items.push_back(bar);
    }
}

}  // namespace

void BuildDrawList(DrawList& out) {
    out.width = Screen::width;
    out.height = Screen::height;
    out.items.clear();
    out.viewportClears.clear();
    out.clear = {0, 0, 0, 1};
    if (!World::exists()) return;
    auto cameras = Camera::allCameras();
    if (!cameras.empty()) out.clear = cameras.front()->backgroundColor;
    auto canvases = UI::RootCanvases();
    for (Camera* cam : cameras) {
        Rect vp = topLeft(cam->pixelRect());
        bool full = vp.x <= 0 && vp.y <= 0 && vp.w >= out.width && vp.h >= out.height;
        std::optional<Rect> clip;
        if (!full) clip = vp;
        if (cam->clearBackground) {
            DrawItem bg;
            bg.dst = vp;
            bg.tint = cam->backgroundColor;
            out.items.push_back(bg);
        }
        std::vector<Sorted> world;
        collectWorld(*cam, world, clip);
        for (auto& s : world) out.items.push_back(std::move(s.item));
        for (Canvas* c : canvases)
            if (c->renderMode != RenderMode::ScreenSpaceOverlay &&
                (c->worldCamera.get() == cam ||
                 (c->renderMode == RenderMode::WorldSpace && !c->worldCamera && cam == Camera::main())))
                UI::AppendDraw(*c, out);
    }
    // A playing video covers the world; the overlay UI (skip buttons) stays above it.
    appendVideoCards(out);
    UI::AppendDrawOverlays(out);
}

}  // namespace tt
