/*
 * A tap creates the canvas and destroys the object, while the static checkGo remembers the tap; a
 * later Start then creates the canvas at once and hides the object. Start also resets the stored
 * CallBack value to -1, whether or not the canvas was opened.
 */
#include "shell/mainmenuclick.h"

#include "app/Catalogue.h"
#include "engine/core/World.h"
#include "engine/platform/SettingsStore.h"
#include "engine/reflect/Reflect.h"
#include "engine/scene/Content.h"

namespace tt {

TT_REQUIRES_RESOURCE("Canvas");

void mainmenuclick::Start() {
    SettingsStore::SetInt(Keys::CallBack, -1);
    if (checkGo) {
        Content::current().Instantiate("Canvas");
        gameObject()->SetActive(false);
    }
}

void mainmenuclick::OnMouseUp() {
    Content::current().Instantiate("Canvas");
    checkGo = true;
    World::current().Destroy(gameObject());
}

void mainmenuclick::Reflect(Reflector<mainmenuclick>& r) { r.staticField("checkGo", &mainmenuclick::checkGo); }

TT_COMPONENT(mainmenuclick);

}  // namespace tt
