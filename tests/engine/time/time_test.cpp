/*
 * Checks the frame clock: frame count, real time, scaled game time and the number of fixed steps
 * due in each frame. BeginFrame is what moves the clock, so the tests set scales or step lengths
 * between frames and read the values afterwards. With the simulated clock a frame lasts 1/60 s
 * unless another length is given, which allows exact expectations. The last test uses the real
 * clock and sleeps, so it checks bounds and relations instead of fixed totals.
 */
#include "engine/time/time.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

namespace qm::engine {
namespace {

constexpr double kStep = 1.0 / 60.0;

void RunFrames(Time& time, int frames) {
    for (int i = 0; i < frames; ++i) {
        time.BeginFrame();
    }
}

TEST(TimeTest, BeforeAnyFrameEverythingIsZero) {
    const Time time(true);
    EXPECT_EQ(time.FrameCount(), 0u);
    EXPECT_EQ(time.GameTime(), 0.0);
    EXPECT_EQ(time.RealTime(), 0.0);
    EXPECT_EQ(time.DeltaTime(), 0.0f);
    EXPECT_EQ(time.UnscaledDeltaTime(), 0.0f);
    EXPECT_EQ(time.FixedStepsDue(), 0);
    EXPECT_TRUE(time.IsSimulated());
}

// The totals are compared with EXPECT_EQ, without tolerance. Adding 1/60 sixty times in floating
// point could miss 1.0 by a rounding error, so the clock may not build its time by summing frame
// lengths.
TEST(TimeTest, SixtySimulatedFramesMakeExactlyOneSecond) {
    Time time(true);
    RunFrames(time, 1);
    EXPECT_EQ(time.FrameCount(), 1u);
    EXPECT_EQ(time.RealTime(), kStep);
    EXPECT_FLOAT_EQ(time.DeltaTime(), static_cast<float>(kStep));
    EXPECT_FLOAT_EQ(time.UnscaledDeltaTime(), static_cast<float>(kStep));

    RunFrames(time, 59);
    EXPECT_EQ(time.FrameCount(), 60u);
    EXPECT_EQ(time.RealTime(), 1.0);
    EXPECT_EQ(time.GameTime(), 1.0);

    // Derived from the count, so no drift builds up over a long run.
    RunFrames(time, 60 * 60 * 10 - 60);
    EXPECT_EQ(time.RealTime(), 600.0);
    EXPECT_EQ(time.GameTime(), 600.0);
}

// 30 frames at normal scale give 0.5 s on both clocks; the 60 paused frames add 1 s to real time
// only.
TEST(TimeTest, ZeroScaleFreezesGameTimeButNotRealTime) {
    Time time(true);
    RunFrames(time, 30);
    time.SetTimeScale(0.0f);
    RunFrames(time, 60);
    EXPECT_DOUBLE_EQ(time.GameTime(), 0.5);
    EXPECT_DOUBLE_EQ(time.RealTime(), 1.5);
    EXPECT_EQ(time.DeltaTime(), 0.0f);
    EXPECT_FLOAT_EQ(time.UnscaledDeltaTime(), static_cast<float>(kStep));
    EXPECT_EQ(time.TimeScale(), 0.0f);
}

TEST(TimeTest, ScaleChangeTakesEffectFromTheNextFrame) {
    Time time(true);
    RunFrames(time, 30);
    time.SetTimeScale(0.5f);
    // The frame already begun keeps the time it started with.
    EXPECT_DOUBLE_EQ(time.GameTime(), 0.5);
    EXPECT_FLOAT_EQ(time.DeltaTime(), static_cast<float>(kStep));

    RunFrames(time, 1);
    EXPECT_FLOAT_EQ(time.DeltaTime(), static_cast<float>(kStep * 0.5));
    EXPECT_FLOAT_EQ(time.UnscaledDeltaTime(), static_cast<float>(kStep));

    // Together with the frame above, 60 frames at half scale add 0.5 s of game time and 1 s of
    // real time. The 30 frames at double scale below add 1 s and 0.5 s, so both clocks meet at
    // 2.0. Time already counted is not rescaled when the scale changes.
    RunFrames(time, 59);
    EXPECT_DOUBLE_EQ(time.GameTime(), 1.0);
    EXPECT_DOUBLE_EQ(time.RealTime(), 1.5);

    time.SetTimeScale(2.0f);
    RunFrames(time, 30);
    EXPECT_DOUBLE_EQ(time.GameTime(), 2.0);
    EXPECT_DOUBLE_EQ(time.RealTime(), 2.0);
}

// The negative value is stored as 0, so game time stands still at 10 frames instead of running
// backwards.
TEST(TimeTest, NegativeScaleIsTreatedAsPause) {
    Time time(true);
    RunFrames(time, 10);
    time.SetTimeScale(-1.0f);
    RunFrames(time, 10);
    EXPECT_EQ(time.TimeScale(), 0.0f);
    EXPECT_DOUBLE_EQ(time.GameTime(), 10 * kStep);
}

struct FixedStepCase {
    float scale;
    std::vector<int> firstFrames;  // steps due on frames 1, 2, ...
    int totalIn120Frames;
};

class FixedStepsTest : public ::testing::TestWithParam<FixedStepCase> {};

TEST_P(FixedStepsTest, StepsDuePerFrameAtSixtyHertz) {
    const FixedStepCase& c = GetParam();
    Time time(true);
    time.SetTimeScale(c.scale);
    int total = 0;
    for (int frame = 1; frame <= 120; ++frame) {
        time.BeginFrame();
        // Only the opening frames are compared one by one; later frames count through the total
        // alone.
        if (static_cast<size_t>(frame) <= c.firstFrames.size()) {
            EXPECT_EQ(time.FixedStepsDue(), c.firstFrames[static_cast<size_t>(frame - 1)])
                << "frame " << frame;
        }
        total += time.FixedStepsDue();
    }
    EXPECT_EQ(total, c.totalIn120Frames);
}

INSTANTIATE_TEST_SUITE_P(Scales, FixedStepsTest,
                         ::testing::Values(FixedStepCase{1.0f, {1, 1, 1, 1, 1, 1}, 120},
                                           FixedStepCase{0.5f, {0, 1, 0, 1, 0, 1}, 60},
                                           FixedStepCase{0.0f, {0, 0, 0, 0, 0, 0}, 0},
                                           FixedStepCase{2.0f, {2, 2, 2, 2}, 240}));

TEST(TimeTest, LongFrameRunsAtMostEightStepsAndDropsTheRest) {
    Time time(true, 0.5);  // 30 fixed steps of game time a frame
    time.BeginFrame();
    EXPECT_EQ(time.FixedStepsDue(), Time::kMaxFixedStepsPerFrame);
    time.BeginFrame();
    EXPECT_EQ(time.FixedStepsDue(), Time::kMaxFixedStepsPerFrame);
    // With no new game time, any step due on the next frame could only come from the steps cut off
    // by the limit in the two frames before.
    time.SetTimeScale(0.0f);
    // A dropped backlog is not paid back once frames get short again.
    time.BeginFrame();
    EXPECT_EQ(time.FixedStepsDue(), 0);
}

// The change comes at 0.5 s, after 30 steps of 1/60 s. Counting goes on from that point, so each
// frame adds half of a 1/30 s step and one is due on every second frame. Dividing the whole game
// time by the new step would give 15, fewer than the 30 steps already taken.
TEST(TimeTest, ChangingTheFixedStepCountsFromTheLastBoundary) {
    Time time(true);
    RunFrames(time, 30);
    time.SetFixedDeltaTime(1.0 / 30.0);
    std::vector<int> due;
    for (int i = 0; i < 4; ++i) {
        time.BeginFrame();
        due.push_back(time.FixedStepsDue());
    }
    EXPECT_EQ(due, (std::vector<int>{0, 1, 0, 1}));

    // A step of zero is refused and the previous length stays in force.
    time.SetFixedDeltaTime(0.0);
    EXPECT_DOUBLE_EQ(time.FixedDeltaTime(), 1.0 / 30.0);
}

TEST(TimeTest, RealClockIsMonotonicAndClampsLongFrames) {
    Time time(false);
    EXPECT_FALSE(time.IsSimulated());
    double previous = 0.0;
    for (int i = 0; i < 3; ++i) {
        // The sleep makes sure that the clock has moved on, since the next check requires real
        // time to grow strictly.
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        time.BeginFrame();
        EXPECT_GT(time.RealTime(), previous);
        EXPECT_GE(time.UnscaledDeltaTime(), 0.0f);
        EXPECT_DOUBLE_EQ(time.GameTime(), time.RealTime());
        previous = time.RealTime();
    }

    // The pause has to be longer than kMaxRealDelta for the clamp to act. RealTime then grows by
    // the clamped amount, not by the time that really passed, so it falls behind the system's
    // clock after a long frame.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    time.BeginFrame();
    EXPECT_FLOAT_EQ(time.UnscaledDeltaTime(), static_cast<float>(Time::kMaxRealDelta));
    EXPECT_DOUBLE_EQ(time.RealTime(), previous + Time::kMaxRealDelta);
    EXPECT_LE(time.FixedStepsDue(), Time::kMaxFixedStepsPerFrame);
}

}  // namespace
}  // namespace qm::engine
