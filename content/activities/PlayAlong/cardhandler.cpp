/*
 * Ties the carousel's target panel to the band on stage and to the enlarged button. ChangePanel
 * marks the target and hands it to Playalong_Controller, which reaches back through the static
 * instance to align the carousel and mark again. The panel number is at once the track number and
 * the position in btns, so their orders must agree.
 */
#include "content/activities/PlayAlong/cardhandler.h"

#include "app/Catalogue.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/reflect/Reflect.h"
#include "engine/tween/Tween.h"
#include "engine/ui/RectTransform.h"
#include "kit/SnapCarousel.h"
#include "menus/SubSelection_Controller.h"
#include "content/activities/PlayAlong/Playalong_Controller.h"

namespace tt {

void cardhandler::OnEnable() {
    instance = this;
    // Cleared so that a second enable does not list the grids twice. Cards without a child are
    // skipped, so positions here can differ from those in Cards.
    contents.clear();
    for (auto& c : Cards)
        if (RectTransform* card = c.get())
            if (GameObject* grid = card->gameObject()->GetChild(0)) contents.push_back(grid);
    int current = SubSelection_Controller::playAlong_value;
    // Carousel and button start from the same value LoadReaouces uses for the first band.
    if (SnapCarousel* s = snap.get()) s->TargetPanel = current;
    if (current >= 0 && current < static_cast<int>(btns.size()))
        if (RectTransform* b = btns[static_cast<size_t>(current)].get()) b->gameObject()->localScale = {1.2f, 1.2f, 1};
}

void cardhandler::MarkTarget() {
    for (auto& b : btns)
        if (RectTransform* rt = b.get()) {
            // A tween still running would write its own scale over the reset below.
            Tweens::Kill(rt->gameObject());
            rt->gameObject()->localScale = {1, 1, 1};
        }
    SnapCarousel* s = snap.get();
    // Without a carousel the target is -1, which fails the range check, so no button is enlarged.
    int target = s ? s->TargetPanel : -1;
    if (target >= 0 && target < static_cast<int>(btns.size()))
        if (RectTransform* b = btns[static_cast<size_t>(target)].get()) b->gameObject()->localScale = {1.2f, 1.2f, 1};
}

void cardhandler::ChangePanel() {
    SnapCarousel* s = snap.get();
    if (!s) {
        Log::error("cardhandler ", path(), ": no snap carousel");
        return;
    }
    MarkTarget();
    if (auto* controller = GetComponent<Playalong_Controller>()) controller->OnSelectDancer(s->TargetPanel);
    else Log::error("cardhandler ", path(), ": no Playalong_Controller beside it");
    change = -1;
}

void cardhandler::OnChange() { MarkTarget(); }

void cardhandler::ChangeTheInt(int i) { change = i; }

void cardhandler::Home() { World::current().LoadScene(Scenes::MainSelection); }

void cardhandler::Reflect(Reflector<cardhandler>& r) {
    r.field("btns", &cardhandler::btns)
        .field("Cards", &cardhandler::Cards)
        .field("snap", &cardhandler::snap)
        .field("contents", &cardhandler::contents)
        .field("change", &cardhandler::change)
        .staticField("instance", &cardhandler::instance)
        .op("ChangePanel", &cardhandler::ChangePanel)
        .op("OnChange", &cardhandler::OnChange)
        .op("ChangeTheInt", &cardhandler::ChangeTheInt)
        .op("Home", &cardhandler::Home);
}

TT_COMPONENT(cardhandler);

}  // namespace tt
