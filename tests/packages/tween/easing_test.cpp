/*
 * Checks the easing curves in two ways. The family tests compare the in, out and in-out forms of
 * one curve with each other, which finds a form that does not fit its siblings. The reference
 * tests compare single points with values worked out by hand, which finds a family that is
 * consistent but has the wrong shape.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "packages/tween/easing.h"

namespace qm::tween {
namespace {

struct Family {
    std::string name;
    Ease in, out, inOut;
    // Back and Elastic widen their in-out overshoot and period, so theirs is not In and Out squeezed.
    bool inOutJoinsInAndOut = true;
};

void PrintTo(const Family& f, std::ostream* os) {
    *os << f.name;
}

// The list is built at the first call and shared after that. `Back` and `Elastic` pass false for
// the flag, which skips the checks they cannot meet.
const std::vector<Family>& Families() {
    static const std::vector<Family> families = {
        {"Sine", Ease::InSine, Ease::OutSine, Ease::InOutSine},
        {"Quad", Ease::InQuad, Ease::OutQuad, Ease::InOutQuad},
        {"Cubic", Ease::InCubic, Ease::OutCubic, Ease::InOutCubic},
        {"Quart", Ease::InQuart, Ease::OutQuart, Ease::InOutQuart},
        {"Quint", Ease::InQuint, Ease::OutQuint, Ease::InOutQuint},
        {"Expo", Ease::InExpo, Ease::OutExpo, Ease::InOutExpo},
        {"Circ", Ease::InCirc, Ease::OutCirc, Ease::InOutCirc},
        {"Back", Ease::InBack, Ease::OutBack, Ease::InOutBack, false},
        {"Elastic", Ease::InElastic, Ease::OutElastic, Ease::InOutElastic, false},
        {"Bounce", Ease::InBounce, Ease::OutBounce, Ease::InOutBounce},
    };
    return families;
}

class EaseFamilyTest : public ::testing::TestWithParam<Family> {};

TEST_P(EaseFamilyTest, EndsAreExactAndOutAndInOutMirrorIn) {
    const Family& f = GetParam();
    for (const Ease ease : {f.in, f.out, f.inOut}) {
        // The ends are compared exactly, without a tolerance, so that a finished tween lands on
        // its target. Times outside 0 to 1 give the value of the nearer end.
        EXPECT_EQ(Evaluate(ease, 0.0f), 0.0f);
        EXPECT_EQ(Evaluate(ease, 1.0f), 1.0f);
        EXPECT_EQ(Evaluate(ease, -0.5f), 0.0f);
        EXPECT_EQ(Evaluate(ease, 1.5f), 1.0f);
    }
    EXPECT_NEAR(Evaluate(f.inOut, 0.5f), 0.5f, 1e-5f);
    // Samples run from 0.05 to 0.95 in steps of 0.1, so the ends, checked above, are left out.
    for (float t = 0.05f; t < 1.0f; t += 0.1f) {
        SCOPED_TRACE(t);
        // The out ease is the in ease turned by half a circle. For Quad at 0.25 that is 1 - 0.75^2
        // = 0.4375.
        EXPECT_NEAR(Evaluate(f.out, t), 1.0f - Evaluate(f.in, 1.0f - t), 1e-5f);
        // In-out is symmetric about its middle.
        EXPECT_NEAR(Evaluate(f.inOut, t), 1.0f - Evaluate(f.inOut, 1.0f - t), 1e-5f);
        // For Quad at t = 0.5, the in-out ease at 0.25 must be half of the in ease at 0.5, which
        // is 0.25 / 2 = 0.125.
        if (f.inOutJoinsInAndOut) {
            // It runs the in ease over the first half and the out ease over the second, each squeezed.
            EXPECT_NEAR(Evaluate(f.inOut, t / 2.0f), Evaluate(f.in, t) / 2.0f, 1e-5f);
            EXPECT_NEAR(Evaluate(f.inOut, 0.5f + t / 2.0f), 0.5f + Evaluate(f.out, t) / 2.0f, 1e-5f);
        }
    }
}

// The family name becomes part of the test name, so it has to be unique and made of letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(All, EaseFamilyTest, ::testing::ValuesIn(Families()),
                         [](const ::testing::TestParamInfo<Family>& param) { return param.param.name; });

struct Reference {
    Ease ease;
    float t;
    float expected;
};

// Prints the ease as its enum number, since a scoped enum has no text form of its own.
void PrintTo(const Reference& r, std::ostream* os) {
    *os << "ease " << static_cast<int>(r.ease) << " at " << r.t << " is " << r.expected;
}

class EaseReferenceTest : public ::testing::TestWithParam<Reference> {};

// The table holds points that can be worked out from the formula. `InOutCubic` at 0.75 is 1 -
// 0.5^3 / 2 = 0.9375. Some pairs mirror each other: `InBounce` at 0.5 is 1 - 0.765625 = 0.234375,
// and the two `InOutElastic` values add up to 1.
TEST_P(EaseReferenceTest, MatchesTheClosedForm) {
    const Reference& r = GetParam();
    EXPECT_NEAR(Evaluate(r.ease, r.t), r.expected, 1e-5f);
}

// Hand-computed from the defining formulas.
INSTANTIATE_TEST_SUITE_P(
    Values, EaseReferenceTest,
    ::testing::Values(Reference{Ease::Linear, 0.3f, 0.3f},
                      Reference{Ease::InSine, 0.5f, 0.29289322f},   // 1 - cos(pi/4)
                      Reference{Ease::OutSine, 0.5f, 0.70710678f},  // sin(pi/4)
                      Reference{Ease::InQuad, 0.5f, 0.25f}, Reference{Ease::OutQuad, 0.5f, 0.75f},
                      Reference{Ease::OutQuad, 0.25f, 0.4375f}, Reference{Ease::InOutQuad, 0.25f, 0.125f},
                      Reference{Ease::InCubic, 0.5f, 0.125f}, Reference{Ease::InOutCubic, 0.75f, 0.9375f},
                      Reference{Ease::InQuart, 0.5f, 0.0625f}, Reference{Ease::OutQuint, 0.5f, 0.96875f},
                      Reference{Ease::InExpo, 0.5f, 0.03125f},  // 2^-5
                      Reference{Ease::OutExpo, 0.5f, 0.96875f},
                      Reference{Ease::InCirc, 0.5f, 0.13397460f},   // 1 - sqrt(3/4)
                      Reference{Ease::InBack, 0.5f, -0.08769750f},  // 2.70158/8 - 1.70158/4
                      Reference{Ease::OutBack, 0.5f, 1.08769750f},
                      Reference{Ease::InOutBack, 0.25f, -0.09968184f},  // overshoot 1.70158 × 1.525
                      Reference{Ease::OutElastic, 0.5f, 1.015625f},     // 1 + 2^-5 sin(5 pi / 6)
                      Reference{Ease::InElastic, 0.5f, -0.015625f},
                      Reference{Ease::InOutElastic, 0.25f, 0.01196944f},  // period 4.5ths
                      Reference{Ease::InOutElastic, 0.75f, 0.98803056f},
                      Reference{Ease::OutBounce, 0.5f, 0.765625f},  // 7.5625 (1/22)^2 + 0.75
                      Reference{Ease::OutBounce, 0.2f, 0.3025f},    // 7.5625 × 0.04
                      Reference{Ease::InBounce, 0.5f, 0.234375f}));

}  // namespace
}  // namespace qm::tween
