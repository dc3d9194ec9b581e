/*
 * Gives the menu screens their analytics calls, name clean-up, links and scene check. Both logging
 * functions turn a std::exception into a warning, so a failed event does not stop the button
 * handler that sent it.
 */
#include "menus/MenuEvents.h"

#include <algorithm>
#include <cctype>
#include <exception>

#include "analytics/InitializeAnalytics_CB.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/platform/Analytics.h"
#include "parental/ParentalSupport.h"

namespace tt::menus {

void LogBareEvent(const std::string& name) {
    try {
        if (InitializeAnalytics_CB* a = InitializeAnalytics_CB::_Instance.get()) a->LogAnalyticsEvent(name);
        else if (InitializeAnalytics_CB::IsValidEventName(name)) Analytics::LogEvent(name);
        else Log::warn("analytics: dropped invalid event name \"", name, "\"");
    } catch (const std::exception& e) {
        Log::warn("analytics: event \"", name, "\" failed: ", e.what());
    }
}

void LogEvent(const std::string& name, const std::string& k1, const std::string& v1, const std::string& k2,
              const std::string& v2) {
    try {
        std::vector<std::pair<std::string, std::string>> params{{k1, v1}};
        // An empty k2 means a single parameter, and v2 is then ignored.
        if (!k2.empty()) params.emplace_back(k2, v2);
        Analytics::LogEvent(name, params);
    } catch (const std::exception& e) {
        Log::warn("analytics: event \"", name, "\" failed: ", e.what());
    }
}

std::string WithoutSpaces(const std::string& s) {
    std::string out;
    // The cast is needed because isspace is undefined for negative values, which bytes of
    // non-ASCII text have where char is signed.
    std::copy_if(s.begin(), s.end(), std::back_inserter(out),
                 [](char c) { return !std::isspace(static_cast<unsigned char>(c)); });
    return out;
}

void OpenLink(const std::string& key) { OpenSettingsLink("links." + key, "menus"); }

bool SceneExists(const std::string& name) {
    // Without a world or a scene source the answer is false, so callers treat the scene as absent.
    SceneSource* src = World::exists() ? World::current().sceneSource() : nullptr;
    return src && src->HasScene(name);
}

}  // namespace tt::menus
