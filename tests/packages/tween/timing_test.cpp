/*
 * Checks on which frame a tween first updates and on which it completes, for combinations of
 * duration, delay, time scale and clock. The parameterised test makes one tween per case, either
 * before the first frame or inside a frame's update pass, and its callbacks record the frame
 * numbers. The remaining tests cover the default ease, pausing and tweens chained from a
 * completion. Expected frames follow from 60 steps a second: the frame of creation, plus the
 * delay, plus the duration, with both divided by the time scale unless real time is used.
 */
#include <string>

#include "tests/packages/tween/tween_fixture.h"

namespace qm::test {
namespace {

struct TimingCase {
    std::string name;
    float duration;
    float delay;
    bool realTime;
    float timeScale;
    uint64_t madeInFrame;  // 0: before the first frame; else in that frame's update pass
    uint64_t startsOn;     // first frame the value moves or is written (0: never within 600 frames)
    uint64_t endsOn;       // frame of completion (0: never within 600 frames)
};

void PrintTo(const TimingCase& c, std::ostream* os) {
    *os << c.name;
}

class TweenTimingTest : public TweenTest, public ::testing::WithParamInterface<TimingCase> {};

TEST_P(TweenTimingTest, StartsAndEndsOnTheExpectedFrame) {
    const TimingCase& c = GetParam();
    E().GetTime().SetTimeScale(c.timeScale);
    dial->value = 5.0f;
    // Zero means "not yet" here and in the table, which works because updates happen in frames
    // numbered from 1.
    uint64_t startedOn = 0;
    uint64_t completedOn = 0;
    int completions = 0;
    auto make = [&] {
        DialTo(*dial, 8.0f, c.duration)
            .SetDelay(c.delay)
            .UseRealTime(c.realTime)
            .OnUpdate([&] { startedOn = startedOn ? startedOn : Frame(); })
            .OnComplete([&] {
                completedOn = Frame();
                ++completions;
            });
    };
    if (c.madeInFrame == 0) {
        make();
    } else {
        // One frame fewer, because FrameDoing runs the frame in which the tween is made: for 10,
        // nine frames pass first.
        Frames(static_cast<int>(c.madeInFrame) - 1);
        FrameDoing(make);
    }
    // The 30 extra frames would expose a second completion or a late write.
    const uint64_t last = c.endsOn ? c.endsOn + 30 : 600;
    while (Frame() < last) {
        Frames(1);
    }
    EXPECT_EQ(startedOn, c.startsOn);
    EXPECT_EQ(completedOn, c.endsOn);
    EXPECT_EQ(completions, c.endsOn ? 1 : 0);
    EXPECT_EQ(dial->value == 8.0f, c.endsOn != 0);
    // A tween held by a stopped clock stays registered with the runner instead of being dropped.
    EXPECT_EQ(tween::Runner(E()).ActiveCount(), c.endsOn ? 0u : 1u);
}

// DelayedMidFrame shows the sum: made in frame 5, it waits 60 frames and starts on 65, then runs
// 30 and ends on 95. At double speed a 1 s delay and a 1 s duration take 30 frames each. With game
// time stopped, a tween without delay still writes its start value on frame 1, but one with a
// delay never gets that far.
INSTANTIATE_TEST_SUITE_P(
    Durations, TweenTimingTest,
    ::testing::Values(TimingCase{"PointThreeSeconds", 0.3f, 0.0f, false, 1.0f, 0, 1, 18},
                      TimingCase{"OneSecond", 1.0f, 0.0f, false, 1.0f, 0, 1, 60},
                      TimingCase{"ThirdOfASecond", 1.0f / 3.0f, 0.0f, false, 1.0f, 0, 1, 20},
                      TimingCase{"MadeMidFrame", 0.3f, 0.0f, false, 1.0f, 10, 10, 28},
                      TimingCase{"ZeroDurationMidFrame", 0.0f, 0.0f, false, 1.0f, 10, 10, 10},
                      TimingCase{"Delayed", 0.3f, 0.2f, false, 1.0f, 0, 12, 30},
                      TimingCase{"DelayedMidFrame", 0.5f, 1.0f, false, 1.0f, 5, 65, 95},
                      TimingCase{"HalfSpeed", 0.5f, 0.0f, false, 0.5f, 0, 1, 60},
                      TimingCase{"DoubleSpeedDelayed", 1.0f, 1.0f, false, 2.0f, 0, 30, 60},
                      TimingCase{"GameTimePaused", 0.3f, 0.0f, false, 0.0f, 0, 1, 0},
                      TimingCase{"GameTimeDelayPaused", 0.3f, 0.1f, false, 0.0f, 0, 0, 0},
                      TimingCase{"RealTimePaused", 0.3f, 0.0f, true, 0.0f, 0, 1, 18},
                      TimingCase{"RealTimeDelayPaused", 0.3f, 0.2f, true, 0.0f, 7, 19, 37},
                      TimingCase{"RealTimeHalfSpeed", 1.0f, 0.0f, true, 0.5f, 0, 1, 60}),
    [](const ::testing::TestParamInfo<TimingCase>& param) { return param.param.name; });

TEST_F(TweenTimingTest, ProgressFollowsTheDefaultOutQuad) {
    DialTo(*dial, 100.0f, 1.0f);
    Frames(15);  // a quarter: 1 - 0.75²
    EXPECT_NEAR(dial->value, 43.75f, 1e-3f);
    Frames(15);
    EXPECT_NEAR(dial->value, 75.0f, 1e-3f);
}

TEST_F(TweenTimingTest, PausingHoldsGameTimeTweensAndNotRealTimeOnes) {
    float real = 0.0f;
    DialTo(*dial, 1.0f, 1.0f).SetEase(tween::Ease::Linear);
    auto realTween = tween::To(
        E(), [&] { return real; }, [&](float v) { real = v; }, 1.0f, 1.0f);
    realTween.SetEase(tween::Ease::Linear).UseRealTime();
    // Both tweens are half way here. The 60 paused frames are more than the real-time one needs to
    // finish, while the other keeps its remaining 30 frames for after the pause.
    Frames(30);
    E().GetTime().SetTimeScale(0.0f);
    Frames(60);
    EXPECT_NEAR(dial->value, 0.5f, 1e-5f);
    EXPECT_EQ(real, 1.0f);
    EXPECT_FALSE(realTween.IsActive());
    E().GetTime().SetTimeScale(1.0f);
    Frames(29);
    EXPECT_LT(dial->value, 1.0f);
    Frames(1);
    EXPECT_EQ(dial->value, 1.0f);
}

TEST_F(TweenTimingTest, ATweenMadeByACompletionStartsAtThatMoment) {
    uint64_t secondEnded = 0;
    DialTo(*dial, 1.0f, 0.1f).OnComplete([&] {
        EXPECT_EQ(Frame(), 6u);
        DialTo(*dial, 3.0f, 0.1f).OnComplete([&] { secondEnded = Frame(); });
    });
    // The second tween starts with no time elapsed on frame 6, so its own 6 frames end on 12.
    Frames(6);
    EXPECT_EQ(dial->value, 1.0f) << "the new tween writes its start value in the same step";
    Frames(6);
    EXPECT_EQ(secondEnded, 12u);
    EXPECT_EQ(dial->value, 3.0f);
}

}  // namespace
}  // namespace qm::test
