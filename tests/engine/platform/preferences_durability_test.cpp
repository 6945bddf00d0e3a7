/*
 * Forks a writer process, kills it with SIGKILL in the middle of its writes, and checks that a
 * store opened afterwards still holds every value whose setter had returned. The child reports the
 * index of a finished write through a pipe, and the parent counts those indexes. WriteValue and
 * HasValue derive the kind and the value from the same index, so the parent knows what to expect
 * without being sent the values.
 */
#include "engine/platform/preferences.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <string>

#include "engine/platform/log.h"
#include "tests/support/temp_dir.h"

namespace qm::engine {
namespace {

std::string Key(uint32_t i) {
    return "key." + std::to_string(i);
}

// Three kinds in turn, so that every kind of write is cut off at some point.
void WriteValue(Preferences& prefs, uint32_t i) {
    switch (i % 3) {
        case 0:
            prefs.SetInt(Key(i), static_cast<int>(i));
            break;
        case 1:
            prefs.SetFloat(Key(i), static_cast<float>(i) + 0.5f);
            break;
        default:
            prefs.SetString(Key(i), "value " + std::to_string(i));
            break;
    }
}

// The fallbacks differ from anything WriteValue stores, so an absent key counts as lost. Index 3
// must give the int 3, index 4 the float 4.5 and index 5 the string "value 5".
bool HasValue(const Preferences& prefs, uint32_t i) {
    switch (i % 3) {
        case 0:
            return prefs.GetInt(Key(i), -1) == static_cast<int>(i);
        case 1:
            return prefs.GetFloat(Key(i), -1.0f) == static_cast<float>(i) + 0.5f;
        default:
            return prefs.GetString(Key(i)) == "value " + std::to_string(i);
    }
}

// Never returns: the child writes until it is killed, acknowledging each write once the call returned.
[[noreturn]] void WriteUntilKilled(const std::filesystem::path& file, int ackFd, uint32_t writes) {
    LogOptions options;
    options.terminal = false;
    Log log(options);
    Preferences prefs(file, log);
    for (uint32_t i = 0; i < writes; ++i) {
        WriteValue(prefs, i);
        if (write(ackFd, &i, sizeof i) != static_cast<ssize_t>(sizeof i)) {
            _exit(2);
        }
    }
    // _exit skips destructors, so the store gets no orderly close that could save what a setter
    // had left unsaved.
    _exit(0);
}

bool ReadAck(int fd, uint32_t& value) {
    auto* bytes = reinterpret_cast<char*>(&value);
    size_t got = 0;
    // A pipe read may return fewer than four bytes, so it repeats until the index is whole.
    while (got < sizeof value) {
        const ssize_t n = read(fd, bytes + got, sizeof value - got);
        if (n == 0) {
            return false;
        }
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        got += static_cast<size_t>(n);
    }
    return true;
}

TEST(PreferencesDurabilityTest, EveryAcknowledgedWriteSurvivesAKilledProcess) {
    constexpr uint32_t kWrites = 1'000'000;
    constexpr uint32_t kKillAfter = 300;
    test::TempDir dir;
    const std::filesystem::path file = dir.path() / "preferences.sqlite3";

    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(fds[0]);
        WriteUntilKilled(file, fds[1], kWrites);
    }
    // If the parent kept its own write end open, the pipe would never report its end and the loop
    // below would hang once the child was dead.
    close(fds[1]);

    uint32_t acknowledged = 0;
    uint32_t ack = 0;
    while (ReadAck(fds[0], ack)) {
        ASSERT_EQ(ack, acknowledged) << "acknowledgements arrive in order";
        ++acknowledged;
        // Equality sends the signal once. The loop then drains the indexes already in the pipe, so
        // the count can end above 300.
        if (acknowledged == kKillAfter) {
            kill(child, SIGKILL);
        }
    }
    close(fds[0]);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the writer was not killed mid-stream";
    ASSERT_GE(acknowledged, kKillAfter);
    ASSERT_LT(acknowledged, kWrites);

    LogOptions options;
    options.terminal = false;
    Log log(options);
    const Preferences prefs(file, log);
    EXPECT_TRUE(prefs.MovedAsidePath().empty());
    uint32_t missing = 0;
    for (uint32_t i = 0; i < acknowledged; ++i) {
        if (!HasValue(prefs, i)) {
            ADD_FAILURE() << "acknowledged write " << i << " was lost";
            if (++missing == 10) {
                break;
            }
        }
    }
}

}  // namespace
}  // namespace qm::engine
