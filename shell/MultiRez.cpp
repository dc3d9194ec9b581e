/*
 * Keeps the screen awake, publishes the rounded aspect ratio in the static Res_Value and hands it
 * to the shared camera bands. The board and background move only when the scene data sets
 * Is_Setter.
 */
#include "shell/MultiRez.h"

#include "engine/platform/Platform.h"
#include "engine/reflect/Reflect.h"
#include "shell/ScreenShape.h"

namespace tt {

void MultiRez::OnEnable() {
    Platform::SetSleepTimeout(Platform::kNeverSleep);
    float r = ScreenAspect();
    Res_Value = r;
    // Exact comparison works because ScreenAspect rounds to two decimals: 1280x800 and 1920x1200
    // both give 1.6f.
    if (r == 1.6f && Is_Setter) {
        if (GameObject* b = board_Setter.get()) {
            b->localScale = Board_Scale;
            b->localPosition = Board_Pos;
        }
        if (GameObject* bg = BackGroundSetter.get()) bg->localPosition = Backgound_Pos;
    }
    ApplyCameraBands(r, blackLayer.get());
}

void MultiRez::Reflect(Reflector<MultiRez>& r) {
    r.field("blackLayer", &MultiRez::blackLayer)
        .field("Is_Setter", &MultiRez::Is_Setter)
        .field("board_Setter", &MultiRez::board_Setter)
        .field("Board_Scale", &MultiRez::Board_Scale)
        .field("Board_Pos", &MultiRez::Board_Pos)
        .field("BackGroundSetter", &MultiRez::BackGroundSetter)
        .field("Backgound_Pos", &MultiRez::Backgound_Pos)
        .staticField("Res_Value", &MultiRez::Res_Value);
}

TT_COMPONENT(MultiRez);

}  // namespace tt
