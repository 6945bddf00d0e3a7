#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <thread>

#include "tests/packages/analytics/analytics_fixture.h"

namespace qm::test {
namespace {

// Runs `body` in a forked child (no core file, stderr silenced) and returns its wait status.
// The engine's own threads may hold a runtime lock at the instant of the fork (a thread still
// starting up, under load), which the child then waits on forever; a watchdog ends such a child and
// the fork is tried again, so a hang can neither stall the suite nor pass for a crash.
int InChild(const std::function<void()>& body) {
    constexpr unsigned kWatchdogSeconds = 20;
    int status = 0;
    for (int attempt = 0; attempt < 3; ++attempt) {
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::alarm(kWatchdogSeconds);
            const rlimit noCore{0, 0};
            ::setrlimit(RLIMIT_CORE, &noCore);
            const int null = ::open("/dev/null", O_WRONLY);
            ::dup2(null, STDERR_FILENO);
            body();
            ::_exit(0);
        }
        ::waitpid(pid, &status, 0);
        if (!WIFSIGNALED(status) || WTERMSIG(status) != SIGALRM) {
            return status;
        }
    }
    ADD_FAILURE() << "the child hung on every attempt";
    return status;
}

void ThrowOnAWorker() {
    std::thread([] { throw std::runtime_error("wheel \"3\" fell off\n"); }).join();
}

struct CrashCase {
    std::string name;
    bool reporting;
    std::function<void()> crash;
    int signal;        // what ends the child
    std::string kind;  // of the record; empty: no record
};

void PrintTo(const CrashCase& c, std::ostream* os) {
    *os << c.name;
}

class CrashReportTest : public AnalyticsTest, public ::testing::WithParamInterface<CrashCase> {};

TEST_P(CrashReportTest, FatalFailureIsRecordedAndTheProcessStillEnds) {
    const CrashCase& c = GetParam();
    analytics::Analytics& service = A();
    const int status = InChild([&] {
        service.SetCrashReportingEnabled(c.reporting);
        c.crash();
    });
#if !defined(__SANITIZE_ADDRESS__)
    // (The address sanitizer turns fatal signals into its own report and exit status.)
    ASSERT_TRUE(WIFSIGNALED(status)) << status;
    EXPECT_EQ(WTERMSIG(status), c.signal);
#else
    ASSERT_FALSE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
#endif
    const std::vector<engine::JsonValue> records = JsonLines(service.CrashesFile());
    if (c.kind.empty()) {
        EXPECT_TRUE(records.empty());
        return;
    }
    ASSERT_EQ(records.size(), 1u);
    const engine::JsonValue& r = records[0];
    EXPECT_EQ(r.Find("kind")->string, c.kind);
    ASSERT_TRUE(r.Find("fatal") && r.Find("fatal")->IsBool());
    EXPECT_TRUE(r.Find("fatal")->boolean);
    EXPECT_TRUE(r.Find("time") && r.Find("time")->IsString());
    if (c.kind == "uncaught exception") {
        EXPECT_EQ(r.Find("type")->string, "std::runtime_error");
        EXPECT_EQ(r.Find("message")->string, "wheel \"3\" fell off\n");
    } else {
        EXPECT_EQ(r.Find("signal")->string, c.signal == SIGSEGV ? "SIGSEGV" : "SIGABRT");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, CrashReportTest,
    ::testing::Values(CrashCase{"UncaughtException", true, ThrowOnAWorker, SIGABRT, "uncaught exception"},
                      CrashCase{"Segfault", true, [] { ::raise(SIGSEGV); }, SIGSEGV, "signal"},
                      CrashCase{"Abort", true, [] { std::abort(); }, SIGABRT, "signal"},
                      CrashCase{"ReportingOff", false, ThrowOnAWorker, SIGABRT, ""}));

TEST_F(AnalyticsTest, SwitchingCrashReportingOffPutsThePreviousHandlersBack) {
    analytics::Analytics& service = A();
    const int status = InChild([&] {
        service.SetCrashReportingEnabled(true);
        service.SetCrashReportingEnabled(false);
        ThrowOnAWorker();
    });
    EXPECT_FALSE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_TRUE(JsonLines(service.CrashesFile()).empty());
    EXPECT_FALSE(service.IsCrashReportingEnabled());
}

TEST_F(AnalyticsTest, CrashReportingWithoutADataDirStaysOff) {
    engine::EngineOptions options;
    options.logToTerminal = false;
    options.captureLog = true;
    engine::Engine bare(options);
    analytics::Service(bare).SetCrashReportingEnabled(true);
    EXPECT_FALSE(analytics::Service(bare).IsCrashReportingEnabled());
    EXPECT_EQ(bare.GetLog().Count("crash reporting is off"), 1u);
}

}  // namespace
}  // namespace qm::test
