/*
 * Finds where an object appears on the screen, asking the UI first and then projecting through the
 * main camera, and tells whether one of its audio sources is playing.
 */
#include "backends/headless/Probes.h"

#include "engine/audio/AudioSource.h"
#include "engine/physics/Collider2D.h"
#include "engine/render/Camera.h"
#include "engine/ui/UI.h"

namespace tt {

bool ScreenPointOf(const GameObject& go, Vec2& out) {
    if (UI::ScreenPointOf(go, out)) return true;
    Camera* cam = Camera::main();
    if (!cam) return false;
    Vec3 p = go.position();
    // An enabled collider's centre replaces the object's position, which may lie outside the area
    // that reacts to touches.
    if (auto* col = go.GetComponent<Collider2D>(); col && col->enabled()) {
        Vec2 c = col->bounds().center();
        p = {c.x, c.y, p.z};
    }
    Vec3 s = cam->WorldToScreenPoint(p);
    out = {s.x, s.y};
    return true;
}

bool IsObjectPlaying(const GameObject& go) {
    for (auto* src : go.GetComponents<AudioSource>())
        if (src->anyPlaying()) return true;
    return false;
}

}  // namespace tt
