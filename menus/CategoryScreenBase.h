#pragma once
// What both category screens share (SelectScene, the two-canvas layout, and SelectSceneCards,
// the card layout): the click sounds, the category events, leaving for the sub-selection or a
// named scene, the free-games panel, the grown-ups' corner and its links. The screens differ in
// their process-wide fields (each keeps its own strip position and free-games flag), in how the
// free-games panel shows and hides, and in the tap sound of the grown-ups' button.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/reflect/ReflectFwd.h"

namespace tt {

class Animator;
class AudioSource;
class RectTransform;

class CategoryScreenBase : public Component {
public:
    Ref<RectTransform> ContainAb;                    // strip content, saved when leaving
    std::vector<Ref<AudioSource>> Clicksound_Array;  // category clicks; [7] the cross-promotion click
    Ref<GameObject> disable_Panel;                   // blocker while the free-games panel opens
    Ref<GameObject> NotClick;                        // blocker while a scene loads
    Ref<GameObject> blackimage;                      // backdrop strip, hidden on arrival
    Ref<Animator> animators;                         // free-games panel animator ("Reverse" closes)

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

    static void Reflect(Reflector<CategoryScreenBase>& r);

protected:
    // The screen's own process-wide fields.
    virtual Vec3& stripPosition() = 0;  // rect_value
    virtual bool& freeGames() = 0;      // FreeGame_bool
    // The free-games panel has opened (after its 0.5 s) or closed (0.8 s after "Reverse").
    virtual void freeGamesShown() {}
    virtual void freeGamesHidden() {}
    // The grown-ups' button sounds the shared tap.
    virtual bool aboutTaps() const { return false; }

private:
    void saveStrip();
    void CallDelayFreegame();
    int index = 0;  // what the sub-panel calls store into splash.SubSelection_num
};

}  // namespace tt
