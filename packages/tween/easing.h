#pragma once

namespace qm::tween {

// How a tween's progress maps to its value. In eases start slowly, Out eases end slowly, InOut do
// both. Back overshoots past the ends, Elastic oscillates around them, Bounce rebounds at the end.
enum class Ease {
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InQuint,
    OutQuint,
    InOutQuint,
    InExpo,
    OutExpo,
    InOutExpo,
    InCirc,
    OutCirc,
    InOutCirc,
    InBack,
    OutBack,
    InOutBack,
    InElastic,
    OutElastic,
    InOutElastic,
    InBounce,
    OutBounce,
    InOutBounce,
};

// The ease every tween has unless told otherwise.
inline constexpr Ease kDefaultEase = Ease::OutQuad;

// Eased progress for linear progress `t` in 0..1 (clamped). Exactly 0 at 0 and exactly 1 at 1; Back
// and Elastic leave 0..1 in between.
float Evaluate(Ease ease, float t);

}  // namespace qm::tween
