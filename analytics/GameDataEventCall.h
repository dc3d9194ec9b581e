#pragma once
// Raises the second service's "GameData" events for the mode and level the child is in. The
// current mode and level live in the settings store, so every scene's caller shares them.
#include <string>

#include "engine/core/Component.h"
#include "engine/reflect/ReflectFwd.h"

namespace tt {

class GameDataEventCall : public Component {
public:
    bool isLevel = false;
    bool isMiniGame = false;
    int number = 0;  // the level's number

    void Start() override;

    void Mode(int number);
    void Level(int number);
    void Level1(int number);
    void Home();
    void Complete();
    void Skip();

    // The text without its last seven characters; "" when it has fewer than eight.
    static std::string RemoveLastSevenChars(const std::string& text);

    static void Reflect(Reflector<GameDataEventCall>& r);

private:
    void startLevel(int number, const char* what);
    void send(const char* what);  // [mode, level, what]
};

}  // namespace tt
