#pragma once
// The mini-games hub: shows the game of the rotation index in "MiniGames" (created from its
// template under the hub), or selects one of the games placed in other scenes; reports wins,
// shows a celebration and advances the rotation; and drives the next buttons of the rotation
// and of the free-games chain.
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/reflect/ReflectFwd.h"

namespace tt {

class AudioSource;
class Camera;
struct AudioClip;

class activeGameMini : public Component {
public:
    Ref<GameObject> _Nextlevelbtn;
    Vec3 btnscale{1, 1, 1};
    std::vector<Ref<GameObject>> Celebration;
    std::vector<const AudioClip*> Bg_sound;  // one per game index, played by the next button
    std::vector<Ref<GameObject>> objcts;     // games placed in the scene, by index
    std::vector<Ref<GameObject>> circle;     // a marker per placed game
    Ref<GameObject> loading_panel;
    Ref<Camera> mainCamera;
    Ref<AudioSource> pop;

    Ref<GameObject> tempob;  // the game instance just created

    static inline int activeObj = 0;               // index 0 to 11 of the current mini-game
    static inline Ref<activeGameMini> intsnace;    // the hub of the current scene

    // The rotation's game names by index, from the activity manifests (menus/Activities.h).
    static std::vector<std::string> Games();
    static std::optional<std::string> GameName(int index);
    // The camera the hub lends its games: its own, or the scene's main camera without a hub.
    static Camera* HubCamera();

    void OnEnable() override;

    void OnCheckLoadCompletion();
    void OnCheckLoadNewScreen();
    void NextLevelBtn();
    void SoundNextLevelBtn();
    void OnCheckLoadObject(int index);
    void LogEvent(const std::string& log);
    void LogEventSoundCall(const std::string& log);

    static void Reflect(Reflector<activeGameMini>& r);

private:
    void CreateGame();
    void GrowNextButton();
    void DestroyGame();
    void SetOrthographicSize(float size);
    static void Advance();
};

}  // namespace tt
