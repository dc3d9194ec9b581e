/*
 * Carries out what the category screens' buttons ask for: sound a click, record the choice, log an
 * event, load a scene, open a link or toggle the free-games panel. Choices reach other screens
 * through shared state: the settings store, SelectScene::FreeGame_bool, splash::SubSelection_num
 * and activeGameMini::activeObj. The strip position and the layout's own free-games flag sit
 * behind virtual accessors that return references, so the code here writes straight into the
 * derived screen's fields. Opening and closing the panel are each split in two by an Invoke delay,
 * with the derived hook run in the second half.
 */
#include "menus/CategoryScreenBase.h"

#include "app/Catalogue.h"
#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/platform/SettingsStore.h"
#include "engine/reflect/Reflect.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "kit/ShareScreenshot.h"
#include "menus/MenuEvents.h"
#include "menus/SelectScene.h"
#include "menus/activeGameMini.h"
#include "shell/soundref.h"
#include "shell/splash.h"

namespace tt {

// The argument is a category index, not a source index: 0 sounds source 3 and 5 sounds source 0.
// It is stored before the range check, so an index outside the table is still saved but stays
// silent.
void CategoryScreenBase::SoundPlay(int i) {
    SettingsStore::SetInt(Keys::CallBack, i);
    // Which source sounds for which category: the order the clicks were recorded in.
    static constexpr int kSourceOf[] = {3, 2, 4, 1, 5, 0};
    int stored = SettingsStore::GetInt(Keys::CallBack);
    if (stored < 0 || stored >= static_cast<int>(std::size(kSourceOf))) return;
    size_t source = static_cast<size_t>(kSourceOf[stored]);
    if (source >= Clicksound_Array.size()) {
        Log::warn("category screen ", path(), ": no click sound ", source);
        return;
    }
    if (AudioSource* s = Clicksound_Array[source].get()) s->Play();
}

// The event's category is the name of the pressed button's parent object, so renaming that object
// changes the reported data. With no pressed button the event still goes out, with an empty name,
// and the index is still saved.
void CategoryScreenBase::OnCheckValueset(int i) {
    std::string category;
    EventSystem* es = EventSystem::current();
    GameObject* pressed = es ? es->currentSelectedGameObject() : nullptr;
    if (pressed && pressed->parent()) category = pressed->parent()->name;
    else Log::warn("category screen ", path(), ": no pressed button for the category event");
    menus::LogEvent("Category_selected", "Reason", "MainSelction", "CategoryName", category);
    SettingsStore::SetInt(Keys::FirstTiemIndex, 0);
    SettingsStore::SetInt(Keys::save_Index, i);
}

// Callers run this before LoadScene, while the strip is still in place to be read. Without a strip
// the previously saved position stays.
void CategoryScreenBase::saveStrip() {
    if (RectTransform* c = ContainAb.get()) stripPosition() = c->gameObject()->localPosition;
}

void CategoryScreenBase::MainSel(int) {
    saveStrip();
    World::current().LoadScene(Scenes::New_SubSelection);
}

void CategoryScreenBase::OinCheckLoadMusicVine() { MainSel(0); }

void CategoryScreenBase::OnCheckOctaPus() {
    saveStrip();
    menus::LogEvent("Category_selected", "Reason", "MainSelction", "CategoryName", "Musicquarium");
    World::current().LoadScene(Scenes::New_SubSelection);
}

// The blocker goes up before the load and comes down only when LoadScene returns false; after a
// successful call it stays up.
void CategoryScreenBase::GotoScene(std::string sceneName) {
    if (GameObject* n = NotClick.get()) n->SetActive(true);
    // A scene of a later build is logged by the loader; the screen must not stay blocked.
    if (!World::current().LoadScene(sceneName))
        if (GameObject* n = NotClick.get()) n->SetActive(false);
}

void CategoryScreenBase::GotoSubScene(int value) { activeGameMini::activeObj = value; }

void CategoryScreenBase::MatchPlayClick() { World::current().LoadScene(Scenes::MatchingGame); }

void CategoryScreenBase::MainSelFreegame() {
    menus::LogEvent("Category_selected", "Reason", "MainSelction", "CategoryName", "FreeGames");
    freeGames() = true;
    // Either layout's panel is the application's free-games panel: its activities run in
    // free-games mode (the flag the activities read is SelectScene's).
    SelectScene::FreeGame_bool = true;
    if (GameObject* d = disable_Panel.get()) d->SetActive(true);
    saveStrip();
    Invoke([this] { CallDelayFreegame(); }, 0.5);
}

void CategoryScreenBase::CallDelayFreegame() {
    // Nothing in this class changes index from 0, so SubSelection_num becomes 0, a value for which
    // AdCalling's next button does nothing.
    splash::SubSelection_num = index;
    freeGames() = true;
    if (GameObject* d = disable_Panel.get()) d->SetActive(false);
    // The hook comes last so that the derived screen finds the flag set and the blocker gone.
    freeGamesShown();
}

void CategoryScreenBase::CallDelay() {
    splash::SubSelection_num = index;
    if (GameObject* d = disable_Panel.get()) d->SetActive(false);
}

void CategoryScreenBase::HomeBtn_Subselec() {
    // Both flags drop at once, while the hook waits 0.8 s for the closing animation. The hook runs
    // even when no animator is set.
    freeGames() = false;
    SelectScene::FreeGame_bool = false;
    if (Animator* a = animators.get()) a->SetTrigger("Reverse");
    Invoke([this] { freeGamesHidden(); }, 0.8);
}

void CategoryScreenBase::ClickOnAbout(GameObject* p) {
    if (aboutTaps())
        if (soundref* s = soundref::instance.get()) s->playTap();
    if (p) p->SetActive(true);
    else Log::warn("category screen ", path(), ": ClickOnAbout without a gate object");
    SettingsStore::SetString(Keys::ParentalReason, "SettingPanel");
    menus::LogEvent("ParentsPopupShown", "reason", "SettingPanel");
}

// The links below leave the application: the scene data binds them only inside the about
// panel, which a grown-up reaches through the parental gate.
void CategoryScreenBase::Privacypolicy_Click() { menus::OpenLink("privacyPolicy"); }

void CategoryScreenBase::TermOfService_Click() { menus::OpenLink("privacyPolicy"); }

void CategoryScreenBase::rateClick() { menus::OpenLink("storePage"); }

void CategoryScreenBase::CrossPro() {
    // Index 7 needs at least eight entries; with fewer, the link opens without a click.
    if (Clicksound_Array.size() > 7)
        if (AudioSource* s = Clicksound_Array[7].get()) s->Play();
    menus::OpenLink("publisherPage");
}

void CategoryScreenBase::LearningPro() { menus::OpenLink("otherApp"); }

void CategoryScreenBase::ShareClick() {
    // A component on this object wins over one found elsewhere in the scene.
    ShareScreenshot* share = GetComponent<ShareScreenshot>();
    if (!share) share = World::current().FindObjectOfType<ShareScreenshot>();
    if (share) share->Share();
    else Log::warn("category screen ", path(), ": no screenshot component in the scene");
}

void CategoryScreenBase::Reflect(Reflector<CategoryScreenBase>& r) {
    // The strings are the names scene data binds to, so renaming one here breaks the buttons that
    // use it.
    r.field("ContainAb", &CategoryScreenBase::ContainAb)
        .field("Clicksound_Array", &CategoryScreenBase::Clicksound_Array)
        .field("disable_Panel", &CategoryScreenBase::disable_Panel)
        .field("NotClick", &CategoryScreenBase::NotClick)
        .field("blackimage", &CategoryScreenBase::blackimage)
        .field("animators", &CategoryScreenBase::animators)
        .op("SoundPlay", &CategoryScreenBase::SoundPlay)
        .op("OnCheckValueset", &CategoryScreenBase::OnCheckValueset)
        .op("MainSel", &CategoryScreenBase::MainSel)
        .op("OinCheckLoadMusicVine", &CategoryScreenBase::OinCheckLoadMusicVine)
        .op("OnCheckOctaPus", &CategoryScreenBase::OnCheckOctaPus)
        .op("GotoScene", &CategoryScreenBase::GotoScene)
        .op("GotoSubScene", &CategoryScreenBase::GotoSubScene)
        .op("MatchPlayClick", &CategoryScreenBase::MatchPlayClick)
        .op("MainSelFreegame", &CategoryScreenBase::MainSelFreegame)
        .op("CallDelay", &CategoryScreenBase::CallDelay)
        .op("HomeBtn_Subselec", &CategoryScreenBase::HomeBtn_Subselec)
        .op("ClickOnAbout", &CategoryScreenBase::ClickOnAbout)
        .op("Privacypolicy_Click", &CategoryScreenBase::Privacypolicy_Click)
        .op("TermOfService_Click", &CategoryScreenBase::TermOfService_Click)
        .op("rateClick", &CategoryScreenBase::rateClick)
        .op("CrossPro", &CategoryScreenBase::CrossPro)
        .op("LearningPro", &CategoryScreenBase::LearningPro)
        .op("ShareClick", &CategoryScreenBase::ShareClick);
}

}  // namespace tt
