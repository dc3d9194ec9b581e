/*
 * Starts the main analytics service one frame after the component starts, and filters the names of
 * events that carry no parameters. StartService runs as a sequence that switches crash reporting
 * on and then sets the initialized flag. LogAnalyticsEvent hands a name to the service only when
 * IsValidEventName accepts it; a refused name is logged as a warning and dropped.
 */
#include "analytics/InitializeAnalytics_CB.h"

#include <algorithm>
#include <array>
#include <cctype>

#include "app/Catalogue.h"
#include "engine/core/Log.h"
#include "engine/platform/Analytics.h"
#include "engine/platform/SettingsStore.h"
#include "engine/reflect/Reflect.h"

namespace tt {

namespace {

// Names the main service keeps for events it raises itself.
constexpr std::array<std::string_view, 32> kReserved = {
    "ad_activeview", "ad_click", "ad_exposure", "ad_impression", "ad_query", "ad_reward",
    "adunit_exposure", "app_background", "app_clear_data", "app_exception", "app_remove",
    "app_store_refund", "app_store_subscription_cancel", "app_store_subscription_convert",
    "app_store_subscription_renew", "app_update", "app_upgrade", "dynamic_link_app_open",
    "dynamic_link_app_update", "dynamic_link_first_open", "error", "first_open", "first_visit",
    "in_app_purchase", "notification_dismiss", "notification_foreground", "notification_open",
    "notification_receive", "os_update", "session_start", "session_start_with_rollout",
    "user_engagement"};

// tolower is undefined for negative values other than EOF, which a plain char above 127 can be,
// hence the cast.
char lower(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

bool equalsIgnoreCase(std::string_view a, std::string_view b) {
    // The size test comes first because this form of std::equal reads as many characters from b as
    // a has.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return lower(x) == lower(y);
           });
}

bool startsWithIgnoreCase(std::string_view s, std::string_view prefix) {
    return s.size() >= prefix.size() && equalsIgnoreCase(s.substr(0, prefix.size()), prefix);
}

// Plain ASCII classes: the service only takes ASCII identifiers, so other bytes never pass.
bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isWordChar(char c) { return isLetter(c) || (c >= '0' && c <= '9') || c == '_'; }

}  // namespace

// With several of these components, the one that wakes last is the one _Instance refers to.
void InitializeAnalytics_CB::Awake() { _Instance = this; }

void InitializeAnalytics_CB::Start() { StartSequence(StartService()); }

Sequence InitializeAnalytics_CB::StartService() {
    // Lets one frame pass before any start-up work; initialized stays false until then.
    co_await NextFrame();
    SettingsStore::SetInt(Keys::MainSelectionTest, 1);
    // The embedded service has no native dependencies to resolve: its check always completes
    // and succeeds. The crash switch is the only call that can fail, and it logs that itself.
    Analytics::SetCrashReporting(true);
    initialized = true;
    Log::info("analytics: main service ready");
}

bool InitializeAnalytics_CB::IsValidEventName(std::string_view name) {
    if (name.empty()) return false;
    // Exactly 40 characters pass, 41 do not.
    if (name.size() > kMaxNameLength) return false;
    if (!isLetter(name.front())) return false;
    if (!std::all_of(name.begin(), name.end(), isWordChar)) return false;
    // Whole names are compared here, without regard to case: "Error" is refused and "error_count"
    // passes.
    for (auto r : kReserved)
        if (equalsIgnoreCase(name, r)) return false;
    // The underscore belongs to the prefix, so "GA_start" is refused and "game_start" passes.
    if (startsWithIgnoreCase(name, "ga_")) return false;
    for (auto p : kVendorPrefixes)
        if (startsWithIgnoreCase(name, p)) return false;
    return true;
}

void InitializeAnalytics_CB::LogAnalyticsEvent(std::string name) {
    if (!IsValidEventName(name)) {
        Log::warn("analytics: dropped invalid event name \"", name, "\"");
        return;
    }
    Analytics::LogEvent(name);
}

void InitializeAnalytics_CB::Reflect(Reflector<InitializeAnalytics_CB>& r) {
    r.field("initialized", &InitializeAnalytics_CB::initialized)
        .op("LogAnalyticsEvent", &InitializeAnalytics_CB::LogAnalyticsEvent)
        .staticField("_Instance", &InitializeAnalytics_CB::_Instance);
}

TT_COMPONENT(InitializeAnalytics_CB);

}  // namespace tt
