#pragma once
// The addition question shared by both gate variants (AdditionParentalPanel and
// AdditionParentalPanel1): each opening draws a + b with a in 1..6 and b in 1..4; the number
// buttons call CheckAnswer; after a 0.8 s mark a right answer opens what the gate guards and a
// wrong one is reported. The variants differ only in what they hide and in their sounds.
//
// The pictures may sit on sprite renderers (world objects) or UI images (the gate templates are
// overlay canvases, so that they cover every screen they open over).
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/reflect/ReflectFwd.h"

namespace tt {

class AudioSource;
struct Sprite;

class AdditionGateBase : public Component {
public:
    Ref<GameObject> lhs;                 // shows the first number
    Ref<GameObject> rhs;                 // shows the second number
    std::vector<const Sprite*> imges;    // entry k shows k + 1; at least 6
    Ref<GameObject> btns;                // parent of the number buttons (box collider + tap component each)
    std::vector<Ref<GameObject>> button; // the buttons' pictures; entry k is the button of k + 1
    Ref<GameObject> ans;                 // the chosen number, hidden while the question waits
    std::vector<const Sprite*> ansImg;   // entry k shows k + 1
    const Sprite* write = nullptr;       // marks the tapped button of a right answer
    const Sprite* wrong = nullptr;       // marks the tapped button of a wrong answer
    const Sprite* defaul = nullptr;      // the buttons' normal look
    Ref<AudioSource> right;              // right-answer sound
    Ref<AudioSource> rong;               // wrong-answer sound
    Ref<GameObject> activeObject;        // optional: shown on a right answer (the guarded panel)
    bool rateUs = false;                 // without activeObject, a right answer opens the store page
    Ref<GameObject> DeativeWrong;        // optional: hidden after every answer
    Ref<GameObject> panel;               // optional backdrop, shown while the gate is open
    Ref<GameObject> off_obj;             // hidden while the gate is open

    int answer = 0;  // the sum of the current question

    void OnEnable() override;
    void OnDisable() override;

    // The child tapped the button of number `val`.
    void CheckAnswer(int val);
    // The close button: plays the close sound and hides `obj` (the gate).
    void DeativeObj(GameObject* obj);

    // Opens this gate as an opener does: "ParentalReason" = reason, "ParentsPopupShown" logged,
    // and a fresh question (also when it was open). For buttons in scene data.
    void Ask(std::string reason);

    // A one-off action for the next right answer, in place of activeObject / rateUs (see
    // AdditionParentalPanel::AskFor). Cleared whenever the gate closes.
    void Guard(std::function<void()> onRight, std::function<void()> onClosed);
    bool answered() const { return answered_; }

    static void Reflect(Reflector<AdditionGateBase>& r);

protected:
    // The variants' points of difference.
    virtual void HideOnOpening();
    virtual void ShowOnClosing();
    virtual void PlayRight();
    virtual void PlayWrong();
    // The close sound, played as `hiding` is hidden.
    virtual void PlayClose(GameObject* hiding);

private:
    Sequence Answer(int val);
    void SetButtonsLive(bool live);
    void LogClosed(const char* result);

    std::function<void()> onRight_, onClosed_;
    bool answered_ = false;
};

}  // namespace tt
