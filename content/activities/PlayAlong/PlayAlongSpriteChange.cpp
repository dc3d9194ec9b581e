/*
 * Chooses between two sprites by one flag shared by the whole process. Changing the flag redraws
 * nothing: CheckScene reads it when called, so ApplyToPanel has to run after a change for a panel
 * to follow.
 */
#include "content/activities/PlayAlong/PlayAlongSpriteChange.h"

#include "engine/core/Log.h"
#include "engine/reflect/Reflect.h"
#include "engine/ui/Image.h"

namespace tt {

void PlayAlongSpriteChange::CheckScene() {
    UIImage* img = GetComponent<UIImage>();
    if (!img) {
        Log::warn("PlayAlongSpriteChange ", path(), ": no UIImage on the object");
        return;
    }
    img->sprite = isBlue ? sp2 : sp1;
}

void PlayAlongSpriteChange::ApplyToPanel(GameObject* panel) {
    if (!panel) return;
    auto apply = [](GameObject* go) {
        if (!go) return;
        if (auto* c = go->GetComponent<PlayAlongSpriteChange>()) c->CheckScene();
        else Log::warn("PlayAlongSpriteChange: ", go->path(), " has no PlayAlongSpriteChange");
    };
    // Two levels are visited, and an object lacking the component at either level gives a warning,
    // while a null one is passed over silently.
    for (auto& child : panel->children()) {
        apply(child.get());
        apply(child->GetChild(0));
    }
}

void PlayAlongSpriteChange::Reflect(Reflector<PlayAlongSpriteChange>& r) {
    r.field("sp1", &PlayAlongSpriteChange::sp1)
        .field("sp2", &PlayAlongSpriteChange::sp2)
        .staticField("isBlue", &PlayAlongSpriteChange::isBlue)
        .op("CheckScene", &PlayAlongSpriteChange::CheckScene);
}

TT_COMPONENT(PlayAlongSpriteChange);

}  // namespace tt
