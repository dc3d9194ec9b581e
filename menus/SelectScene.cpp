/*
 * Sets up the category screen on arrival: which of two canvases shows, which strip content the
 * scroller uses and where that strip stands. OnEnable resets the overlays and the home button,
 * while Start tells a first visit, which scrolls the strip in, from a return, which puts it back
 * at rect_value. FreeGame_bool, rect_value and is_Pos are static, so they outlast the scene object
 * and carry the state between visits.
 */
#include "menus/SelectScene.h"

#include "app/Catalogue.h"
#include "engine/platform/SettingsStore.h"
#include "engine/reflect/Reflect.h"
#include "engine/tween/Tween.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "menus/FreeGameBtn.h"
#include "shell/LoadingHandler.h"

namespace tt {

void SelectScene::OnEnable() {
    FreeGameBtn::on = false;
    if (GameObject* b = blackImage.get()) b->SetActive(false);
    if (GameObject* b = blackimage.get()) b->SetActive(false);
    if (RectTransform* h = HomeButton.get()) h->setAnchoredPosition({h->anchoredPosition().x, -15});
    LoadingHandler::_LoadsceneName = Scenes::SelectionScreenWithCards;
}

void SelectScene::showCanvases(bool freeGames) {
    if (GameObject* s = subSelecCanvas.get()) s->SetActive(freeGames);
    if (GameObject* s = SelecCanvas.get()) s->SetActive(!freeGames);
}

// A null content leaves the scroller with the content it already had.
void SelectScene::useContent(RectTransform* c) {
    if (!c) return;
    c->gameObject()->SetActive(true);
    if (tt::ScrollRect* s = ScrollRect.get()) s->content = c;
}

void SelectScene::Start() {
    // The child comes back into the free-games panel while free-games mode lasts.
    showCanvases(FreeGame_bool);
    if (!is_Pos) {
        RectTransform* c = ContainAb ? ContainAb.get() : Deafult.get();
        float to = ContainAb ? kScrollInContainAb : kScrollInDefault;
        useContent(c);
        if (c) {
            // Input stays blocked until the strip has scrolled in.
            Ref<GameObject> input = eventsystem;
            // The callback holds the Ref and resolves it again when the two-second tween ends,
            // since the object may be gone by then.
            Tweens::AnchorPosX(c->gameObject(), to, 2).SetEase(Ease::Linear).OnComplete([input] {
                if (GameObject* e = input.get()) e->SetActive(true);
            });
        } else if (GameObject* e = eventsystem.get()) {
            // With no strip there is no tween whose end could unblock input, so it opens at once.
            e->SetActive(true);
        }
    } else {
        if (GameObject* e = eventsystem.get()) e->SetActive(true);
        // On a return the saved SwapModes picks the strip: 1 takes ContainAb, any other value
        // Deafult.
        RectTransform* c = SettingsStore::GetInt(Keys::SwapModes) == 1 ? ContainAb.get() : Deafult.get();
        useContent(c);
        // Only x is restored; y stays as the content has it.
        if (c) c->setAnchoredPosition({rect_value.x, c->anchoredPosition().y});
    }
    is_Pos = true;
}

void SelectScene::Reflect(Reflector<SelectScene>& r) {
    r.base<CategoryScreenBase>()
        .field("SelecCanvas", &SelectScene::SelecCanvas)
        .field("subSelecCanvas", &SelectScene::subSelecCanvas)
        .field("eventsystem", &SelectScene::eventsystem)
        .field("Deafult", &SelectScene::Deafult)
        .field("ScrollRect", &SelectScene::ScrollRect)
        .field("blackImage", &SelectScene::blackImage)
        .field("HomeButton", &SelectScene::HomeButton)
        .staticField("FreeGame_bool", &SelectScene::FreeGame_bool)
        .staticField("rect_value", &SelectScene::rect_value)
        .staticField("is_Pos", &SelectScene::is_Pos);
}

TT_COMPONENT(SelectScene);

}  // namespace tt
