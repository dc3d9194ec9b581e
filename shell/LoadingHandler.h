#pragma once
// The loading screen: a hidden panel in each activity scene. Showing it picks a default
// target, waits (home 2 s, complete 1 s + 2 s), then loads the process-wide target in the
// background, releases resources and hides itself.
#include <optional>
#include <string>

#include "engine/core/Component.h"
#include "engine/reflect/ReflectFwd.h"

namespace tt {

class LoadingHandler : public Component {
public:
    bool IsHome = false;             // true: the complete sequence; false: the home sequence
    bool NotSwitchTheScene = false;  // never loads, only releases and closes
    Ref<GameObject> rate_us;         // optional rate-us panel inside the loading screen

    float progress = 0;
    bool _load = false;

    // The scene the loading screen loads when its wait ends; null closes it without loading.
    static inline std::optional<std::string> _LoadsceneName;
    // The child left a mini-game by its home button.
    static inline bool backPressed = false;

    void OnEnable() override;

    // Shows the panel (its activation runs the loading screen); for bindings in scene data.
    void Show();
    void OnCheckLoad();
    void Rate();
    void cross();
    void OnCheckRatecheck();

    static void Reflect(Reflector<LoadingHandler>& r);

private:
    Sequence LoadingSequence();
    Sequence CompleteWait();
    Sequence LoadTarget();
};

}  // namespace tt
