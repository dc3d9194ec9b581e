/*
 * Enabling sets the static isplayedAnim and starts a sequence that polls the background load once
 * a frame until it is done.
 */
#include "shell/SwipeBgIn.h"

#include "app/Catalogue.h"
#include "engine/core/World.h"
#include "engine/reflect/Reflect.h"
#include "engine/scene/Content.h"

namespace tt {

void SwipeBgIn::OnEnable() {
    isplayedAnim = true;
    StartSequence(LoadBehind());
}

Sequence SwipeBgIn::LoadBehind() {
    co_await NextFrame();
    auto op = World::current().LoadSceneAsync(Scenes::SelectionScreenWithCards);
    // Held back first, so the new scene cannot replace this one until the loop permits it.
    op->allowSceneActivation = false;
    while (!op->isDone) {
        if (op->progress >= 0.9f) op->allowSceneActivation = true;
        co_await NextFrame();
    }
}

void SwipeBgIn::Reflect(Reflector<SwipeBgIn>& r) { r.staticField("isplayedAnim", &SwipeBgIn::isplayedAnim); }

TT_COMPONENT(SwipeBgIn);

}  // namespace tt
