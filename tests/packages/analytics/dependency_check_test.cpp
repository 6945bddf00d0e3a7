/*
 * Tests the analytics dependency check: the status it gives for a usable folder, a forced failure,
 * a blocked folder and no data folder, and when and on which thread its callback runs. Check
 * starts one, runs a frame and returns what the callback noted, while other tests pass callbacks
 * of their own that stall or throw. The callback runs off the test's thread, and both running a
 * frame and destroying the engine wait for it, so its results are read after one of these.
 */
#include <cstdlib>
#include <fstream>
#include <optional>
#include <thread>

#include "engine/platform/log.h"
#include "tests/packages/analytics/analytics_fixture.h"

namespace qm::test {
namespace {

using analytics::DependencyStatus;

// Starts a check and runs one frame: under the simulated clock the check has completed by then.
struct Outcome {
    int calls = 0;
    // Starts as a failure, so a callback that did not run cannot pass for Available.
    DependencyStatus status = DependencyStatus::Other;
    std::thread::id thread;
};

class DependencyCheckTest : public AnalyticsTest {
  protected:
    Outcome Check() {
        // Shared with the callback, so the record stays alive for it even if Check has already
        // returned.
        auto outcome = std::make_shared<Outcome>();
        A().CheckAndFixDependenciesAsync([outcome](DependencyStatus status) {
            ++outcome->calls;
            outcome->status = status;
            outcome->thread = std::this_thread::get_id();
        });
        Frames(1);
        return *outcome;
    }
};

TEST_F(DependencyCheckTest, AvailableOnAWorkerThreadByTheEndOfTheFrame) {
    const Outcome outcome = Check();
    EXPECT_EQ(outcome.calls, 1);
    EXPECT_EQ(outcome.status, DependencyStatus::Available);
    // A default id belongs to no thread, so this shows that the callback ran at all; the next line
    // shows that it ran somewhere else.
    EXPECT_NE(outcome.thread, std::thread::id());
    EXPECT_NE(outcome.thread, std::this_thread::get_id());
    // The repair: the folder the files go to now exists.
    EXPECT_TRUE(std::filesystem::is_directory(DataDir() / "analytics"));
    EXPECT_EQ(A().DefaultApp().folder, DataDir() / "analytics");
}

TEST_F(DependencyCheckTest, ReturnsBeforeTheCheckRuns) {
    std::atomic<bool> release{false};
    std::atomic<int> calls{0};
    A().CheckAndFixDependenciesAsync([&](DependencyStatus) {
        // `release` is set only after the call below has returned, so a check that ran its
        // callback inline would spin here forever.
        while (!release.load()) {
            std::this_thread::yield();
        }
        ++calls;
    });
    EXPECT_EQ(calls.load(), 0);
    release = true;
    Frames(1);
    EXPECT_EQ(calls.load(), 1);
}

TEST_F(DependencyCheckTest, ForcedStatusFailsEveryCheckUntilLifted) {
    A().ForceDependencyStatus(DependencyStatus::Disabled);
    // Asked twice, because a forced status is not used up by one check; it holds until it is
    // lifted.
    EXPECT_EQ(Check().status, DependencyStatus::Disabled);
    EXPECT_EQ(Check().status, DependencyStatus::Disabled);
    A().ForceDependencyStatus(std::nullopt);
    EXPECT_EQ(Check().status, DependencyStatus::Available);
}

TEST_F(DependencyCheckTest, EnvironmentVariableForcesAFailureByName) {
    struct Case {
        const char* value;
        DependencyStatus status;
    };
    // The variable is set anew for each row on the same engine, so it has to be read at each check
    // and not once at the start. Text that names no status still fails the check, as Other.
    for (const Case& c :
         {Case{"Outdated", DependencyStatus::Outdated}, Case{"Missing", DependencyStatus::Missing},
          Case{"no such reason", DependencyStatus::Other}, Case{"", DependencyStatus::Available}}) {
        ::setenv(analytics::Analytics::kForceFailureVariable, c.value, 1);
        EXPECT_EQ(Check().status, c.status) << c.value;
    }
    ::unsetenv(analytics::Analytics::kForceFailureVariable);
}

TEST_F(DependencyCheckTest, UnwritableFolderFailsTheCheck) {
    std::filesystem::create_directories(DataDir());
    // A plain file takes the folder's name, so the folder cannot be made. Unlike permission bits,
    // this also stops a user with full rights.
    std::ofstream(DataDir() / "analytics") << "a file where the folder should be";
    EXPECT_EQ(Check().status, DependencyStatus::Unwritable);
}

TEST_F(DependencyCheckTest, NoDataDirIsMissing) {
    engine::EngineOptions options;
    options.logToTerminal = false;
    engine::Engine bare(options);
    std::optional<DependencyStatus> seen;
    analytics::Service(bare).CheckAndFixDependenciesAsync([&](DependencyStatus s) { seen = s; });
    // This engine is separate from the fixture's, so Frames would not advance it.
    bare.RunFrame();
    EXPECT_EQ(seen, DependencyStatus::Missing);
    EXPECT_TRUE(analytics::Service(bare).EventsFile().empty());
}

TEST_F(DependencyCheckTest, ContinuationThatThrowsIsLogged) {
    // An exception that leaves a thread's function ends the process, so the service has to catch
    // this one and log it.
    A().CheckAndFixDependenciesAsync([](DependencyStatus) { throw std::runtime_error("boom"); });
    Frames(1);
    EXPECT_EQ(Log().Count("the dependency check's continuation failed: boom", engine::LogLevel::Error), 1u);
}

TEST_F(DependencyCheckTest, ShutdownWaitsForAPendingCheck) {
    std::atomic<int> calls{0};
    A().CheckAndFixDependenciesAsync([&](DependencyStatus) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        ++calls;
    });
    // No frame is run first, so the engine's teardown alone has to wait for the callback, which
    // writes to a local of this test. The 20 ms sleep keeps it busy while the engine goes.
    _engine.reset();
    EXPECT_EQ(calls.load(), 1);
}

TEST(DependencyStatusNames, RoundTrip) {
    for (DependencyStatus s :
         {DependencyStatus::Available, DependencyStatus::Missing, DependencyStatus::Unwritable,
          DependencyStatus::Disabled, DependencyStatus::Outdated, DependencyStatus::Other}) {
        EXPECT_EQ(analytics::ParseStatus(analytics::StatusName(s)), s);
    }
    // Names are matched with their case, so the lower-case form is not a status.
    EXPECT_EQ(analytics::ParseStatus("available"), std::nullopt);
}

}  // namespace
}  // namespace qm::test
