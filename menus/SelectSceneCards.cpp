#include "menus/SelectSceneCards.h"

#include "app/Catalogue.h"
#include "characters/CharacterVoice.h"
#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/platform/SettingsStore.h"
#include "engine/reflect/Reflect.h"
#include "engine/scene/Content.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "kit/ShareScreenshot.h"
#include "menus/FreeGameBtn.h"
#include "menus/MenuEvents.h"
#include "menus/RateUsHandler.h"
#include "menus/SelectScene.h"
#include "menus/activeGameMini.h"
#include "shell/LoadingHandler.h"
#include "shell/soundref.h"
#include "shell/splash.h"

namespace tt {

namespace {
}  // namespace

void SelectSceneCards::OnEnable() {
    WaitForRateUs();
    FreeGameBtn::on = false;
    // The panel always comes back closed here, so free-games mode ends with the visit.
    FreeGame_bool = false;
    SelectScene::FreeGame_bool = false;
    LoadingHandler::_LoadsceneName = Scenes::SelectionScreenWithCards;
    if (GameObject* b = blackimage.get()) b->SetActive(false);
    if (RectTransform* p = panel.get()) p->gameObject()->localPosition.y = -70;
    if (RectTransform* a = adult.get()) a->setAnchoredPosition({a->anchoredPosition().x, -20});
}

void SelectSceneCards::Start() { is_Pos = true; }

void SelectSceneCards::WaitForRateUs() {
    Ref<CharacterVoice> mascot = chV;
    std::function<void()> greeting;
    if (mascot)
        greeting = [mascot] {
            if (CharacterVoice* m = mascot.get()) m->PlayAnimation();
        };
    RateUsHandler::WaitForRateUs(greeting);
}

void SelectSceneCards::SoundPlay(int i) {
    SettingsStore::SetInt(Keys::CallBack, i);
    // Which source sounds for which category: the order the clicks were recorded in.
    static constexpr int kSourceOf[] = {3, 2, 4, 1, 5, 0};
    int stored = SettingsStore::GetInt(Keys::CallBack);
    if (stored < 0 || stored >= static_cast<int>(std::size(kSourceOf))) return;
    size_t source = static_cast<size_t>(kSourceOf[stored]);
    if (source >= Clicksound_Array.size()) {
        Log::warn("SelectSceneCards ", path(), ": no click sound ", source);
        return;
    }
    if (AudioSource* s = Clicksound_Array[source].get()) s->Play();
}

void SelectSceneCards::OnCheckValueset(int i) {
    std::string category;
    EventSystem* es = EventSystem::current();
    GameObject* pressed = es ? es->currentSelectedGameObject() : nullptr;
    if (pressed && pressed->parent()) category = pressed->parent()->name;
    else Log::warn("SelectSceneCards: no pressed button for the category event");
    menus::LogEvent("Category_selected", "Reason", "MainSelction", "CategoryName", category);
    SettingsStore::SetInt(Keys::FirstTiemIndex, 0);
    SettingsStore::SetInt(Keys::save_Index, i);
}

void SelectSceneCards::saveStrip() {
    if (RectTransform* c = ContainAb.get()) rect_value = c->gameObject()->localPosition;
}

void SelectSceneCards::MainSel(int) {
    saveStrip();
    World::current().LoadScene(Scenes::New_SubSelection);
}

void SelectSceneCards::OinCheckLoadMusicVine() { MainSel(0); }

void SelectSceneCards::OnCheckOctaPus() {
    saveStrip();
    menus::LogEvent("Category_selected", "Reason", "MainSelction", "CategoryName", "Musicquarium");
    World::current().LoadScene(Scenes::New_SubSelection);
}

void SelectSceneCards::GotoScene(std::string sceneName) {
    if (GameObject* n = NotClick.get()) n->SetActive(true);
    // A scene of a later build is logged by the loader; the screen must not stay blocked.
    if (!World::current().LoadScene(sceneName))
        if (GameObject* n = NotClick.get()) n->SetActive(false);
}

void SelectSceneCards::GotoSubScene(int value) { activeGameMini::activeObj = value; }

void SelectSceneCards::MatchPlayClick() { World::current().LoadScene(Scenes::MatchingGame); }

void SelectSceneCards::MainSelFreegame() {
    menus::LogEvent("Category_selected", "Reason", "MainSelction", "CategoryName", "FreeGames");
    FreeGame_bool = true;
    // The card layout's panel is the application's free-games panel: its activities run in
    // free-games mode, as they do from the two-canvas layout.
    SelectScene::FreeGame_bool = true;
    if (GameObject* d = disable_Panel.get()) d->SetActive(true);
    saveStrip();
    Invoke([this] { CallDelayFreegame(); }, 0.5);
}

void SelectSceneCards::CallDelayFreegame() {
    splash::SubSelection_num = index;
    FreeGame_bool = true;
    if (GameObject* d = disable_Panel.get()) d->SetActive(false);
}

void SelectSceneCards::CallDelay() {
    splash::SubSelection_num = index;
    if (GameObject* d = disable_Panel.get()) d->SetActive(false);
}

void SelectSceneCards::HomeBtn_Subselec() {
    FreeGame_bool = false;
    SelectScene::FreeGame_bool = false;
    if (Animator* a = animators.get()) a->SetTrigger("Reverse");
    Invoke([this] { WaitPanel(); }, 0.8);
}

void SelectSceneCards::WaitPanel() {}  // the card layout's panel closes by its animation alone

void SelectSceneCards::ClickOnAbout(GameObject* p) {
    if (soundref* s = soundref::instance.get()) s->playTap();
    if (p) p->SetActive(true);
    else Log::warn("SelectSceneCards ", path(), ": ClickOnAbout without a gate object");
    SettingsStore::SetString(Keys::ParentalReason, "SettingPanel");
    menus::LogEvent("ParentsPopupShown", "reason", "SettingPanel");
}

// The links below leave the application: the scene data binds them only inside the about
// panel, which a grown-up reaches through the parental gate.
void SelectSceneCards::Privacypolicy_Click() { menus::OpenLink("privacyPolicy"); }

void SelectSceneCards::TermOfService_Click() { menus::OpenLink("privacyPolicy"); }

void SelectSceneCards::rateClick() { menus::OpenLink("storePage"); }

void SelectSceneCards::CrossPro() {
    if (Clicksound_Array.size() > 7)
        if (AudioSource* s = Clicksound_Array[7].get()) s->Play();
    menus::OpenLink("publisherPage");
}

void SelectSceneCards::LearningPro() { menus::OpenLink("otherApp"); }

void SelectSceneCards::ShareClick() {
    ShareScreenshot* share = GetComponent<ShareScreenshot>();
    if (!share) share = World::current().FindObjectOfType<ShareScreenshot>();
    if (share) share->Share();
    else Log::warn("SelectSceneCards ", path(), ": no screenshot component in the scene");
}

void SelectSceneCards::Reflect(Reflector<SelectSceneCards>& r) {
    r.field("ContainAb", &SelectSceneCards::ContainAb)
        .field("Clicksound_Array", &SelectSceneCards::Clicksound_Array)
        .field("disable_Panel", &SelectSceneCards::disable_Panel)
        .field("NotClick", &SelectSceneCards::NotClick)
        .field("blackimage", &SelectSceneCards::blackimage)
        .field("panel", &SelectSceneCards::panel)
        .field("adult", &SelectSceneCards::adult)
        .field("chV", &SelectSceneCards::chV)
        .field("animators", &SelectSceneCards::animators)
        .staticField("FreeGame_bool", &SelectSceneCards::FreeGame_bool)
        .staticField("rect_value", &SelectSceneCards::rect_value)
        .staticField("is_Pos", &SelectSceneCards::is_Pos)
        .op("WaitForRateUs", &SelectSceneCards::WaitForRateUs)
        .op("SoundPlay", &SelectSceneCards::SoundPlay)
        .op("OnCheckValueset", &SelectSceneCards::OnCheckValueset)
        .op("MainSel", &SelectSceneCards::MainSel)
        .op("OinCheckLoadMusicVine", &SelectSceneCards::OinCheckLoadMusicVine)
        .op("OnCheckOctaPus", &SelectSceneCards::OnCheckOctaPus)
        .op("GotoScene", &SelectSceneCards::GotoScene)
        .op("GotoSubScene", &SelectSceneCards::GotoSubScene)
        .op("MatchPlayClick", &SelectSceneCards::MatchPlayClick)
        .op("MainSelFreegame", &SelectSceneCards::MainSelFreegame)
        .op("CallDelay", &SelectSceneCards::CallDelay)
        .op("HomeBtn_Subselec", &SelectSceneCards::HomeBtn_Subselec)
        .op("ClickOnAbout", &SelectSceneCards::ClickOnAbout)
        .op("Privacypolicy_Click", &SelectSceneCards::Privacypolicy_Click)
        .op("TermOfService_Click", &SelectSceneCards::TermOfService_Click)
        .op("rateClick", &SelectSceneCards::rateClick)
        .op("CrossPro", &SelectSceneCards::CrossPro)
        .op("LearningPro", &SelectSceneCards::LearningPro)
        .op("ShareClick", &SelectSceneCards::ShareClick);
}

TT_COMPONENT(SelectSceneCards);

}  // namespace tt
