#pragma once
// The loop choices of the tween helper components (TweenMoveHelper, TweenRotateHelper,
// TweenScaleHelper) and how each maps onto a tween.
#include "engine/reflect/Reflect.h"
#include "engine/tween/Tween.h"

namespace tt {

enum class HelperLoop {
    None,      // once
    Loop,      // again and again from the start
    PingPong,  // there and back, forever
    ToAndFro,  // there and back once
};

inline Tween& ApplyHelperLoop(Tween& t, HelperLoop l) {
    switch (l) {
        case HelperLoop::None: return t;
        case HelperLoop::Loop: return t.SetLoops(-1, LoopType::Restart);
        case HelperLoop::PingPong: return t.SetLoops(-1, LoopType::Yoyo);
        case HelperLoop::ToAndFro: return t.SetLoops(2, LoopType::Yoyo);
    }
    return t;
}

}  // namespace tt

TT_ENUM_NAMES(tt::HelperLoop, "none", "loop", "pingPong", "toAndFro");
