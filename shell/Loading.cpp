/*
 * Starts a coroutine on each enabling that steps the label through its dots and loads SceneName on
 * the way.
 */
#include "shell/Loading.h"

#include "engine/core/World.h"
#include "engine/reflect/Reflect.h"
#include "engine/ui/Text.h"

namespace tt {

void Loading::OnEnable() { StartSequence(Dots()); }

void Loading::SetText(const char* t) {
    // A panel without a label still loads its scene.
    if (Text* label = loadText.get()) label->text = t;
}

void Loading::LoadTarget() { World::current().LoadScene(SceneName); }

Sequence Loading::Dots() {
    co_await Wait(0.5);
    SetText(".");
    co_await Wait(0.5);
    SetText("..");
    // comp_screen chooses the moment: true loads after 1 s, false after 1.5 s.
    if (comp_screen) LoadTarget();
    co_await Wait(0.5);
    SetText("...");
    if (!comp_screen) LoadTarget();
}

void Loading::Reflect(Reflector<Loading>& r) {
    r.field("loadText", &Loading::loadText)
        .field("comp_screen", &Loading::comp_screen)
        .field("SceneName", &Loading::SceneName)
        .staticField("cameFrom", &Loading::cameFrom);
}

TT_COMPONENT(Loading);

}  // namespace tt
