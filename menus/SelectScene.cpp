#include "menus/SelectScene.h"

#include "app/Catalogue.h"
#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/platform/SettingsStore.h"
#include "engine/reflect/Reflect.h"
#include "engine/scene/Content.h"
#include "engine/tween/Tween.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "kit/ShareScreenshot.h"
#include "menus/FreeGameBtn.h"
#include "menus/MenuEvents.h"
#include "menus/activeGameMini.h"
#include "shell/LoadingHandler.h"
#include "shell/splash.h"

namespace tt {

namespace {
}  // namespace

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
            Tweens::AnchorPosX(c->gameObject(), to, 2).SetEase(Ease::Linear).OnComplete([input] {
                if (GameObject* e = input.get()) e->SetActive(true);
            });
        } else if (GameObject* e = eventsystem.get()) {
            e->SetActive(true);
        }
    } else {
        if (GameObject* e = eventsystem.get()) e->SetActive(true);
        RectTransform* c = SettingsStore::GetInt(Keys::SwapModes) == 1 ? ContainAb.get() : Deafult.get();
        useContent(c);
        if (c) c->setAnchoredPosition({rect_value.x, c->anchoredPosition().y});
    }
    is_Pos = true;
}

void SelectScene::SoundPlay(int i) {
    SettingsStore::SetInt(Keys::CallBack, i);
    static constexpr int kSourceOf[] = {3, 2, 4, 1, 5, 0};
    int stored = SettingsStore::GetInt(Keys::CallBack);
    if (stored < 0 || stored >= static_cast<int>(std::size(kSourceOf))) return;
    size_t source = static_cast<size_t>(kSourceOf[stored]);
    if (source < Clicksound_Array.size())
        if (AudioSource* s = Clicksound_Array[source].get()) s->Play();
}

void SelectScene::OnCheckValueset(int i) {
    std::string category;
    EventSystem* es = EventSystem::current();
    GameObject* pressed = es ? es->currentSelectedGameObject() : nullptr;
    if (pressed && pressed->parent()) category = pressed->parent()->name;
    menus::LogEvent("Category_selected", "Reason", "MainSelction", "CategoryName", category);
    SettingsStore::SetInt(Keys::FirstTiemIndex, 0);
    SettingsStore::SetInt(Keys::save_Index, i);
}

void SelectScene::saveStrip() {
    if (RectTransform* c = ContainAb.get()) rect_value = c->gameObject()->localPosition;
}

void SelectScene::MainSel(int) {
    saveStrip();
    World::current().LoadScene(Scenes::New_SubSelection);
}

void SelectScene::OinCheckLoadMusicVine() { MainSel(0); }

void SelectScene::OnCheckOctaPus() {
    saveStrip();
    menus::LogEvent("Category_selected", "Reason", "MainSelction", "CategoryName", "Musicquarium");
    World::current().LoadScene(Scenes::New_SubSelection);
}

void SelectScene::GotoScene(std::string sceneName) {
    if (GameObject* n = NotClick.get()) n->SetActive(true);
    if (!World::current().LoadScene(sceneName))
        if (GameObject* n = NotClick.get()) n->SetActive(false);
}

void SelectScene::GotoSubScene(int value) { activeGameMini::activeObj = value; }

void SelectScene::MatchPlayClick() { World::current().LoadScene(Scenes::MatchingGame); }

void SelectScene::MainSelFreegame() {
    menus::LogEvent("Category_selected", "Reason", "MainSelction", "CategoryName", "FreeGames");
    FreeGame_bool = true;
    if (GameObject* d = disable_Panel.get()) d->SetActive(true);
    saveStrip();
    Invoke([this] { CallDelayFreegame(); }, 0.5);
}

void SelectScene::CallDelayFreegame() {
    splash::SubSelection_num = index;
    FreeGame_bool = true;
    if (GameObject* d = disable_Panel.get()) d->SetActive(false);
    showCanvases(true);
}

