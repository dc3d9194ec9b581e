#pragma once
// Small helpers shared by the menu screens: bare analytics events through the wrapper's name
// rules, names without white space, links from the settings and scene loads that may fail.
#include <string>

namespace tt::menus {

// Logs a bare-name event through InitializeAnalytics_CB (its rules apply even when the wrapper
// object is gone); a failure is logged and ignored.
void LogBareEvent(const std::string& name);
// Logs an event with string parameters on the main service; a failure is logged and ignored.
void LogEvent(const std::string& name, const std::string& k1, const std::string& v1,
              const std::string& k2 = "", const std::string& v2 = "");
// "Play Along" -> "PlayAlong" (every white-space character goes).
std::string WithoutSpaces(const std::string& s);
// Opens the address kept under "links.<key>" in content/settings.json.
void OpenLink(const std::string& key);
// True when the scene is in the content: activities of later builds are not, and a button that
// names one logs it and leaves its screen usable.
bool SceneExists(const std::string& name);

}  // namespace tt::menus
