/*
 * Keeps two constant tables, scene names and process-wide field names, and checks them against the
 * loaded content and the field registry. The accessors give out views of the same arrays the check
 * walks, so a row added here is published and validated together. Mismatches are appended to the
 * caller's list, which lets one run show them all.
 */
#include "app/Catalogue.h"

#include <iterator>

#include "engine/reflect/Reflect.h"
#include "engine/scene/Content.h"

namespace tt {

namespace {
constexpr CatalogueScene kScenes[] = {
    {Scenes::SelectionScreenWithCards, false},
    {Scenes::New_SubSelection, false},
    {Scenes::New_SubSelection_MiniGames, false},
    {Scenes::MiniGames, false},
    {Scenes::MainSelection, false},
    {Scenes::Lullabies, true},
    {Scenes::MatchingGame, true},
    {Scenes::Piano, true},
    {Scenes::SoundScene, true},
    {Scenes::DanceScene, true},
};

constexpr const char* kFields[] = {
    "LoadingHandler._LoadsceneName",
    "LoadingHandler.backPressed",
    "splash.ScenerioName",
    "splash.istab",
    "splash.SubSelection_num",
    "SelectScene.FreeGame_bool",
    "SelectSceneCards.FreeGame_bool",
    "SelectScene.rect_value",
    "SelectSceneCards.rect_value",
    "SelectScene.is_Pos",
    "SelectSceneCards.is_Pos",
    "activeGameMini.activeObj",
    "activeGameMini.intsnace",
    "FreeGameBtn.on",
    "SubSelection_Controller.playAlong_value",
    "LullabiesSelection.LullabiisNum",
    "Scene_Assiatnt.SoundCall",
    "AppManager.Instance",
    "soundref.instance",
    "RateUsHandler.instance",
    "ResCheck.instance",
    "MultiRez.Res_Value",
    "Loadscene.levelloaded",
    "GameController.temp",
    "GameController.tempholder",
    "GameController.tempsleepSceneObj",
    "mainmenuclick.checkGo",
    "SwipeBgIn.isplayedAnim",
};
}  // namespace

// The tables have static storage, so the returned spans stay valid for the whole run.
std::span<const CatalogueScene> CatalogueScenes() { return kScenes; }
std::span<const char* const> CatalogueFields() { return kFields; }

void ValidateCatalogue(const Content& content, std::vector<std::string>& errors) {
    for (const CatalogueScene& s : kScenes) {
        bool built = content.HasScene(s.name);
        // Only disagreement is an error. Piano is marked planned, so it passes while HasScene is
        // false and gives a message once it turns true.
        if (!s.planned && !built)
            errors.push_back(std::string("app/Catalogue.cpp: the code needs scene \"") + s.name +
                             "\", which is not in the build list");
        else if (s.planned && built)
            errors.push_back(std::string("app/Catalogue.cpp: scene \"") + s.name +
                             "\" is in the build list but still marked planned");
    }
    // Fields are found by string at run time, so the compiler cannot notice one renamed in a
    // single place; this loop does.
    for (const char* f : kFields)
        if (!StaticFields::Find(f))
            errors.push_back(std::string("app/Catalogue.cpp: process-wide field \"") + f + "\" is not registered");
}

}  // namespace tt
