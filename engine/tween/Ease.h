#pragma once
// Easing curves: the standard Penner set, as tweening libraries publish them.
// Content names eases by these enumerator names ("OutQuad", "InOutBack", ...).
#include "engine/reflect/ReflectFwd.h"

namespace tt {

enum class Ease {
    Linear,
    InSine, OutSine, InOutSine,
    InQuad, OutQuad, InOutQuad,
    InCubic, OutCubic, InOutCubic,
    InQuart, OutQuart, InOutQuart,
    InQuint, OutQuint, InOutQuint,
    InExpo, OutExpo, InOutExpo,
    InCirc, OutCirc, InOutCirc,
    InBack, OutBack, InOutBack,
    InElastic, OutElastic, InOutElastic,
    InBounce, OutBounce, InOutBounce,
};

// Eased progress for t in [0, 1] (t is clamped). Back and elastic curves leave [0, 1] in between.
float Evaluate(Ease ease, float t);

}  // namespace tt

TT_ENUM_NAMES(tt::Ease, "Linear",
              "InSine", "OutSine", "InOutSine",
              "InQuad", "OutQuad", "InOutQuad",
              "InCubic", "OutCubic", "InOutCubic",
              "InQuart", "OutQuart", "InOutQuart",
              "InQuint", "OutQuint", "InOutQuint",
              "InExpo", "OutExpo", "InOutExpo",
              "InCirc", "OutCirc", "InOutCirc",
              "InBack", "OutBack", "InOutBack",
              "InElastic", "OutElastic", "InOutElastic",
              "InBounce", "OutBounce", "InOutBounce");
