/*
 * Reports where the child is in the game as lists of mode, level and action. Mode and startLevel
 * write the current number and this component's name() to the settings store, and send reads both
 * pairs back to build the list. A later Home, Complete or Skip, even from another component, thus
 * reports the mode and level stored last.
 */
#include "analytics/GameDataEventCall.h"

#include "analytics/GameDataAnalytics.h"
#include "app/Catalogue.h"
#include "engine/platform/SettingsStore.h"
#include "engine/reflect/Reflect.h"

namespace tt {

namespace {
std::string currentMode() {
    return "Mode_" + std::to_string(SettingsStore::GetInt(Keys::ModeNum)) + "_" + SettingsStore::GetString(Keys::Mode);
}
std::string currentLevel() {
    return "Level_" + std::to_string(SettingsStore::GetInt(Keys::LevelNum)) + "_" + SettingsStore::GetString(Keys::Level);
}
}  // namespace

void GameDataEventCall::Start() {
    // The two flags are tested separately; with both set, two events go out, "Play" first and then
    // "Start".
    if (isLevel) Level1(number);
    if (isMiniGame) Level(number);
}

void GameDataEventCall::Mode(int n) {
    SettingsStore::SetInt(Keys::ModeNum, n);
    SettingsStore::SetString(Keys::Mode, name());
    // A list of one entry, so the payload is a bare JSON string and not an object.
    GameDataAnalytics::ReportCustomEvent(AnalyticsType::GameData,
                                         {"Mode_" + std::to_string(n) + "_" + name()});
}

void GameDataEventCall::startLevel(int n, const char* what) {
    // Stored before sending, because send takes the level from the store.
    SettingsStore::SetInt(Keys::LevelNum, n);
    SettingsStore::SetString(Keys::Level, name());
    send(what);
}

void GameDataEventCall::Level(int n) { startLevel(n, "Start"); }
void GameDataEventCall::Level1(int n) { startLevel(n, "Play"); }
void GameDataEventCall::Home() { send("Back"); }
void GameDataEventCall::Complete() { send("Complete"); }
void GameDataEventCall::Skip() { send("Skip"); }

void GameDataEventCall::send(const char* what) {
    GameDataAnalytics::ReportCustomEvent(AnalyticsType::GameData, {currentMode(), currentLevel(), what});
}

std::string GameDataEventCall::RemoveLastSevenChars(const std::string& text) {
    // Lengths are in bytes: eight leave one, seven or fewer leave none.
    return text.size() < 8 ? std::string() : text.substr(0, text.size() - 7);
}

void GameDataEventCall::Reflect(Reflector<GameDataEventCall>& r) {
    r.field("isLevel", &GameDataEventCall::isLevel)
        .field("isMiniGame", &GameDataEventCall::isMiniGame)
        .field("number", &GameDataEventCall::number)
        .op("Mode", &GameDataEventCall::Mode)
        .op("Level", &GameDataEventCall::Level)
        .op("Level1", &GameDataEventCall::Level1)
        .op("Home", &GameDataEventCall::Home)
        .op("Complete", &GameDataEventCall::Complete)
        .op("Skip", &GameDataEventCall::Skip);
}

TT_COMPONENT(GameDataEventCall);

}  // namespace tt
