/*
 * Records which item a sub-selection button stands for, so that later code can read the choice.
 * Mini-game and lullaby indexes go into statics of other classes, ids and modes into
 * SettingsStore. None of these handlers loads a scene. On enable the component also places the
 * home button and hides the backdrop strip.
 */
#include "menus/SubSelection_Controller.h"

#include "app/Catalogue.h"
#include "engine/platform/SettingsStore.h"
#include "engine/reflect/Reflect.h"
#include "engine/ui/RectTransform.h"
#include "menus/activeGameMini.h"
#include "music/LullabiesSelection.h"

namespace tt {

void SubSelection_Controller::OnEnable() {
    GameObject* black = blackImage.get();
    // Without a backdrop the method ends here, so the home button keeps its place as well.
    if (!black) return;
    if (RectTransform* h = Home.get()) h->setAnchoredPosition({h->anchoredPosition().x, -15});
    black->SetActive(false);
}

void SubSelection_Controller::GotoSubScene(int value) { activeGameMini::activeObj = value; }

void SubSelection_Controller::GetIndex(int id) { SettingsStore::SetInt(Keys::id, id); }

void SubSelection_Controller::OnCheckPlayAlong(int index) {
    // OnCheckLulliabase writes the same key, so SelectedMode holds whichever was chosen last; the
    // statics keep the two apart.
    SettingsStore::SetInt(Keys::SelectedMode, index);
    playAlong_value = index;
}

void SubSelection_Controller::OnCheckLulliabase(int index) {
    SettingsStore::SetInt(Keys::SelectedMode, index);
    LullabiesSelection::LullabiisNum = index;
}

void SubSelection_Controller::Reflect(Reflector<SubSelection_Controller>& r) {
    r.field("blackImage", &SubSelection_Controller::blackImage)
        .field("Home", &SubSelection_Controller::Home)
        .staticField("playAlong_value", &SubSelection_Controller::playAlong_value)
        .op("GotoSubScene", &SubSelection_Controller::GotoSubScene)
        .op("GetIndex", &SubSelection_Controller::GetIndex)
        .op("OnCheckPlayAlong", &SubSelection_Controller::OnCheckPlayAlong)
        .op("OnCheckLulliabase", &SubSelection_Controller::OnCheckLulliabase);
}

TT_COMPONENT(SubSelection_Controller);

}  // namespace tt
