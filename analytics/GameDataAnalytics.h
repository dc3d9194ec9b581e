#pragma once
// Adapter of the second analytics service: a short list of strings becomes one nested JSON
// text, sent under the event name of its type.
#include <string>
#include <vector>

#include "engine/reflect/Reflect.h"

namespace tt {

// Event names of the second service.
enum class AnalyticsType { Extras = 0, GameData = 1 };

class GameDataAnalytics {
public:
    // Sends nothing for a missing or empty list.
    static void ReportCustomEvent(AnalyticsType type, const std::vector<std::string>* data);
    static void ReportCustomEvent(AnalyticsType type, const std::vector<std::string>& data) {
        ReportCustomEvent(type, &data);
    }
    // [a, b, c] -> {"a":{"b":"c"}}; [a] -> "a". Entries are escaped as JSON strings, so a quote
    // or backslash in one cannot break the payload.
    static std::string GetJsonFromParams(const std::vector<std::string>& data);
    static bool IsNullOrEmpty(const std::vector<std::string>* data) { return !data || data->empty(); }
    static const char* TypeName(AnalyticsType type);

private:
    // Reused for every payload: the service is called often with short texts.
    static inline std::string builder_;
};

}  // namespace tt

TT_ENUM_NAMES(tt::AnalyticsType, "Extras", "GameData");
