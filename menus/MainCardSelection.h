#pragma once
// One category card of the category screen: a skeletal character that idles until pressed,
// then cheers with the mascot, logs the choice and, 1.8 s later, opens its scene (made ready
// in the background meanwhile).
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/reflect/ReflectFwd.h"

namespace tt {

class AsyncOperation;
class CharacterVoice;
class SkeletonPlayer;

class MainCardSelection : public Component {
public:
    std::string idle;       // looping idle animation
    std::string animation;  // pressed animation
    std::string SceneLoad;  // scene the card opens
    Ref<CharacterVoice> unicorn;
    bool LullabiesSelected = false;

    static constexpr double kLoadDelay = 1.8;

    void Start() override;
    void Pressed();

    SkeletonPlayer* skeleton() const;

    static void Reflect(Reflector<MainCardSelection>& r);

private:
    void LoadCard();
    Ref<Component> skeletonAnimation;  // the card's own skeletal animation, taken at start
    std::shared_ptr<AsyncOperation> loading_;  // the scene being made ready while the card animates
};

}  // namespace tt
