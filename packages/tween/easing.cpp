/*
 * Maps a tween's progress t to an eased fraction. Evaluate settles t at or beyond the ends itself
 * and passes only values strictly between 0 and 1 to Interior, whose formulas count on that range.
 * The power and bounce helpers get their other shapes by mirroring and halving one basic curve.
 * Back and Elastic eases leave the range 0 … 1 on the way, so callers must not assume a bounded
 * result.
 */
#include "packages/tween/easing.h"

#include <cmath>
#include <numbers>

namespace qm::tween {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;
// Overshoot of the Back eases (about 10 %), and its in-out variant scaled to keep the same look.
constexpr float kBack = 1.70158f;
constexpr float kBackInOut = kBack * 1.525f;
// Elastic periods: a third of the duration, and 4.5ths for in-out.
constexpr float kElastic = 2.0f * kPi / 3.0f;
constexpr float kElasticInOut = 2.0f * kPi / 4.5f;

// Meant for a power of 1 or more: a lower one skips the loop and gives t, not 1.
float Power(float t, int power) {
    float result = t;
    for (int i = 1; i < power; ++i) {
        result *= t;
    }
    return result;
}
float InPower(float t, int power) {
    return Power(t, power);
}
// The in curve turned about the centre: OutPower(0.5, 2) is 1 - 0.25 = 0.75.
float OutPower(float t, int power) {
    return 1.0f - Power(1.0f - t, power);
}
float InOutPower(float t, int power) {
    return t < 0.5f ? Power(2.0f, power - 1) * Power(t, power) : 1.0f - Power(2.0f - 2.0f * t, power) / 2.0f;
}

// Four parabolas of equal steepness, each shifted to its own centre, with offsets that make
// neighbours meet. At t = 1 / 2.75 the first reaches 1, and the second, with t moved to -0.5 /
// 2.75, gives 0.25 + 0.75 = 1.
float OutBounce(float t) {
    constexpr float n = 7.5625f;
    constexpr float d = 2.75f;
    if (t < 1.0f / d) {
        return n * t * t;
    }
    if (t < 2.0f / d) {
        t -= 1.5f / d;
        return n * t * t + 0.75f;
    }
    if (t < 2.5f / d) {
        t -= 2.25f / d;
        return n * t * t + 0.9375f;
    }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}

float Interior(Ease ease, float t) {
    switch (ease) {
        case Ease::Linear:
            return t;
        case Ease::InSine:
            return 1.0f - std::cos(t * kPi / 2.0f);
        case Ease::OutSine:
            return std::sin(t * kPi / 2.0f);
        case Ease::InOutSine:
            return (1.0f - std::cos(kPi * t)) / 2.0f;
        case Ease::InQuad:
            return InPower(t, 2);
        case Ease::OutQuad:
            return OutPower(t, 2);
        case Ease::InOutQuad:
            return InOutPower(t, 2);
        case Ease::InCubic:
            return InPower(t, 3);
        case Ease::OutCubic:
            return OutPower(t, 3);
        case Ease::InOutCubic:
            return InOutPower(t, 3);
        case Ease::InQuart:
            return InPower(t, 4);
        case Ease::OutQuart:
            return OutPower(t, 4);
        case Ease::InOutQuart:
            return InOutPower(t, 4);
        case Ease::InQuint:
            return InPower(t, 5);
        case Ease::OutQuint:
            return OutPower(t, 5);
        case Ease::InOutQuint:
            return InOutPower(t, 5);
        case Ease::InExpo:
            return std::pow(2.0f, 10.0f * t - 10.0f);
        case Ease::OutExpo:
            return 1.0f - std::pow(2.0f, -10.0f * t);
        case Ease::InOutExpo:
            return t < 0.5f ? std::pow(2.0f, 20.0f * t - 10.0f) / 2.0f
                            : (2.0f - std::pow(2.0f, 10.0f - 20.0f * t)) / 2.0f;
        case Ease::InCirc:
            // Needs t no greater than 1, or the square root would get a negative argument.
            return 1.0f - std::sqrt(1.0f - t * t);
        case Ease::OutCirc:
            return std::sqrt(1.0f - (t - 1.0f) * (t - 1.0f));
        case Ease::InOutCirc:
            return t < 0.5f ? (1.0f - std::sqrt(1.0f - 4.0f * t * t)) / 2.0f
                            : (std::sqrt(1.0f - Power(2.0f - 2.0f * t, 2)) + 1.0f) / 2.0f;
        case Ease::InBack:
            return (kBack + 1.0f) * t * t * t - kBack * t * t;
        case Ease::OutBack: {
            const float u = t - 1.0f;
            return 1.0f + (kBack + 1.0f) * u * u * u + kBack * u * u;
        }
        // Both halves give 0.5 in the middle: with u = 1 and k for kBackInOut, the first is (k + 1
        // - k) / 2 and the second (-(k + 1) + k + 2) / 2.
        case Ease::InOutBack: {
            const float u = 2.0f * t;
            return t < 0.5f
                       ? u * u * ((kBackInOut + 1.0f) * u - kBackInOut) / 2.0f
                       : ((u - 2.0f) * (u - 2.0f) * ((kBackInOut + 1.0f) * (u - 2.0f) + kBackInOut) + 2.0f) /
                             2.0f;
        }
        case Ease::InElastic:
            return -std::pow(2.0f, 10.0f * t - 10.0f) * std::sin((10.0f * t - 10.75f) * kElastic);
        case Ease::OutElastic:
            return std::pow(2.0f, -10.0f * t) * std::sin((10.0f * t - 0.75f) * kElastic) + 1.0f;
        case Ease::InOutElastic: {
            const float s = std::sin((20.0f * t - 11.125f) * kElasticInOut);
            return t < 0.5f ? -std::pow(2.0f, 20.0f * t - 10.0f) * s / 2.0f
                            : std::pow(2.0f, 10.0f - 20.0f * t) * s / 2.0f + 1.0f;
        }
        case Ease::InBounce:
            return 1.0f - OutBounce(1.0f - t);
        case Ease::OutBounce:
            return OutBounce(t);
        // Each half runs a whole bounce at double speed: t = 0.75 gives (1 + OutBounce(0.5)) / 2,
        // about 0.883.
        case Ease::InOutBounce:
            return t < 0.5f ? (1.0f - OutBounce(1.0f - 2.0f * t)) / 2.0f
                            : (1.0f + OutBounce(2.0f * t - 1.0f)) / 2.0f;
    }
    // Reached only for a value outside the listed cases, which then eases linearly.
    return t;
}

}  // namespace

float Evaluate(Ease ease, float t) {
    // Pinned ends: the closed forms of Expo and Elastic only approach them, and a tween's last frame
    // must land exactly on its end value.
    if (!(t > 0.0f)) {
        // The negated comparison also catches NaN, for which t > 0 is false, so it yields 0 and
        // never enters the formulas.
        return 0.0f;
    }
    if (t >= 1.0f) {
        return 1.0f;
    }
    return Interior(ease, t);
}

}  // namespace qm::tween
