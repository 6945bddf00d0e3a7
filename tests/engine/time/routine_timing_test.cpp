/*
 * Checks on which frame a waiting routine resumes, for frame, game time, real time and condition
 * waits. The simulated clock advances 1/60 s a frame, so each expected frame number can be worked
 * out from the wait, the time scale and the frame of the start. Routines record the frame count
 * when they resume, and the tests compare it with that number. Further tests cover the first step,
 * which runs inside Start, and the order in which routines run within one pass.
 */
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "tests/engine/time/routine_fixture.h"

namespace qm::engine::testing {
namespace {

using Wait = std::variant<NextFrame, WaitSeconds, WaitRealSeconds>;

// One coroutine serves all three kinds of wait, so the table below can hold them as data. The
// variant is taken by value and lives in the coroutine frame, which keeps `game` valid across the
// suspension.
Routine AwaitOnce(Wait wait, const Time& time, uint64_t& resumedOn) {
    if (std::holds_alternative<NextFrame>(wait)) {
        co_await NextFrame{};
    } else if (const auto* game = std::get_if<WaitSeconds>(&wait)) {
        co_await *game;
    } else {
        co_await std::get<WaitRealSeconds>(wait);
    }
    resumedOn = time.FrameCount();
}

struct TimingCase {
    std::string name;
    Wait wait;
    float scale;
    uint64_t startFrame;  // 0: before the first frame; else during that frame, before the routine step
    uint64_t resumedOn;   // 0: never within 600 frames
};

class RoutineTimingTest : public RoutineTest, public ::testing::WithParamInterface<TimingCase> {};

TEST_P(RoutineTimingTest, ResumesOnTheExpectedFrame) {
    const TimingCase& c = GetParam();
    time.SetTimeScale(c.scale);
    uint64_t resumedOn = 0;
    RoutineHandle handle;
    // Start frame 0 means before any frame has begun. The loop counts from 1, so the start inside
    // it cannot happen a second time.
    if (c.startFrame == 0) {
        handle = routines.Start(AwaitOnce(c.wait, time, resumedOn), probe);
    }
    // Ends early once the routine has resumed. A case that expects 0 runs all 600 frames, and its
    // routine must still be running afterwards.
    for (uint64_t frame = 1; frame <= 600 && resumedOn == 0; ++frame) {
        RunFrame([&] {
            if (frame == c.startFrame) {
                handle = routines.Start(AwaitOnce(c.wait, time, resumedOn), probe);
            }
        });
    }
    EXPECT_EQ(resumedOn, c.resumedOn);
    EXPECT_EQ(routines.IsRunning(handle), c.resumedOn == 0);
}

// Expected frame = start frame + wait in seconds / scale * 60, where real waits leave out the
// scale. One second at half scale from frame 0 gives 120; two real seconds from frame 5 give 5 +
// 120 = 125. A wait of zero seconds started during frame 10 still resumes on 11, because the
// routine step of the frame in which a wait begins does not end it.
INSTANTIATE_TEST_SUITE_P(
    Waits, RoutineTimingTest,
    ::testing::Values(TimingCase{"NextFrameAtStart", NextFrame{}, 1.0f, 0, 1},
                      TimingCase{"NextFrameMidFrame", NextFrame{}, 1.0f, 10, 11},
                      TimingCase{"NextFramePaused", NextFrame{}, 0.0f, 10, 11},
                      TimingCase{"OneSecond", WaitSeconds{1.0}, 1.0f, 0, 60},
                      TimingCase{"OneSecondFromFrame10", WaitSeconds{1.0}, 1.0f, 10, 70},
                      TimingCase{"HalfSecond", WaitSeconds{0.5}, 1.0f, 0, 30},
                      TimingCase{"ZeroSecondsMidFrame", WaitSeconds{0.0}, 1.0f, 10, 11},
                      TimingCase{"OneSecondAtHalfScale", WaitSeconds{1.0}, 0.5f, 0, 120},
                      TimingCase{"TwoSecondsAtDoubleScale", WaitSeconds{2.0}, 2.0f, 0, 60},
                      TimingCase{"GameSecondsPaused", WaitSeconds{1.0}, 0.0f, 0, 0},
                      TimingCase{"RealSecond", WaitRealSeconds{1.0}, 1.0f, 0, 60},
                      TimingCase{"RealSecondPaused", WaitRealSeconds{1.0}, 0.0f, 0, 60},
                      TimingCase{"RealTwoSecondsAtHalfScale", WaitRealSeconds{2.0}, 0.5f, 5, 125}),
    [](const ::testing::TestParamInfo<TimingCase>& param) { return param.param.name; });

Routine FirstStep(bool& ran, bool& resumed) {
    ran = true;
    co_await NextFrame{};
    resumed = true;
}

// Start is called between frames, after the third, so `ran` can only have been set by the call
// itself. The rest of the routine needs the next frame's routine step.
TEST_F(RoutineTest, FirstStepRunsInsideTheStartCall) {
    bool ran = false;
    bool resumed = false;
    RunFrames(3);
    const RoutineHandle handle = routines.Start(FirstStep(ran, resumed), probe);
    EXPECT_TRUE(ran);
    EXPECT_FALSE(resumed);
    EXPECT_TRUE(handle);
    EXPECT_TRUE(routines.IsRunning(handle));
    EXPECT_EQ(routines.Count(), 1u);
    RunFrame();
    EXPECT_TRUE(resumed);
    EXPECT_FALSE(routines.IsRunning(handle));
    EXPECT_EQ(routines.Count(), 0u);
}

Routine ReturnsAtOnce(int& steps) {
    ++steps;
    co_return;
}

// The routine is already over when Start returns, so the handle refers to a finished routine and
// nothing is left in the scheduler to resume.
TEST_F(RoutineTest, RoutineThatNeverWaitsEndsInsideTheStartCall) {
    int steps = 0;
    const RoutineHandle handle = routines.Start(ReturnsAtOnce(steps), probe);
    EXPECT_EQ(steps, 1);
    EXPECT_FALSE(routines.IsRunning(handle));
    EXPECT_EQ(routines.Count(), 0u);
    RunFrames(2);
    EXPECT_EQ(steps, 1);
}

// Each wait's end is taken from the clock at the moment it is awaited, not when the routine began.
Routine Chain(const Time& time, std::vector<uint64_t>& frames, bool& flag) {
    co_await NextFrame{};
    frames.push_back(time.FrameCount());
    co_await WaitSeconds{0.5};
    frames.push_back(time.FrameCount());
    co_await WaitRealSeconds{0.25};
    frames.push_back(time.FrameCount());
    co_await WaitUntil{[&flag] { return flag; }};
    frames.push_back(time.FrameCount());
    co_await WaitSeconds{1.0};
    frames.push_back(time.FrameCount());
}

// Resumes on frame 1, then 30 frames later on 31, then 15 later on 46. The condition holds from
// frame 101, and the last second counts from there: 101 + 60 = 161. Time spent waiting for the
// flag does not shorten the wait that follows it.
TEST_F(RoutineTest, WaitsChainFromTheFrameTheyAreAwaited) {
    std::vector<uint64_t> frames;
    bool flag = false;
    routines.Start(Chain(time, frames, flag), probe);
    RunFrames(100);
    EXPECT_EQ(frames, (std::vector<uint64_t>{1, 31, 46}));
    // The flag is set before the routine step of frame 101, so the condition is seen as true in
    // that same frame.
    RunFrame([&] { flag = true; });
    RunFrames(59);
    EXPECT_EQ(frames, (std::vector<uint64_t>{1, 31, 46, 101}));
    RunFrame();
    EXPECT_EQ(frames, (std::vector<uint64_t>{1, 31, 46, 101, 161}));
    EXPECT_EQ(routines.Count(), 0u);
}

Routine WaitForFlag(const Time& time, std::function<bool()> predicate, uint64_t& resumedOn) {
    co_await WaitUntil{std::move(predicate)};
    resumedOn = time.FrameCount();
}

TEST_F(RoutineTest, WaitUntilIsNotCheckedInTheFrameItWasAwaited) {
    int checks = 0;
    uint64_t resumedOn = 0;
    RunFrame([&] {
        // The condition is true on its very first call, so a check made too early would show up
        // both in `checks` and in `resumedOn`.
        routines.Start(WaitForFlag(
                           time, [&checks] { return ++checks > 0; }, resumedOn),
                       probe);
    });
    EXPECT_EQ(checks, 0);
    EXPECT_EQ(resumedOn, 0u);
    RunFrame();
    EXPECT_EQ(checks, 1);
    EXPECT_EQ(resumedOn, 2u);
}

// The wait begins during frame 5, so frames 6 to 19 make 14 failed checks. On frame 20 the 15th
// check succeeds and the routine resumes in the same step. After that the condition is not called
// again.
TEST_F(RoutineTest, WaitUntilIsCheckedOncePerFrameUntilTrue) {
    int checks = 0;
    bool flag = false;
    uint64_t resumedOn = 0;
    RunFrames(4);
    RunFrame([&] {
        routines.Start(WaitForFlag(
                           time,
                           [&] {
                               ++checks;
                               return flag;
                           },
                           resumedOn),
                       probe);
    });
    RunFrames(14);
    EXPECT_EQ(checks, 14);
    EXPECT_EQ(resumedOn, 0u);
    RunFrame([&] { flag = true; });
    EXPECT_EQ(checks, 15);
    EXPECT_EQ(resumedOn, 20u);
    RunFrames(3);
    EXPECT_EQ(checks, 15);
}

Routine Child(const Time& time, std::vector<std::string>& events) {
    events.push_back("child first step on " + std::to_string(time.FrameCount()));
    co_await NextFrame{};
    events.push_back("child resumed on " + std::to_string(time.FrameCount()));
}

Routine Parent(RoutineScheduler& routines, Component& owner, std::vector<std::string>& events) {
    co_await NextFrame{};
    events.push_back("parent resumed on " + std::to_string(routines.GetTime().FrameCount()));
    // Start is called here while the scheduler is in the middle of its own update, so it must
    // accept a new routine during a pass. The child's first step runs at once, nested inside the
    // parent's step, before "parent continues" is recorded.
    routines.Start(Child(routines.GetTime(), events), owner);
    events.push_back("parent continues");
    co_await NextFrame{};
    events.push_back("parent resumed on " + std::to_string(routines.GetTime().FrameCount()));
}

// The child starts during the pass of frame 1 but is not resumed in it, so two routines are left
// after that frame. On frame 2 the parent goes first because it started earlier.
TEST_F(RoutineTest, RoutineStartedDuringTheRoutineStepWaitsForTheNextPass) {
    std::vector<std::string> events;
    routines.Start(Parent(routines, probe, events), probe);
    RunFrame();
    EXPECT_EQ(routines.Count(), 2u);
    RunFrames(2);
    EXPECT_EQ(events,
              (std::vector<std::string>{"parent resumed on 1", "child first step on 1", "parent continues",
                                        "parent resumed on 2", "child resumed on 2"}));
    EXPECT_EQ(routines.Count(), 0u);
}

Routine Record(int index, std::vector<int>& order) {
    co_await WaitSeconds{0.1};
    order.push_back(index);
}

// 0.1 s is 6 frames, so nothing is recorded after 5 frames and all four routines come due together
// on the sixth. Their order is then decided by the start order alone.
TEST_F(RoutineTest, RoutinesDueInTheSameFrameResumeInTheOrderTheyStarted) {
    std::vector<int> order;
    for (int index = 0; index < 4; ++index) {
        routines.Start(Record(index, order), probe);
    }
    RunFrames(5);
    EXPECT_TRUE(order.empty());
    RunFrame();
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3}));
}

}  // namespace
}  // namespace qm::engine::testing
