#pragma once
// The first scene's start-up: per-launch settings, the one-time privacy acceptance, the splash
// video chosen by the screen's shape, skip buttons, then the category screen.
#include <optional>
#include <string>

#include "engine/core/Component.h"
#include "engine/reflect/ReflectFwd.h"

namespace tt {

class VideoPlayer;

class splash : public Component {
public:
    Ref<VideoPlayer> videoPlayer;     // phone-shaped video
    Ref<VideoPlayer> videoPlayerTab;  // tablet-shaped video
    Ref<GameObject> PrivacyP;         // the privacy prompt panel
    Ref<GameObject> SkipBtn;
    Ref<GameObject> SkipBtn1;
    bool ClearPref = false;           // development switch: wipe the store on every start

    float aspect = 0;                 // width / height, two decimals, ties to even

    static inline bool istab = false;
    static inline std::optional<std::string> ScenerioName;  // "true" once past the skip point
    static inline int SubSelection_num = 0;

    static constexpr double kTabletBelow = 1.45;

    void Awake() override;
    void Start() override;

    void AcceptClick();
    void privacyClick();
    void Skip();

    // Screen ratio as the splash classifies it.
    static float RoundedAspect(int width, int height);

    static void Reflect(Reflector<splash>& r);

private:
    Sequence SplashSequence();
    void disableSkipButtons();
};

}  // namespace tt
