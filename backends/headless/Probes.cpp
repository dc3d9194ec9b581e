#include "backends/headless/Probes.h"

#include "engine/render/Camera.h"

namespace tt {

bool ScreenPointOf(const GameObject& go, Vec2& out) {
    Camera* cam = Camera::main();
    if (!cam) return false;
    Vec3 s = cam->WorldToScreenPoint(go.position());
    out = {s.x, s.y};
    return true;
}

bool IsObjectPlaying(const GameObject&) { return false; }

}  // namespace tt
