#pragma once
// The category screen for a layout whose card strip and free-games panel are two canvases of
// one scene. The same operations as SelectSceneCards; on top it scrolls the strip in on the
// first visit of a process and reopens the free-games canvas while free-games mode is on.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/reflect/ReflectFwd.h"

namespace tt {

class Animator;
class AudioSource;
class RectTransform;
class ScrollRect;

class SelectScene : public Component {
public:
    Ref<RectTransform> ContainAb;                    // alternative strip content
    std::vector<Ref<AudioSource>> Clicksound_Array;  // category clicks; [7] the cross-promotion click
    Ref<GameObject> disable_Panel;
    Ref<GameObject> NotClick;
    Ref<GameObject> blackimage;
    Ref<Animator> animators;
    Ref<GameObject> SelecCanvas;     // the strip canvas
    Ref<GameObject> subSelecCanvas;  // the free-games canvas
    Ref<GameObject> eventsystem;     // hidden in the scene data until the strip has scrolled in
    Ref<RectTransform> Deafult;      // default strip content
    Ref<tt::ScrollRect> ScrollRect;
    Ref<GameObject> blackImage;
    Ref<RectTransform> HomeButton;

    // The free-games flag the activities read.
    static inline bool FreeGame_bool = false;  // the current activity was opened from the free-games panel
    static inline Vec3 rect_value{};           // where the category strip was when the child left
    static inline bool is_Pos = false;         // the screen has started once in this process

    static constexpr float kScrollInContainAb = 3000.259f;
    static constexpr float kScrollInDefault = 2860.259f;

    void OnEnable() override;
    void Start() override;

    void SoundPlay(int index);
    void OnCheckValueset(int index);
    void MainSel(int a);
    void OinCheckLoadMusicVine();
    void OnCheckOctaPus();
    void GotoScene(std::string sceneName);
    void GotoSubScene(int value);
    void MatchPlayClick();
    void MainSelFreegame();
    void CallDelay();
    void HomeBtn_Subselec();
    void ClickOnAbout(GameObject* p);
    void Privacypolicy_Click();
    void TermOfService_Click();
    void rateClick();
    void CrossPro();
    void LearningPro();
    void ShareClick();

    static void Reflect(Reflector<SelectScene>& r);

private:
    void showCanvases(bool freeGames);
    void useContent(RectTransform* c);
    void saveStrip();
    void CallDelayFreegame();
    void WaitPanel();
    int index = 0;
};

}  // namespace tt
