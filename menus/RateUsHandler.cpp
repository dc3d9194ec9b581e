#include "menus/RateUsHandler.h"

#include "app/Catalogue.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/platform/Analytics.h"
#include "engine/platform/SettingsStore.h"
#include "engine/reflect/Reflect.h"
#include "menus/InAppReview.h"
#include "parental/AdditionParentalPanel.h"
#include "parental/ParentalSupport.h"

namespace tt {

namespace {
constexpr int kMostPrompts = 3;  // over the life of the installation
}  // namespace

void RateUsHandler::Awake() {
    // The prompt template sits in the category screen, which is entered again and again; the
    // first handler stays for the whole process and later copies remove themselves.
    if (instance && instance.get() != this) {
        // Hidden first, so nothing else on the copy wakes up (its review client would replace
        // the live one).
        gameObject()->SetActive(false);
        World::current().Destroy(gameObject());
        return;
    }
    instance = this;
}

void RateUsHandler::Start() {
    // Made persistent here rather than in Awake: the scene is still waking its roots then.
    if (instance.get() == this) World::current().DontDestroyOnLoad(gameObject());
}

void RateUsHandler::OnDestroy() {
    if (instance.get() == this) instance = nullptr;
}

void RateUsHandler::runEnd() {
    // The actions may add new ones (a greeting that opens the prompt again); those wait for the
    // next close.
    auto actions = std::move(end);
    end.clear();
    for (auto& a : actions)
        if (a) a();
}

void RateUsHandler::Rate() {
    SettingsStore::SetInt(Keys::RateDone, 1);
    if (InAppReview::Instance) InAppReview::Instance->ShowInGameRating();
    else Log::warn("RateUsHandler: no in-app review client in this process");
    runEnd();
    if (rate) rate->SetActive(false);
}

void RateUsHandler::cross() {
    runEnd();
    Analytics::LogEvent("Rate_Game", {{"Cross", "true"}});
    if (rate) rate->SetActive(false);
}

bool RateUsHandler::WaitForRateUs(const std::function<void()>& greeting) {
    if (!World::exists()) return false;
    const std::string& scene = World::current().activeScene().name;
    if (scene != Scenes::SelectionScreenWithCards && scene != Scenes::New_SubSelection_MiniGames) return false;
    RateUsHandler* handler = instance.get();
    if (!handler) return false;

    auto greet = [&] {
        if (greeting && SettingsStore::GetInt(Keys::Welcome) == 0) greeting();
    };
    if (SettingsStore::GetInt(Keys::RateDone) != 0) {
        greet();
        return false;
    }
    const int counter = SettingsStore::GetInt(Keys::RateCounter);
    const bool completed = SettingsStore::GetInt(Keys::Completed) == 1;
    const int appeared = SettingsStore::GetInt(Keys::RateUsAppear);
    if (counter % 5 == 0 && completed && appeared < kMostPrompts) {
        SettingsStore::SetInt(Keys::RateUsAppear, appeared + 1);
    } else if (counter == 3 && SettingsStore::GetInt(Keys::FirstTime) == 0 && completed && appeared < kMostPrompts) {
        SettingsStore::SetInt(Keys::RateUsAppear, appeared + 1);
        SettingsStore::SetInt(Keys::RateCounter, 0);
        SettingsStore::SetInt(Keys::FirstTime, 1);
    } else {
        greet();
        return false;
    }
    SettingsStore::SetInt(Keys::Completed, 0);
    if (greeting) handler->AddEnd(greeting);
    if (handler->rate) handler->rate->SetActive(true);
    else Log::warn("RateUsHandler: no prompt panel to show");
    return true;
}

void RateUsHandler::OpenStorePageBehindGate(std::function<void()> onRated) {
    AdditionParentalPanel::AskFor("RateUs", [onRated = std::move(onRated)] {
        if (onRated) onRated();
        OpenSettingsLink("links.storePage", "store page");
    });
}

void RateUsHandler::Reflect(Reflector<RateUsHandler>& r) {
    r.field("rate", &RateUsHandler::rate)
        .op("Rate", &RateUsHandler::Rate)
        .op("cross", &RateUsHandler::cross)
        .staticField("instance", &RateUsHandler::instance);
}

TT_COMPONENT(RateUsHandler);

}  // namespace tt
