/*
 * Shows the next button of the free-games chain and hands its target to LoadingHandler.
 * Keys::FreeGamesBtns picks between two chains: the value 1 leads to OtherString, any other value
 * to New_String. The static flag "on" is shared by all instances: Appear sets it, a tap clears it,
 * and while it is set a button of the second chain skips both the delay and the growing.
 */
#include "menus/FreeGameBtn.h"

#include "app/Catalogue.h"
#include "engine/core/World.h"
#include "engine/platform/SettingsStore.h"
#include "engine/reflect/Reflect.h"
#include "engine/tween/Tween.h"
#include "menus/MenuEvents.h"
#include "menus/SelectScene.h"
#include "shell/LoadingHandler.h"

namespace tt {

namespace {
constexpr float kShownScale = 0.3f;
bool OtherChain() { return SettingsStore::GetInt(Keys::FreeGamesBtns) == 1; }
}  // namespace

void FreeGameBtn::Start() {
    if (OtherChain() && on) {
        // Outside free-games mode the button is not shown, and no timer is started either.
        if (SelectScene::FreeGame_bool) Show(false);
        return;
    }
    if (!OtherChain() && Is_Done && SelectScene::FreeGame_bool)
        for (auto& o : Off_Object)
            if (GameObject* g = o.get()) g->SetActive(false);
    StartSequence(Appear());
}

Sequence FreeGameBtn::Appear() {
    co_await Wait(3);
    // Checked after the wait, so leaving free-games mode within the three seconds keeps the button
    // from appearing.
    if (!SelectScene::FreeGame_bool) co_return;
    on = true;
    Show(true);
}

void FreeGameBtn::Show(bool grow) {
    GameObject* go = gameObject();
    go->SetActive(true);
    if (grow) Tweens::Scale(go, kShownScale, 0.5f);
    else go->localScale = {kShownScale, kShownScale, kShownScale};
}

void FreeGameBtn::OnCheckLoadStirn() {
    on = false;
    if (GameObject* loading = Loading.get()) loading->SetActive(true);
    // The loading screen picks its home default when shown; the chain's target goes in after.
    if (!OtherChain()) {
        LoadingHandler::_LoadsceneName = New_String;
        return;
    }
    menus::LogEvent("ActivitySwitched", "CategoryName", "FreeGames", "ActivityName",
                    menus::WithoutSpaces(World::current().activeScene().name));
    LoadingHandler::_LoadsceneName = OtherString;
}

void FreeGameBtn::Reflect(Reflector<FreeGameBtn>& r) {
    r.field("New_String", &FreeGameBtn::New_String)
        .field("OtherString", &FreeGameBtn::OtherString)
        .field("Loading", &FreeGameBtn::Loading)
        .field("Off_Object", &FreeGameBtn::Off_Object)
        .field("Is_Done", &FreeGameBtn::Is_Done)
        .staticField("on", &FreeGameBtn::on)
        .op("OnCheckLoadStirn", &FreeGameBtn::OnCheckLoadStirn);
}

TT_COMPONENT(FreeGameBtn);

}  // namespace tt
