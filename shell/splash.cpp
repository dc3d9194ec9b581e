#include "shell/splash.h"

#include <cmath>

#include "app/Catalogue.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/platform/SettingsStore.h"
#include "engine/reflect/Reflect.h"
#include "engine/render/VideoPlayer.h"
#include "engine/scene/Content.h"
#include "engine/ui/Button.h"
#include "menus/SelectScene.h"
#include "parental/AdditionParentalPanel.h"

namespace tt {

namespace {
void disableButton(const Ref<GameObject>& go) {
    if (!go) return;
    if (auto* b = go->GetComponent<Button>()) b->setEnabled(false);
}
}  // namespace

float splash::RoundedAspect(int width, int height) {
    float ratio = static_cast<float>(width) / static_cast<float>(height);
    // Two decimals, ties to even: scale, round in the default (nearest-even) mode, scale back.
    double scaled = static_cast<double>(ratio) * 100.0;
    return static_cast<float>(std::nearbyint(scaled) / 100.0);
}

void splash::Awake() {
    SettingsStore::SetInt(Keys::RateCounter, 0);
    SettingsStore::SetInt(Keys::Completed, 0);
    if (SettingsStore::GetInt(Keys::FirstTimePlay) == 0) SettingsStore::SetInt(Keys::FirstTimePlay, 1);
    SelectScene::FreeGame_bool = false;
    aspect = RoundedAspect(Screen::width, Screen::height);
    Input::multiTouchEnabled = true;
    SettingsStore::SetInt(Keys::CallBack, -1);
    // Last on purpose: the development switch wipes the writes above as well.
    if (ClearPref) SettingsStore::DeleteAll();
}

void splash::Start() {
    if (SettingsStore::GetInt(Keys::Privacy) != 0) AcceptClick();
    else if (PrivacyP) PrivacyP->SetActive(true);
    SettingsStore::SetInt(Keys::Welcome, 1);
}

void splash::AcceptClick() {
    StartSequence(SplashSequence());
    if (PrivacyP) PrivacyP->SetActive(false);
    SettingsStore::SetInt(Keys::Privacy, 1);
}

Sequence splash::SplashSequence() {
    co_await Wait(0.4);
    // Compared in double: a float ratio of 1.45 reads slightly above 1.45 and stays a phone.
    VideoPlayer* chosen = nullptr;
    if (static_cast<double>(aspect) < kTabletBelow) {
        istab = true;
        chosen = videoPlayerTab.get();
    } else {
        chosen = videoPlayer.get();
    }
    if (chosen) {
        chosen->gameObject()->SetActive(true);
        chosen->Play();
    } else {
        Log::warn("splash: no video player for this screen shape");
    }
    co_await Wait(4.0);
    ScenerioName = "true";
    if (SkipBtn) SkipBtn->SetActive(true);
    if (SkipBtn1) SkipBtn1->SetActive(true);
    co_await Wait(8.1);
    disableSkipButtons();
    World::current().LoadScene(Scenes::SelectionScreenWithCards);
}

void splash::disableSkipButtons() {
    disableButton(SkipBtn);
    disableButton(SkipBtn1);
}

void splash::Skip() {
    disableSkipButtons();
    ScenerioName = "true";
    World::current().LoadScene(Scenes::SelectionScreenWithCards);
}

void splash::privacyClick() {
    // The prompt shows on the very first start, which a child may be the one to make: like every
    // other link out of the application, the policy page waits for the parental gate.
    AdditionParentalPanel::AskForLink("PrivacyPolicy", "links.privacyPolicy");
}

void splash::Reflect(Reflector<splash>& r) {
    r.field("videoPlayer", &splash::videoPlayer)
        .field("videoPlayerTab", &splash::videoPlayerTab)
        .field("PrivacyP", &splash::PrivacyP)
        .field("SkipBtn", &splash::SkipBtn)
        .field("SkipBtn1", &splash::SkipBtn1)
        .field("ClearPref", &splash::ClearPref)
        .field("aspect", &splash::aspect)
        .op("AcceptClick", &splash::AcceptClick)
        .op("privacyClick", &splash::privacyClick)
        .op("Skip", &splash::Skip)
        .staticField("istab", &splash::istab)
        .staticField("ScenerioName", &splash::ScenerioName)
        .staticField("SubSelection_num", &splash::SubSelection_num);
}

TT_COMPONENT(splash);

}  // namespace tt
