/*
 * Resets the card screen each time it is enabled and starts the rate-us check. OnEnable clears the
 * free-games flags, names this screen as the loading target and puts the panel and the grown-ups'
 * buttons in place; Start only records that the screen has run once. WaitForRateUs wraps the
 * mascot's greeting in a callback and hands it to RateUsHandler.
 */
#include "menus/SelectSceneCards.h"

#include "app/Catalogue.h"
#include "characters/CharacterVoice.h"
#include "engine/reflect/Reflect.h"
#include "engine/ui/RectTransform.h"
#include "menus/FreeGameBtn.h"
#include "menus/RateUsHandler.h"
#include "menus/SelectScene.h"
#include "shell/LoadingHandler.h"

namespace tt {

void SelectSceneCards::OnEnable() {
    WaitForRateUs();
    FreeGameBtn::on = false;
    // The panel always comes back closed here, so free-games mode ends with the visit.
    FreeGame_bool = false;
    // Activities read SelectScene's flag and not this screen's own, so both have to be cleared.
    SelectScene::FreeGame_bool = false;
    LoadingHandler::_LoadsceneName = Scenes::SelectionScreenWithCards;
    if (GameObject* b = blackimage.get()) b->SetActive(false);
    if (RectTransform* p = panel.get()) p->gameObject()->localPosition.y = -70;
    if (RectTransform* a = adult.get()) a->setAnchoredPosition({a->anchoredPosition().x, -20});
}

void SelectSceneCards::Start() { is_Pos = true; }

void SelectSceneCards::WaitForRateUs() {
    Ref<CharacterVoice> mascot = chV;
    // Stays empty when no mascot is set, so RateUsHandler may receive an empty function.
    std::function<void()> greeting;
    if (mascot)
        greeting = [mascot] {
            if (CharacterVoice* m = mascot.get()) m->PlayAnimation();
        };
    RateUsHandler::WaitForRateUs(greeting);
}

void SelectSceneCards::Reflect(Reflector<SelectSceneCards>& r) {
    r.base<CategoryScreenBase>()
        .field("panel", &SelectSceneCards::panel)
        .field("adult", &SelectSceneCards::adult)
        .field("chV", &SelectSceneCards::chV)
        .staticField("FreeGame_bool", &SelectSceneCards::FreeGame_bool)
        .staticField("rect_value", &SelectSceneCards::rect_value)
        .staticField("is_Pos", &SelectSceneCards::is_Pos)
        .op("WaitForRateUs", &SelectSceneCards::WaitForRateUs);
}

TT_COMPONENT(SelectSceneCards);

}  // namespace tt
