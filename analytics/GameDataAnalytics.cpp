/*
 * Turns a list of strings into nested JSON and passes it to the platform's analytics under the
 * name of its type. ReportCustomEvent stops at a null or empty list, so from there the builder
 * gets at least one entry.
 */
#include "analytics/GameDataAnalytics.h"

#include "engine/core/Log.h"
#include "engine/core/Value.h"
#include "engine/platform/Analytics.h"

namespace tt {

const char* GameDataAnalytics::TypeName(AnalyticsType type) {
    auto names = EnumNames<AnalyticsType>::names();
    auto i = static_cast<size_t>(type);
    return i < names.size() ? names[i] : "Extras";
}

std::string GameDataAnalytics::GetJsonFromParams(const std::vector<std::string>& data) {
    builder_.clear();
    if (data.empty()) return builder_;
    for (size_t i = 0; i + 1 < data.size(); ++i) {
        builder_ += '{';
        builder_ += JsonQuote(data[i]);
        builder_ += ':';
    }
    builder_ += JsonQuote(data.back());
    // One brace for each object the loop opened: three entries open two and close two. The early
    // return above keeps size() - 1 from wrapping.
    builder_.append(data.size() - 1, '}');
    return builder_;
}

void GameDataAnalytics::ReportCustomEvent(AnalyticsType type, const std::vector<std::string>* data) {
    if (IsNullOrEmpty(data)) {
        Log::info("analytics: game data ", TypeName(type), " without entries; not sent");
        return;
    }
    std::string payload = GetJsonFromParams(*data);
    Log::info("analytics: game data ", TypeName(type), " ", payload);
    Analytics::LogGameData(TypeName(type), payload);
}

}  // namespace tt
