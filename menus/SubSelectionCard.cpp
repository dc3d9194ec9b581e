/*
 * Prepares the sub-selection screen once, when it starts: hides the ad panel, sets the heights of
 * three elements while keeping their x, and then runs the rate-us check. Each element is optional
 * and is skipped when unset.
 */
#include "menus/SubSelectionCard.h"

#include "engine/reflect/Reflect.h"
#include "engine/ui/RectTransform.h"
#include "menus/RateUsHandler.h"

namespace tt {

namespace {
void PlaceY(RectTransform* rt, float y) {
    if (rt) rt->setAnchoredPosition({rt->anchoredPosition().x, y});
}
}  // namespace

void SubSelectionCard::Start() {
    if (GameObject* ad = AdPanel.get()) ad->SetActive(false);
    PlaceY(Home.get(), -20);
    PlaceY(GameText.get(), -80);
    PlaceY(ScrollRect.get(), 350);
    WaitForRateUs();
}

// The prompt alone: this screen has no mascot to greet the child afterwards.
void SubSelectionCard::WaitForRateUs() { RateUsHandler::WaitForRateUs(); }

void SubSelectionCard::Reflect(Reflector<SubSelectionCard>& r) {
    r.field("AdPanel", &SubSelectionCard::AdPanel)
        .field("Home", &SubSelectionCard::Home)
        .field("GameText", &SubSelectionCard::GameText)
        .field("ScrollRect", &SubSelectionCard::ScrollRect)
        .op("WaitForRateUs", &SubSelectionCard::WaitForRateUs);
}

TT_COMPONENT(SubSelectionCard);

}  // namespace tt
