/*
 * Validates usage events, turns them into JSON lines and appends them to a local file, while
 * worker threads run dependency checks and process-wide hooks record crashes. LogEvent passes an
 * event through EventProblem, EventLine and WriteLine in that order, so a refused event never
 * reaches the file. _mutex guards the forced status and the worker list, _fileMutex guards the
 * descriptor and the appends, and the on/off switches are atomics. Workers use this object, so
 * JoinWorkers must have waited for them before it goes away. An empty _folder means there is no
 * data dir.
 */
#include "packages/analytics/analytics.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <exception>
#include <system_error>
#include <unordered_set>

#include "engine/platform/log.h"
#include "engine/runtime/engine.h"
#include "engine/time/time.h"
#include "packages/analytics/internal/crash_recorder.h"
#include "packages/analytics/internal/json_text.h"
#include "packages/analytics/recorded_event.h"

namespace qm::analytics {

namespace {

constexpr const char* kCrashesFileName = "crashes.jsonl";

// Renders text for a warning as a JSON string, so control characters or broken UTF-8 cannot garble
// the log. At most 72 bytes are kept (64 + 8), so a name that is too long still shows a little
// past the limit.
std::string Quoted(std::string_view text) {
    std::string out;
    internal::StringText sink{out};
    internal::PutJsonString(sink, text.substr(0, Analytics::kMaxNameLength + 8));
    return out;
}

// Why `name` cannot be an event or parameter name, or empty when it can.
std::string NameProblem(std::string_view what, std::string_view name) {
    if (name.empty()) {
        return std::string(what) + " is empty";
    }
    if (name.size() > Analytics::kMaxNameLength) {
        return std::string(what) + " " + Quoted(name) + " is longer than " +
               std::to_string(Analytics::kMaxNameLength) + " characters";
    }
    for (char c : name) {
        // Where char is signed, bytes from 0x80 up are negative and fail the first test; where it
        // is unsigned they fail the second.
        if (c < 0x20 || c > 0x7e) {
            return std::string(what) + " " + Quoted(name) + " holds a character that is not printable ASCII";
        }
    }
    return {};
}

std::string EventProblem(std::string_view name, std::span<const EventParameter> parameters) {
    std::string problem = NameProblem("the event name", name);
    if (!problem.empty()) {
        return problem;
    }
    if (parameters.size() > Analytics::kMaxParameters) {
        return "event " + Quoted(name) + " has more than " + std::to_string(Analytics::kMaxParameters) +
               " parameters";
    }
    std::unordered_set<std::string_view> seen;
    for (const EventParameter& p : parameters) {
        problem = NameProblem("a parameter name", p.name);
        if (!problem.empty()) {
            return problem + " (event " + Quoted(name) + ")";
        }
        if (!seen.insert(p.name).second) {
            return "event " + Quoted(name) + " has two parameters named " + Quoted(p.name);
        }
    }
    return {};
}

std::string EventLine(std::string_view name, std::span<const EventParameter> parameters) {
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    const auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(now).count();
    // Rounds down, not toward zero, so the millisecond part stays within 0 to 999 even before
    // 1970: -1 ms gives (-1 - 999) / 1000 = -1 second and -1 + 1000 = 999 ms.
    const int64_t seconds = millis >= 0 ? millis / 1000 : (millis - 999) / 1000;
    std::string line;
    internal::StringText out{line};
    internal::PutText(out, "{\"time\": \"");
    internal::PutUtcTime(out, seconds, static_cast<int>(millis - seconds * 1000));
    internal::PutText(out, "\", \"event\": ");
    internal::PutJsonString(out, name);
    internal::PutText(out, ", \"params\": {");
    for (size_t i = 0; i < parameters.size(); ++i) {
        internal::PutText(out, i == 0 ? "" : ", ");
        internal::PutJsonString(out, parameters[i].name);
        internal::PutText(out, ": ");
        internal::PutInteger(out, parameters[i].value);
    }
    internal::PutText(out, "}}\n");
    return line;
}

}  // namespace

Analytics::Analytics(engine::Engine& engine)
    : _log(engine.GetLog()),
      _folder(engine.Options().dataDir.empty() ? std::filesystem::path()
                                               : engine.Options().dataDir / "analytics"),
      _eventsFile(engine.Options().dataDir.empty() ? std::filesystem::path()
                                                   : EventsFileIn(engine.Options().dataDir)),
      _deterministic(engine.GetTime().IsSimulated()) {}

Analytics::~Analytics() {
    // Joined first because worker threads still use this object's members.
    JoinWorkers(false);
    internal::RemoveCrashRecorder(this);
    if (_eventsFd >= 0) {
        ::close(_eventsFd);
    }
}

std::filesystem::path Analytics::CrashesFile() const {
    return _folder.empty() ? _folder : _folder / kCrashesFileName;
}

AppInstance Analytics::DefaultApp() const {
    return AppInstance{"default", _folder};
}

void Analytics::ForceDependencyStatus(std::optional<DependencyStatus> status) {
    std::lock_guard lock(_mutex);
    _forced = status;
}

DependencyStatus Analytics::RunCheck() const {
    // The variable is consulted before the forced status. Set but empty counts as unset, and text
    // that ParseStatus does not know becomes Other.
    if (const char* forced = std::getenv(kForceFailureVariable); forced && *forced) {
        return ParseStatus(forced).value_or(DependencyStatus::Other);
    }
    {
        std::lock_guard lock(_mutex);
        if (_forced) {
            return *_forced;
        }
    }
    if (_folder.empty()) {
        return DependencyStatus::Missing;
    }
    // The repair this platform allows: make the folder; then prove a file in it can be appended to.
    std::error_code error;
    std::filesystem::create_directories(_folder, error);
    // Leaves an empty events file behind when there was none. The descriptor is separate from
    // _eventsFd, so _fileMutex is not needed.
    const int fd = ::open(EventsFile().c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        return DependencyStatus::Unwritable;
    }
    ::close(fd);
    return DependencyStatus::Available;
}

void Analytics::CheckAndFixDependenciesAsync(DependencyContinuation continuation) {
    // Shared by the worker and its list entry, so the flag stays valid whichever of them goes
    // first.
    auto done = std::make_shared<std::atomic<bool>>(false);
    try {
        std::thread thread([this, done, continuation = std::move(continuation)] {
            const DependencyStatus status = RunCheck();
            if (continuation) {
                // An exception leaving a thread's function would call std::terminate, so
                // everything the continuation throws is caught here.
                try {
                    continuation(status);
                } catch (const std::exception& e) {
                    _log.Error(std::string("analytics: the dependency check's continuation failed: ") +
                               e.what());
                } catch (...) {
                    _log.Error("analytics: the dependency check's continuation failed");
                }
            }
            // Set last, so a worker that is reaped as finished has nothing left to run and its
            // join is brief.
            done->store(true);
        });
        std::lock_guard lock(_mutex);
        _workers.push_back(Worker{std::move(thread), std::move(done)});
    } catch (const std::exception& e) {
        _log.Warning(std::string("analytics: the dependency check could not start: ") + e.what());
    }
}

// Moves workers out under the lock and joins them without it, since RunCheck takes the same mutex.
// With onlyFinished it makes one pass and leaves running checks alone; otherwise it repeats until
// the list is empty, so checks started by a continuation are waited for too.
void Analytics::JoinWorkers(bool onlyFinished) {
    // A continuation may start another check, so join outside the lock until nothing is left.
    for (;;) {
        std::vector<Worker> joining;
        {
            std::lock_guard lock(_mutex);
            for (auto it = _workers.begin(); it != _workers.end();) {
                if (!onlyFinished || it->done->load()) {
                    joining.push_back(std::move(*it));
                    it = _workers.erase(it);
                } else {
                    ++it;
                }
            }
        }
        if (joining.empty()) {
            return;
        }
        for (Worker& worker : joining) {
            if (worker.thread.joinable()) {
                worker.thread.join();
            }
        }
        if (onlyFinished) {
            return;
        }
    }
}

void Analytics::RunPhase(engine::FramePhase) {
    bool any = false;
    {
        std::lock_guard lock(_mutex);
        any = !_workers.empty();
    }
    if (any) {
        // Under the simulated clock the argument is false, so the frame waits for the checks;
        // under the real clock only finished ones are reaped and the frame is not held up.
        JoinWorkers(!_deterministic);
    }
}

void Analytics::OnShutdown() {
    // Waiting comes first, so a continuation that turns crash reporting on is still undone by the
    // next line.
    JoinWorkers(false);
    SetCrashReportingEnabled(false);
}

void Analytics::SetAnalyticsCollectionEnabled(bool enabled) {
    _collecting.store(enabled);
}

void Analytics::SetCrashReportingEnabled(bool enabled) {
    if (!enabled) {
        internal::RemoveCrashRecorder(this);
        _crashReporting.store(false);
        return;
    }
    std::error_code error;
    if (!_folder.empty()) {
        std::filesystem::create_directories(_folder, error);
    }
    if (_folder.empty() || !internal::InstallCrashRecorder(CrashesFile(), this)) {
        _log.Warning("analytics: crash reporting is off: the crash file cannot be opened");
        _crashReporting.store(false);
        return;
    }
    _crashReporting.store(true);
}

bool Analytics::LogEvent(std::string_view name, std::span<const EventParameter> parameters) {
    // Tested first, so with collection off an invalid name is neither checked nor logged.
    if (!_collecting.load()) {
        return false;
    }
    try {
        const std::string problem = EventProblem(name, parameters);
        if (!problem.empty()) {
            _log.Warning("analytics: event refused: " + problem);
            return false;
        }
        return WriteLine(EventLine(name, parameters));
    } catch (const std::exception& e) {
        _log.Warning(std::string("analytics: event not written: ") + e.what());
    } catch (...) {
        _log.Warning("analytics: event not written");
    }
    return false;
}

bool Analytics::WriteLine(const std::string& line) {
    // Held through the whole write loop, so a line that takes several writes is not mixed with
    // another thread's line.
    std::lock_guard lock(_fileMutex);
    if (_folder.empty()) {
        _log.Warning("analytics: event not written: no data dir");
        return false;
    }
    // Opened by the first event and kept until the destructor. After a failed open it stays
    // negative, so the next event tries again.
    if (_eventsFd < 0) {
        std::error_code error;
        std::filesystem::create_directories(_folder, error);
        _eventsFd = ::open(EventsFile().c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
        if (_eventsFd < 0) {
            _log.Warning("analytics: event not written: " + EventsFile().string() + ": " +
                         std::system_category().message(errno));
            return false;
        }
    }
    // Unbuffered appends: the line is in the file when the call returns, so a crash of the game right
    // after it loses nothing.
    const char* data = line.data();
    size_t left = line.size();
    while (left > 0) {
        // write may take only part of the data: if 40 of 100 bytes go out, the next round starts
        // at byte 40 with 60 left.
        const ssize_t written = ::write(_eventsFd, data, left);
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            _log.Warning("analytics: event not written: " + EventsFile().string() + ": " +
                         std::system_category().message(errno));
            return false;
        }
        data += written;
        left -= static_cast<size_t>(written);
    }
    return true;
}

Analytics& Service(engine::Engine& engine) {
    if (Analytics* service = engine.FindExtension<Analytics>()) {
        return *service;
    }
    return engine.AddExtension(std::make_unique<Analytics>(engine));
}

}  // namespace qm::analytics
