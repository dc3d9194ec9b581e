#pragma once
// The validating wrapper of the main analytics service. Bare-name events go through
// LogAnalyticsEvent, which drops names the service would refuse; events with parameters are
// logged by their components directly.
#include <string>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/reflect/ReflectFwd.h"

namespace tt {

class InitializeAnalytics_CB : public Component {
public:
    bool initialized = false;  // the main service is ready (set once its start-up check passes)

    static inline Ref<InitializeAnalytics_CB> _Instance;

    // The embedded service reserves these two prefixes for its own events, besides "ga_".
    static constexpr std::string_view kVendorPrefixes[] = {"firebase_", "google_"};
    static constexpr size_t kMaxNameLength = 40;

    void Awake() override;
    void Start() override;

    void LogAnalyticsEvent(std::string name);
    static bool IsValidEventName(std::string_view name);

    static void Reflect(Reflector<InitializeAnalytics_CB>& r);

private:
    Sequence StartService();
};

}  // namespace tt
