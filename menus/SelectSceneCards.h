#pragma once
// The card category screen ("SelectionScreenWithCards"): a strip of category cards, the click
// sounds, the grown-ups' corner behind the parental gate, the free-games panel and, on every
// arrival, the rate-us check that either opens the prompt or lets the mascot greet the child.
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/reflect/ReflectFwd.h"
#include "menus/CategoryScreenBase.h"

namespace tt {

class CharacterVoice;
class RectTransform;

class SelectSceneCards : public CategoryScreenBase {
public:
    Ref<RectTransform> panel;                        // moved to local y -70 on arrival
    Ref<RectTransform> adult;                        // grown-ups' buttons, anchored y -20 on arrival
    Ref<CharacterVoice> chV;                         // the mascot

    static inline bool FreeGame_bool = false;  // the card screen's own free-games flag
    static inline Vec3 rect_value{};           // where the card strip was when the child left
    static inline bool is_Pos = false;         // the screen has started once in this process

    void OnEnable() override;
    void Start() override;

    void WaitForRateUs();
    static void Reflect(Reflector<SelectSceneCards>& r);

protected:
    Vec3& stripPosition() override { return rect_value; }
    bool& freeGames() override { return FreeGame_bool; }
    bool aboutTaps() const override { return true; }
};

}  // namespace tt
