#pragma once
// One activity button of a sub-selection: remembers its carousel panel, logs its analytics
// event, tells the rest of the system which activity family or mini-game was chosen and loads
// the activity's scene.
#include <optional>
#include <string>

#include "engine/core/Component.h"
#include "engine/reflect/ReflectFwd.h"

namespace tt {

class Scene_Assiatnt : public Component {
public:
    std::string Scene;      // the scene the button loads
    std::string eventName;  // analytics name of the activity (spaces are removed before use)
    bool home = false;      // a home button: logs eventName itself
    bool miniGame = false;  // logs nothing
    bool isSoundSceneClick = false;

    static inline std::optional<std::string> SoundCall;  // name of the activity last started

    void OnCheckLoadScene();
    void GotoSubScene(int value);
    void OnCheckPiano(int status);
    void OncheckSound(int status);
    void OnCheckInstrument(int status);

    static void Reflect(Reflector<Scene_Assiatnt>& r);

private:
    void logSelection();
};

}  // namespace tt
