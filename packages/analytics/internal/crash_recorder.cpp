/*
 * Writes one JSON record about a fatal signal or an uncaught exception, then hands the failure on
 * to whatever handled it before. InstallCrashRecorder opens the file and swaps the hooks in;
 * OnFatalSignal and OnTerminate each build a record in a stack buffer between BeginRecord and
 * FinishRecord; RemoveCrashRecorder restores the saved hooks. gMutex serialises installing and
 * removing, while the hooks take no lock and use gFile and gRecorded to decide whether to write.
 */
#include "packages/analytics/internal/crash_recorder.h"

#include <cxxabi.h>
#include <fcntl.h>
#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <exception>
#include <mutex>
#include <string_view>
#include <typeinfo>

#include "packages/analytics/internal/json_text.h"

namespace qm::analytics::internal {

namespace {

constexpr std::array<std::pair<int, const char*>, 5> kSignals{{
    {SIGSEGV, "SIGSEGV"},
    {SIGBUS, "SIGBUS"},
    {SIGFPE, "SIGFPE"},
    {SIGILL, "SIGILL"},
    {SIGABRT, "SIGABRT"},
}};
// Longest exception message kept; with escaping the record still fits its buffer.
constexpr size_t kMaxMessage = 500;

using Record = FixedText<4096>;

// Process-wide by nature (see the header); the signal handler reads only the atomics.
std::mutex gMutex;
const void* gOwner = nullptr;
std::atomic<int> gFile{-1};
// Shared by both hooks and not reset on removal or reinstallation, so a process writes one record
// at most.
std::atomic<bool> gRecorded{false};
std::terminate_handler gPreviousTerminate = nullptr;
std::array<struct sigaction, kSignals.size()> gPreviousActions{};

void WriteAll(int fd, const char* data, size_t size) {
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size);
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            return;
        }
        data += written;
        size -= static_cast<size_t>(written);
    }
}

// Leaves the JSON object open so the caller can add its own fields; FinishRecord closes it.
void BeginRecord(Record& record, std::string_view kind) {
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    PutText(record, "{\"time\": \"");
    PutUtcTime(record, static_cast<int64_t>(now.tv_sec), static_cast<int>(now.tv_nsec / 1000000));
    PutText(record, "\", \"fatal\": true, \"kind\": ");
    PutJsonString(record, kind);
}

void FinishRecord(Record& record) {
    PutText(record, "}\n");
    const int fd = gFile.load();
    if (fd >= 0) {
        WriteAll(fd, record.Data(), record.Size());
        ::fsync(fd);
    }
}

void OnFatalSignal(int number, siginfo_t*, void*) {
    size_t index = 0;
    while (index < kSignals.size() && kSignals[index].first != number) {
        ++index;
    }
    // The file is tested first, so gRecorded is not used up while no file is open; the exchange
    // lets one failure through when several threads fail at once.
    if (gFile.load() >= 0 && !gRecorded.exchange(true)) {
        Record record;
        BeginRecord(record, "signal");
        PutText(record, ", \"signal\": ");
        PutJsonString(record, index < kSignals.size() ? kSignals[index].second : "unknown");
        FinishRecord(record);
    }
    // The signal is blocked while this runs, so it reaches the previous disposition on return (or,
    // for a fault, when the faulting instruction runs again).
    if (index < kSignals.size()) {
        struct sigaction previous = gPreviousActions[index];
        // An ignored signal would let the process carry on after raise, so the default action
        // takes its place.
        if (previous.sa_handler == SIG_IGN) {
            previous.sa_handler = SIG_DFL;
        }
        ::sigaction(number, &previous, nullptr);
    }
    ::raise(number);
}

// The result may point into owned, so the caller must free it only after using the text.
std::string_view DemangledCurrentType(char*& owned) {
    const std::type_info* type = abi::__cxa_current_exception_type();
    if (!type) {
        return "unknown";
    }
    int status = 0;
    owned = abi::__cxa_demangle(type->name(), nullptr, nullptr, &status);
    return status == 0 && owned ? std::string_view(owned) : std::string_view(type->name());
}

[[noreturn]] void OnTerminate() {
    if (gFile.load() >= 0 && !gRecorded.exchange(true)) {
        Record record;
        const std::exception_ptr current = std::current_exception();
        BeginRecord(record, current ? "uncaught exception" : "terminate");
        if (current) {
            char* demangled = nullptr;
            PutText(record, ", \"type\": ");
            PutJsonString(record, DemangledCurrentType(demangled));
            std::free(demangled);
            try {
                std::rethrow_exception(current);
            } catch (const std::exception& e) {
                const std::string_view message(e.what());
                PutText(record, ", \"message\": ");
                // Each byte becomes at most six characters when escaped, so 500 bytes take up to
                // 3000 of the record's 4096.
                PutJsonString(record, message.substr(0, kMaxMessage));
            } catch (...) {
            }
        }
        FinishRecord(record);
    }
    if (gPreviousTerminate) {
        gPreviousTerminate();
    }
    // Reached when there is no previous handler or it returned. The SIGABRT raised here can enter
    // OnFatalSignal, where a set gRecorded prevents a second record.
    std::abort();
}

}  // namespace

bool InstallCrashRecorder(const std::filesystem::path& file, const void* owner) {
    // Opened before anything changes, so a failure leaves an earlier installation as it was.
    const int fd = ::open(file.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        return false;
    }
    std::lock_guard lock(gMutex);
    // The new descriptor is published before the old one is closed, so gFile does not name a
    // closed file.
    const int old = gFile.exchange(fd);
    if (old >= 0) {
        ::close(old);
    }
    // Previous handlers are saved only when no owner is installed. Saving them again on a change
    // of owner would store these hooks as their own predecessors, and a failure would loop.
    if (!gOwner) {
        gPreviousTerminate = std::set_terminate(OnTerminate);
        for (size_t i = 0; i < kSignals.size(); ++i) {
            struct sigaction action {};
            action.sa_sigaction = OnFatalSignal;
            action.sa_flags = SA_SIGINFO;
            sigemptyset(&action.sa_mask);
            ::sigaction(kSignals[i].first, &action, &gPreviousActions[i]);
        }
    }
    gOwner = owner;
    return true;
}

void RemoveCrashRecorder(const void* owner) {
    std::lock_guard lock(gMutex);
    if (!gOwner || gOwner != owner) {
        return;
    }
    for (size_t i = 0; i < kSignals.size(); ++i) {
        ::sigaction(kSignals[i].first, &gPreviousActions[i], nullptr);
    }
    std::set_terminate(gPreviousTerminate);
    gPreviousTerminate = nullptr;
    gOwner = nullptr;
    const int old = gFile.exchange(-1);
    if (old >= 0) {
        ::close(old);
    }
}

}  // namespace qm::analytics::internal
