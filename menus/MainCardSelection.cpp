/*
 * Carries a card from its first idle loop to the scene change. Start finds the skeletal player
 * that every later animation goes through. Pressed turns off the event system held by the mascot,
 * starts a held scene load in loading_ and schedules LoadCard. LoadCard either releases that load
 * or, when the scene is not in the content, turns input back on and returns the card to its idle.
 * The object's name counts too: a card named "PlayAlong" also resets the stored selection values.
 */
#include "menus/MainCardSelection.h"

#include "app/Catalogue.h"
#include "characters/CharacterVoice.h"
#include "engine/anim/SkeletonAnimation.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/platform/SettingsStore.h"
#include "engine/reflect/Reflect.h"
#include "menus/MenuEvents.h"
#include "menus/SubSelection_Controller.h"

namespace tt {

// The reference is kept as a plain Component and cast on each call; the result is null before
// Start has found a player, so callers test it.
SkeletonPlayer* MainCardSelection::skeleton() const {
    Component* c = skeletonAnimation.get();
    return c ? ComponentCast<SkeletonPlayer>(c) : nullptr;
}

void MainCardSelection::Start() {
    for (auto& c : gameObject()->components())
        if (ComponentCast<SkeletonPlayer>(c.get()) && !c->destroyed()) {
            skeletonAnimation = c.get();
            break;
        }
    if (SkeletonPlayer* s = skeleton(); s && !idle.empty()) s->state().SetAnimation(0, idle, true);
}

void MainCardSelection::Pressed() {
    if (CharacterVoice* m = unicorn.get()) {
        // No second press: the whole screen's input goes until the scene changes.
        if (GameObject* es = m->EventSystem.get()) es->SetActive(false);
        m->PlayCelebration();
    }
    menus::LogBareEvent("MS_" + menus::WithoutSpaces(name()));
    if (SkeletonPlayer* s = skeleton(); s && !animation.empty()) s->state().SetAnimation(0, animation, false);
    if (name() == "PlayAlong") SettingsStore::SetInt(Keys::SelectedMode, 0);
    // The scene is made ready while the card animates, and shown the moment the animation ends.
    if (menus::SceneExists(SceneLoad)) {
        loading_ = World::current().LoadSceneAsync(SceneLoad);
        // Holds the loaded scene back until LoadCard sets this to true; otherwise it could appear
        // before kLoadDelay has passed.
        loading_->allowSceneActivation = false;
    }
    Invoke([this] { LoadCard(); }, kLoadDelay);
}

void MainCardSelection::LoadCard() {
    // The flag is read only for cards with another name; "PlayAlong" has already had SelectedMode
    // set to 0 in Pressed.
    if (name() == "PlayAlong") SubSelection_Controller::playAlong_value = 0;
    else if (LullabiesSelected) SettingsStore::SetInt(Keys::SelectedMode, 0);
    if (!menus::SceneExists(SceneLoad)) {
        // An activity of a later build: logged, and the screen is given back to the child.
        Log::warn("MainCardSelection ", path(), ": scene \"", SceneLoad, "\" does not exist; staying");
        if (CharacterVoice* m = unicorn.get())
            if (GameObject* es = m->EventSystem.get()) es->SetActive(true);
        if (SkeletonPlayer* s = skeleton(); s && !idle.empty()) s->state().SetAnimation(0, idle, true);
        return;
    }
    if (loading_) loading_->allowSceneActivation = true;
    loading_.reset();
}

void MainCardSelection::Reflect(Reflector<MainCardSelection>& r) {
    r.field("idle", &MainCardSelection::idle)
        .field("animation", &MainCardSelection::animation)
        .field("SceneLoad", &MainCardSelection::SceneLoad)
        .field("unicorn", &MainCardSelection::unicorn)
        .field("LullabiesSelected", &MainCardSelection::LullabiesSelected)
        .op("Pressed", &MainCardSelection::Pressed);
}

TT_COMPONENT(MainCardSelection);

}  // namespace tt
