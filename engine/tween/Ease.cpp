/*
 * Clamps progress, then maps it through one closed formula per curve, keeping no state between
 * calls. Apart from sine, the InOut curves split at 0.5 and squeeze an In shape and an Out shape
 * into half the range each, meeting at 0.5. The bounce curves share one helper, which the In form
 * mirrors and the InOut form uses for both halves.
 */
#include "engine/tween/Ease.h"

#include <cmath>

namespace tt {
namespace {

constexpr float kPi = 3.14159265358979323846f;
constexpr float kBack = 1.70158f;             // overshoot of the back curves
constexpr float kBackInOut = kBack * 1.525f;
constexpr float kElastic = (2 * kPi) / 3;
constexpr float kElasticInOut = (2 * kPi) / 4.5f;

// Four parabolas in a row. The first rises to 1; the others dip to 0.75, 0.9375 and 0.984375, so
// each rebound is a quarter as deep as the one before. For x = 0.5 the second applies: x becomes
// about -0.0455 and the result is 0.7656.
float OutBounceCurve(float x) {
    constexpr float n1 = 7.5625f;
    constexpr float d1 = 2.75f;
    if (x < 1 / d1) return n1 * x * x;
    if (x < 2 / d1) { x -= 1.5f / d1; return n1 * x * x + 0.75f; }
    if (x < 2.5f / d1) { x -= 2.25f / d1; return n1 * x * x + 0.9375f; }
    x -= 2.625f / d1;
    return n1 * x * x + 0.984375f;
}

}  // namespace

float Evaluate(Ease ease, float x) {
    if (!(x > 0)) x = 0;  // also catches NaN
    if (x > 1) x = 1;
    switch (ease) {
        case Ease::Linear: return x;

        case Ease::InSine: return 1 - std::cos((x * kPi) / 2);
        case Ease::OutSine: return std::sin((x * kPi) / 2);
        case Ease::InOutSine: return -(std::cos(kPi * x) - 1) / 2;

        case Ease::InQuad: return x * x;
        case Ease::OutQuad: return 1 - (1 - x) * (1 - x);
        // The second half is the first turned about the middle: 0.25 gives 0.125 and 0.75 gives
        // 0.875.
        case Ease::InOutQuad: return x < 0.5f ? 2 * x * x : 1 - std::pow(-2 * x + 2, 2.f) / 2;

        case Ease::InCubic: return x * x * x;
        case Ease::OutCubic: return 1 - std::pow(1 - x, 3.f);
        case Ease::InOutCubic: return x < 0.5f ? 4 * x * x * x : 1 - std::pow(-2 * x + 2, 3.f) / 2;

        case Ease::InQuart: return x * x * x * x;
        case Ease::OutQuart: return 1 - std::pow(1 - x, 4.f);
        case Ease::InOutQuart: return x < 0.5f ? 8 * x * x * x * x : 1 - std::pow(-2 * x + 2, 4.f) / 2;

        case Ease::InQuint: return x * x * x * x * x;
        case Ease::OutQuint: return 1 - std::pow(1 - x, 5.f);
        case Ease::InOutQuint: return x < 0.5f ? 16 * x * x * x * x * x : 1 - std::pow(-2 * x + 2, 5.f) / 2;

        // The power never reaches 0 (2^-10 is about 0.001 at x = 0), so the ends of the expo
        // curves are pinned.
        case Ease::InExpo: return x == 0 ? 0 : std::pow(2.f, 10 * x - 10);
        case Ease::OutExpo: return x == 1 ? 1 : 1 - std::pow(2.f, -10 * x);
        case Ease::InOutExpo:
            if (x == 0) return 0;
            if (x == 1) return 1;
            return x < 0.5f ? std::pow(2.f, 20 * x - 10) / 2 : (2 - std::pow(2.f, -20 * x + 10)) / 2;

        // The clamp above keeps the root's argument from going negative.
        case Ease::InCirc: return 1 - std::sqrt(1 - x * x);
        case Ease::OutCirc: return std::sqrt(1 - (x - 1) * (x - 1));
        case Ease::InOutCirc:
            return x < 0.5f ? (1 - std::sqrt(1 - std::pow(2 * x, 2.f))) / 2
                            : (std::sqrt(1 - std::pow(-2 * x + 2, 2.f)) + 1) / 2;

        // Dips below 0 before it rises: x = 0.5 gives about -0.088.
        case Ease::InBack: return (kBack + 1) * x * x * x - kBack * x * x;
        case Ease::OutBack: return 1 + (kBack + 1) * std::pow(x - 1, 3.f) + kBack * std::pow(x - 1, 2.f);
        case Ease::InOutBack:
            return x < 0.5f ? (std::pow(2 * x, 2.f) * ((kBackInOut + 1) * 2 * x - kBackInOut)) / 2
                            : (std::pow(2 * x - 2, 2.f) * ((kBackInOut + 1) * (x * 2 - 2) + kBackInOut) + 2) / 2;

        // The elastic formulas leave a small remainder at the far end of the swing, so both ends
        // are returned exactly.
        case Ease::InElastic:
            if (x == 0) return 0;
            if (x == 1) return 1;
            return -std::pow(2.f, 10 * x - 10) * std::sin((x * 10 - 10.75f) * kElastic);
        case Ease::OutElastic:
            if (x == 0) return 0;
            if (x == 1) return 1;
            return std::pow(2.f, -10 * x) * std::sin((x * 10 - 0.75f) * kElastic) + 1;
        case Ease::InOutElastic:
            if (x == 0) return 0;
            if (x == 1) return 1;
            return x < 0.5f ? -(std::pow(2.f, 20 * x - 10) * std::sin((20 * x - 11.125f) * kElasticInOut)) / 2
                            : (std::pow(2.f, -20 * x + 10) * std::sin((20 * x - 11.125f) * kElasticInOut)) / 2 + 1;

        case Ease::InBounce: return 1 - OutBounceCurve(1 - x);
        case Ease::OutBounce: return OutBounceCurve(x);
        case Ease::InOutBounce:
            return x < 0.5f ? (1 - OutBounceCurve(1 - 2 * x)) / 2 : (1 + OutBounceCurve(2 * x - 1)) / 2;
    }
    // Reached only by a value outside the enum, which then eases linearly.
    return x;
}

}  // namespace tt
