/*
 * Lists the first frame of a prepared scene from temporary copies of its roots, then has the
 * renderer prepare that list.
 */
#include "backends/sdl/FirstFramePrep.h"

#include "backends/sdl/SdlRenderer.h"
#include "engine/render/SceneDraw.h"
#include "engine/scene/Instantiate.h"

namespace tt {

void FirstFramePrep::OnScenePrepared(Scene& next) {
    std::vector<const GameObject*> originals;
    for (auto& r : next.roots) originals.push_back(r.get());
    std::vector<std::unique_ptr<GameObject>> copies = CopyTrees(originals);
    // Borrowed pointers: copies must stay alive until the rehearsal ends.
    std::vector<GameObject*> roots;
    for (auto& c : copies) roots.push_back(c.get());
    DrawList frame;
    World::current().Rehearse(roots, [&] { BuildDrawList(frame, roots); });
    renderer_.Prepare(frame);
}

}  // namespace tt
