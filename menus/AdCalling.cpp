#include "menus/AdCalling.h"

#include <exception>

#include "engine/core/Log.h"
#include "engine/reflect/Reflect.h"
#include "menus/SelectScene.h"
#include "shell/LoadingHandler.h"
#include "shell/splash.h"

namespace tt {

void AdCalling::NextLevelBtn() {
    try {
        if (splash::ScenerioName == "true" && SelectScene::FreeGame_bool) return;  // the free-games chain leads on
        // Piano and sound boards (3) and instruments (1) chain to a next scene; other families don't.
        if (splash::SubSelection_num != 3 && splash::SubSelection_num != 1) return;
        if (GameObject* loading = loadingscene.get()) loading->SetActive(true);
        LoadingHandler::_LoadsceneName = Load_string;
    } catch (const std::exception& e) {
        Log::warn("next button: ", e.what());
    }
}

void AdCalling::Reflect(Reflector<AdCalling>& r) {
    r.field("loadingscene", &AdCalling::loadingscene)
        .field("Load_string", &AdCalling::Load_string)
        .op("NextLevelBtn", &AdCalling::NextLevelBtn);
}

TT_COMPONENT(AdCalling);

}  // namespace tt
