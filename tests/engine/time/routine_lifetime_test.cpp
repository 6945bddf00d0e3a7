/*
 * Checks how a routine comes to an end and when its coroutine frame is freed: stopped by handle,
 * by its own step or by another routine, ended with its owner or scheduler, or ended by an
 * exception. The tests start small coroutines, run whole frames and compare counters with the
 * number of frames run. Frame lifetime is seen through a shared pointer moved into the coroutine,
 * whose weak counterpart expires once the frame is gone. The coroutines write through references
 * to test locals, so those locals must outlive the last resume.
 */
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/lifecycle.h"
#include "tests/engine/time/routine_fixture.h"

namespace qm::engine::testing {
namespace {

// Counts frames it was resumed on; `keep` lives in the coroutine frame, so its expiry shows that the
// frame was destroyed.
Routine Ticker(int& ticks, std::shared_ptr<int> keep) {
    for (;;) {
        // The wait comes before the increment, so the first step, which runs inside Start, adds
        // nothing. A routine started before frame 1 therefore has as many ticks as frames run: 3
        // after RunFrames(3).
        co_await NextFrame{};
        ++ticks;
        (void)keep;
    }
}

TEST(RoutineObjectTest, UnstartedRoutineFreesItsFrame) {
    auto keep = std::make_shared<int>(0);
    const std::weak_ptr<int> watch = keep;
    int ticks = 0;
    Routine routine = Ticker(ticks, std::move(keep));
    // The move hands the frame over without destroying it. Overwriting `moved` with an empty
    // Routine then has to release it, although no scheduler ever saw the routine.
    Routine moved = std::move(routine);
    EXPECT_FALSE(watch.expired());
    moved = Routine{};
    EXPECT_TRUE(watch.expired());
    EXPECT_EQ(ticks, 0);
}

TEST_F(RoutineTest, StopEndsTheRoutineAndFreesItsFrame) {
    auto keep = std::make_shared<int>(0);
    const std::weak_ptr<int> watch = keep;
    int ticks = 0;
    const RoutineHandle handle = routines.Start(Ticker(ticks, std::move(keep)), probe);
    RunFrames(3);
    EXPECT_EQ(ticks, 3);
    routines.Stop(handle);
    EXPECT_TRUE(watch.expired());
    EXPECT_FALSE(routines.IsRunning(handle));
    RunFrames(3);
    EXPECT_EQ(ticks, 3);
    // Stale and empty handles are harmless.
    routines.Stop(handle);
    routines.Stop(RoutineHandle{});
    EXPECT_EQ(routines.Count(), 0u);
}

TEST_F(RoutineTest, SchedulerFreesTheFramesOfRoutinesStillRunning) {
    auto keep = std::make_shared<int>(0);
    const std::weak_ptr<int> watch = keep;
    int ticks = 0;
    {
        // A second scheduler in its own scope, so that its destructor runs while the routine is
        // still suspended in its first wait.
        RoutineScheduler scheduler(time, log);
        scheduler.Start(Ticker(ticks, std::move(keep)), probe);
        EXPECT_FALSE(watch.expired());
    }
    EXPECT_TRUE(watch.expired());
}

struct SelfStop {
    RoutineHandle self;
    bool frameAliveAfterStop = false;
    bool reachedAfterStop = false;
    bool resumedAgain = false;
};

Routine StopsItself(RoutineScheduler& routines, SelfStop& state, std::shared_ptr<int> keep) {
    const std::weak_ptr<int> watch = keep;
    co_await NextFrame{};
    // Stop takes effect at once for IsRunning, but the frame has to stay alive until this step
    // suspends, because the lines below still use locals and parameters stored in it.
    routines.Stop(state.self);
    state.frameAliveAfterStop = !watch.expired() && !routines.IsRunning(state.self);
    state.reachedAfterStop = true;
    co_await NextFrame{};
    state.resumedAgain = true;
}

TEST_F(RoutineTest, StopFromInsideItsOwnStepEndsItAfterTheStep) {
    auto keep = std::make_shared<int>(0);
    const std::weak_ptr<int> watch = keep;
    SelfStop state;
    // The handle exists only after Start returns, when the first step is already over. The routine
    // reads `state.self` on frame 1, after its first wait, so the assignment comes in time.
    state.self = routines.Start(StopsItself(routines, state, std::move(keep)), probe);
    RunFrame();
    EXPECT_TRUE(state.reachedAfterStop);
    EXPECT_TRUE(state.frameAliveAfterStop);
    EXPECT_TRUE(watch.expired());
    RunFrames(2);
    EXPECT_FALSE(state.resumedAgain);
    EXPECT_EQ(routines.Count(), 0u);
}

// Takes the handle by reference because the victim is started after this routine. A copy would
// keep the empty handle from before that start.
Routine StopsAnother(RoutineScheduler& routines, const RoutineHandle& other) {
    co_await NextFrame{};
    routines.Stop(other);
}

TEST_F(RoutineTest, StepCanStopAnotherRoutine) {
    int ticks = 0;
    RoutineHandle victim;
    routines.Start(StopsAnother(routines, victim), probe);
    victim = routines.Start(Ticker(ticks, nullptr), probe);
    RunFrames(3);
    // The victim started later, so it is resumed after the stopper in the same pass: never.
    EXPECT_EQ(ticks, 0);
    EXPECT_FALSE(routines.IsRunning(victim));
}

// Both routines of `probe` share one counter, so a single frame brings `mine` to 2 and it stays
// there. The routine of `other` goes on: 1 tick before the stop and 2 after make 3.
TEST_F(RoutineTest, StopAllOwnedByLeavesOtherOwnersAlone) {
    auto& other = object.Attach<RoutineProbe>();
    int mine = 0;
    int theirs = 0;
    routines.Start(Ticker(mine, nullptr), probe);
    routines.Start(Ticker(mine, nullptr), probe);
    routines.Start(Ticker(theirs, nullptr), other);
    RunFrame();
    routines.StopAllOwnedBy(probe);
    EXPECT_EQ(routines.Count(), 1u);
    RunFrames(2);
    EXPECT_EQ(mine, 2);
    EXPECT_EQ(theirs, 3);
    routines.StopAll();
    EXPECT_EQ(routines.Count(), 0u);
}

TEST_F(RoutineTest, DisablingOnlyTheComponentKeepsItsRoutinesRunning) {
    int ticks = 0;
    const RoutineHandle handle = routines.Start(Ticker(ticks, nullptr), probe);
    RunFrame();
    // Only the component is switched off; its object stays active, so the ticks go on: 1 before
    // this line and 2 after.
    probe.SetEnabled(false);
    RunFrames(2);
    EXPECT_EQ(ticks, 3);
    EXPECT_TRUE(routines.IsRunning(handle));
}

TEST_F(RoutineTest, DeactivatingTheObjectEndsItsRoutinesForGood) {
    auto keep = std::make_shared<int>(0);
    const std::weak_ptr<int> watch = keep;
    int ticks = 0;
    const RoutineHandle handle = routines.Start(Ticker(ticks, std::move(keep)), probe);
    RunFrame();
    // The result is checked after one more frame, so the test does not fix whether the routine
    // ends in this call or in the next routine step. The object is then reactivated to show that
    // the ended routine is not revived: ticks stay at 1.
    object.SetActive(false);
    RunFrame();
    EXPECT_FALSE(routines.IsRunning(handle));
    EXPECT_TRUE(watch.expired());
    object.SetActive(true);
    RunFrames(2);
    EXPECT_EQ(ticks, 1);
}

TEST_F(RoutineTest, DestroyedOwnerEndsTheRoutine) {
    int ticks = 0;
    const RoutineHandle handle = routines.Start(Ticker(ticks, nullptr), probe);
    RunFrame();
    Lifecycle::Destroy(object);
    RunFrame();
    EXPECT_EQ(ticks, 1);
    EXPECT_FALSE(routines.IsRunning(handle));
}

// Here the owner's memory is really released, with no Destroy call first. The scheduler still
// holds the routine at that point and must find out that the owner is gone without reading the
// component.
TEST_F(RoutineTest, FreedOwnerIsNeverTouchedAgain) {
    auto doomed = std::make_unique<SceneObject>("Doomed");
    auto& owner = doomed->Attach<RoutineProbe>();
    int ticks = 0;
    const RoutineHandle handle = routines.Start(Ticker(ticks, nullptr), owner);
    RunFrame();
    doomed.reset();
    RunFrame();
    EXPECT_EQ(ticks, 1);
    EXPECT_FALSE(routines.IsRunning(handle));
}

TEST_F(RoutineTest, StartOnAnInactiveObjectRunsNothing) {
    object.SetActive(false);
    int ticks = 0;
    bool ran = false;
    bool resumed = false;
    const RoutineHandle handle = routines.Start(Ticker(ticks, nullptr), probe);
    // The lambda captures nothing and gets its references as parameters, which are kept in the
    // coroutine frame. Captures would live in the temporary closure, which is gone by the time a
    // started routine resumes.
    routines.Start(
        [](bool& r, bool& s) -> Routine {
            r = true;
            co_await NextFrame{};
            s = true;
        }(ran, resumed),
        probe);
    EXPECT_FALSE(handle);
    EXPECT_FALSE(ran);
    EXPECT_EQ(routines.Count(), 0u);
    EXPECT_EQ(log.Count("routine not started", LogLevel::Warning), 2u);
}

// With `atFirstStep` the exception is thrown while Start is still running; otherwise it is thrown
// on frame 1, inside the scheduler's update.
Routine Throws(bool atFirstStep, bool& after) {
    if (!atFirstStep) {
        co_await NextFrame{};
    }
    throw std::runtime_error("index out of range");
    co_await NextFrame{};
    after = true;
}

class RoutineExceptionTest : public RoutineTest, public ::testing::WithParamInterface<bool> {};

// The ticker is started first and must reach 3 ticks in 3 frames, so the exception neither leaves
// Start or Update nor disturbs other routines. The single log entry has to name the owner's path
// and carry the exception text.
TEST_P(RoutineExceptionTest, ExceptionIsLoggedAndEndsOnlyThatRoutine) {
    int ticks = 0;
    bool after = false;
    routines.Start(Ticker(ticks, nullptr), probe);
    const RoutineHandle failing = routines.Start(Throws(GetParam(), after), probe);
    RunFrames(3);
    EXPECT_FALSE(after);
    EXPECT_FALSE(routines.IsRunning(failing));
    EXPECT_EQ(ticks, 3);
    EXPECT_EQ(routines.Count(), 1u);
    const auto entries = log.Captured();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].level, LogLevel::Error);
    EXPECT_NE(entries[0].message.find(probe.DebugPath()), std::string::npos) << entries[0].message;
    EXPECT_NE(entries[0].message.find("index out of range"), std::string::npos) << entries[0].message;
}

INSTANTIATE_TEST_SUITE_P(FirstOrLaterStep, RoutineExceptionTest, ::testing::Bool());

TEST_F(RoutineTest, ThrowingWaitConditionIsLoggedAndEndsTheRoutine) {
    uint64_t resumedOn = 0;
    const RoutineHandle handle = routines.Start(
        [](const Time& t, uint64_t& r) -> Routine {
            // This exception comes from the condition, which is called while the routine is
            // suspended, not from the routine's body. The body is not resumed, so `resumedOn`
            // stays 0, and one log entry after two frames shows that the condition is not tried
            // again.
            co_await WaitUntil{[]() -> bool { throw std::out_of_range("no such lane"); }};
            r = t.FrameCount();
        }(time, resumedOn),
        probe);
    RunFrames(2);
    EXPECT_EQ(resumedOn, 0u);
    EXPECT_FALSE(routines.IsRunning(handle));
    EXPECT_EQ(log.Count("no such lane", LogLevel::Error), 1u);
}

}  // namespace
}  // namespace qm::engine::testing
