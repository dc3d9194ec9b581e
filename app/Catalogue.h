#pragma once
// The one place the application spells a settings key, a scene name or a process-wide field
// name. Code uses the constants (`Keys::SelectedMode`, `Scenes::MiniGames`), so a misspelt name
// does not compile; `--validate-content` checks every scene here against the build list and
// every field against the registry. The spellings are the stored data's and the scene data's,
// odd ones included ("FirstTiemIndex"): stored data written under them is read back under them.
#include <span>
#include <string>
#include <vector>

namespace tt {

class Content;

// Settings-store keys (integers unless marked).
namespace Keys {
// start-up and splash
inline constexpr const char* Privacy = "Privacy";
inline constexpr const char* Welcome = "Welcome";
inline constexpr const char* FirstTimePlay = "FirstTimePlay";
inline constexpr const char* IsGameStartfromInitial = "IsGameStartfromInitial";
inline constexpr const char* isAudioOn = "isAudioOn";
inline constexpr const char* isBackFromMiniGameScreen = "isBackFromMiniGameScreen";
inline constexpr const char* MainMenuScrollBarValue = "MainMenuScrollBarValue";  // float
inline constexpr const char* sysString = "sysString";                            // string
// sound settings
inline constexpr const char* sfx = "sfx";
inline constexpr const char* bgm = "bgm";
// category screen, sub-selection and carousels
inline constexpr const char* CallBack = "CallBack";
inline constexpr const char* save_Index = "save_Index";
inline constexpr const char* FirstTiemIndex = "FirstTiemIndex";
inline constexpr const char* SelectedMode = "SelectedMode";
inline constexpr const char* id = "id";
inline constexpr const char* Onetim = "Onetim";
inline constexpr const char* ParentalReason = "ParentalReason";  // string
inline constexpr const char* SwapModes = "SwapModes";
inline constexpr const char* FreeGamesBtns = "FreeGamesBtns";
inline constexpr const char* NewHomeEvent = "NewHomeEvent";          // string
inline constexpr const char* SelectedCategory = "SelectedCategory";  // string, never written
// rate-us prompt and review
inline constexpr const char* RateCounter = "RateCounter";
inline constexpr const char* Completed = "Completed";
inline constexpr const char* RateUsAppear = "RateUsAppear";
inline constexpr const char* FirstTime = "FirstTime";
inline constexpr const char* RateDone = "RateDone";
inline constexpr const char* rate = "rate";
inline constexpr const char* IsReviewedCustom = "IsReviewedCustom";
inline constexpr const char* IsReviewedCustom1 = "IsReviewedCustom1";
inline constexpr const char* StarPref = "StarPref";
inline constexpr const char* CurrentSessions = "CurrentSessions";
// owned by the activities and the other subsystems
inline constexpr const char* Card = "Card";  // mascot's last voiced card
inline constexpr const char* FishTutorial = "FishTutorial";
inline constexpr const char* MiniGamePlayingStatus = "MiniGamePlayingStatus";
inline constexpr const char* MiniGameSixLevelCount = "MiniGameSixLevelCount";
inline constexpr const char* Upgrade = "Upgrade";  // best cake count of the panda game
inline constexpr const char* PlayButtonPressed = "PlayButtonPressed";
inline constexpr const char* rateus = "rateus";  // parental gate
inline constexpr const char* Level = "Level";
inline constexpr const char* LevelNum = "LevelNum";
inline constexpr const char* Mode = "Mode";
inline constexpr const char* ModeNum = "ModeNum";
inline constexpr const char* MainSelectionTest = "MainSelectionTest";
}  // namespace Keys

// Scene names the code loads or compares.
namespace Scenes {
inline constexpr const char* SelectionScreenWithCards = "SelectionScreenWithCards";
inline constexpr const char* New_SubSelection = "New_SubSelection";
inline constexpr const char* New_SubSelection_MiniGames = "New_SubSelection_MiniGames";
inline constexpr const char* MiniGames = "MiniGames";
inline constexpr const char* MainSelection = "MainSelection";
// Planned: the activities that build them are still to come. Until then a load of one is logged
// and the screen that asked stays.
inline constexpr const char* Lullabies = "Lullabies";
inline constexpr const char* MatchingGame = "MatchingGame";
inline constexpr const char* Piano = "Piano";
inline constexpr const char* SoundScene = "SoundScene";
inline constexpr const char* DanceScene = "dance scene";
}  // namespace Scenes

struct CatalogueScene {
    const char* name;
    bool planned;  // no scene yet; validation fails once it is built and still marked planned
};
// Every scene above, with its state.
std::span<const CatalogueScene> CatalogueScenes();

// Process-wide fields that cross components ("Class.field", as scenario scripts and the
// registry name them); validation checks each is registered.
std::span<const char* const> CatalogueFields();

// Catalogued scenes against the build list, catalogued fields against the registry.
void ValidateCatalogue(const Content& content, std::vector<std::string>& errors);

}  // namespace tt
