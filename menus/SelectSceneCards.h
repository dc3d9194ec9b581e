#pragma once
// The card category screen ("SelectionScreenWithCards"): a strip of category cards, the click
// sounds, the grown-ups' corner behind the parental gate, the free-games panel and, on every
// arrival, the rate-us check that either opens the prompt or lets the mascot greet the child.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/reflect/ReflectFwd.h"

namespace tt {

class Animator;
class AudioSource;
class CharacterVoice;
class RectTransform;

class SelectSceneCards : public Component {
public:
    Ref<RectTransform> ContainAb;                   // strip content, saved when leaving
    std::vector<Ref<AudioSource>> Clicksound_Array;  // category clicks; [7] the cross-promotion click
    Ref<GameObject> disable_Panel;                   // blocker while the free-games panel opens
    Ref<GameObject> NotClick;                        // blocker while a scene loads
    Ref<GameObject> blackimage;                      // backdrop strip, hidden on arrival
    Ref<RectTransform> panel;                        // moved to local y -70 on arrival
    Ref<RectTransform> adult;                        // grown-ups' buttons, anchored y -20 on arrival
    Ref<CharacterVoice> chV;                         // the mascot
    Ref<Animator> animators;                         // free-games panel animator ("Reverse" closes)

    static inline bool FreeGame_bool = false;  // the card screen's own free-games flag
    static inline Vec3 rect_value{};           // where the card strip was when the child left
    static inline bool is_Pos = false;         // the screen has started once in this process

    void OnEnable() override;
    void Start() override;

    void WaitForRateUs();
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

    static void Reflect(Reflector<SelectSceneCards>& r);

private:
    void saveStrip();
    void CallDelayFreegame();
    void WaitPanel();
    int index = 0;  // what the sub-panel calls store into splash.SubSelection_num
};

}  // namespace tt