void SelectScene::CallDelay() {
    splash::SubSelection_num = index;
    if (GameObject* d = disable_Panel.get()) d->SetActive(false);
}

void SelectScene::HomeBtn_Subselec() {
    FreeGame_bool = false;
    if (Animator* a = animators.get()) a->SetTrigger("Reverse");
    Invoke([this] { WaitPanel(); }, 0.8);
}

void SelectScene::WaitPanel() { showCanvases(false); }

void SelectScene::ClickOnAbout(GameObject* p) {
    if (p) p->SetActive(true);
    SettingsStore::SetString(Keys::ParentalReason, "SettingPanel");
    menus::LogEvent("ParentsPopupShown", "reason", "SettingPanel");
}

// Links leave the application: bound only inside the gated about panel.
void SelectScene::Privacypolicy_Click() { menus::OpenLink("privacyPolicy"); }

void SelectScene::TermOfService_Click() { menus::OpenLink("privacyPolicy"); }

void SelectScene::rateClick() { menus::OpenLink("storePage"); }

void SelectScene::CrossPro() {
    if (Clicksound_Array.size() > 7)
        if (AudioSource* s = Clicksound_Array[7].get()) s->Play();
    menus::OpenLink("publisherPage");
}

void SelectScene::LearningPro() { menus::OpenLink("otherApp"); }

void SelectScene::ShareClick() {
    ShareScreenshot* share = GetComponent<ShareScreenshot>();
    if (!share) share = World::current().FindObjectOfType<ShareScreenshot>();
    if (share) share->Share();
    else Log::warn("SelectScene ", path(), ": no screenshot component in the scene");
}

void SelectScene::Reflect(Reflector<SelectScene>& r) {
    r.field("ContainAb", &SelectScene::ContainAb)
        .field("Clicksound_Array", &SelectScene::Clicksound_Array)
        .field("disable_Panel", &SelectScene::disable_Panel)
        .field("NotClick", &SelectScene::NotClick)
        .field("blackimage", &SelectScene::blackimage)
        .field("animators", &SelectScene::animators)
        .field("SelecCanvas", &SelectScene::SelecCanvas)
        .field("subSelecCanvas", &SelectScene::subSelecCanvas)
        .field("eventsystem", &SelectScene::eventsystem)
        .field("Deafult", &SelectScene::Deafult)
        .field("ScrollRect", &SelectScene::ScrollRect)
        .field("blackImage", &SelectScene::blackImage)
        .field("HomeButton", &SelectScene::HomeButton)
        .staticField("FreeGame_bool", &SelectScene::FreeGame_bool)
        .staticField("rect_value", &SelectScene::rect_value)
        .staticField("is_Pos", &SelectScene::is_Pos)
        .op("SoundPlay", &SelectScene::SoundPlay)
        .op("OnCheckValueset", &SelectScene::OnCheckValueset)
        .op("MainSel", &SelectScene::MainSel)
        .op("OinCheckLoadMusicVine", &SelectScene::OinCheckLoadMusicVine)
        .op("OnCheckOctaPus", &SelectScene::OnCheckOctaPus)
        .op("GotoScene", &SelectScene::GotoScene)
        .op("GotoSubScene", &SelectScene::GotoSubScene)
        .op("MatchPlayClick", &SelectScene::MatchPlayClick)
        .op("MainSelFreegame", &SelectScene::MainSelFreegame)
        .op("CallDelay", &SelectScene::CallDelay)
        .op("HomeBtn_Subselec", &SelectScene::HomeBtn_Subselec)
        .op("ClickOnAbout", &SelectScene::ClickOnAbout)
        .op("Privacypolicy_Click", &SelectScene::Privacypolicy_Click)
        .op("TermOfService_Click", &SelectScene::TermOfService_Click)
        .op("rateClick", &SelectScene::rateClick)
        .op("CrossPro", &SelectScene::CrossPro)
        .op("LearningPro", &SelectScene::LearningPro)
        .op("ShareClick", &SelectScene::ShareClick);
}

TT_COMPONENT(SelectScene);

}  // namespace tt
