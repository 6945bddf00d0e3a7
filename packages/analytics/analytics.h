#pragma once

#include <atomic>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "engine/core/engine_extension.h"
#include "packages/analytics/dependency_status.h"
#include "packages/analytics/event_parameter.h"

namespace qm::engine {
class Engine;
class Log;
}  // namespace qm::engine

namespace qm::analytics {

// The application instance the service runs for: its name and the folder its files go to.
struct AppInstance {
    std::string name;
    std::filesystem::path folder;
};

// Usage events and crash reports of one engine, kept in local files under `<data dir>/analytics`:
// events.jsonl (one event a line) and crashes.jsonl (one fatal failure a line). Collection and crash
// reporting both start off. Owned by the engine as an extension; reach it with Service(engine).
// Every operation is thread-safe and never throws; a refused or failed call is logged at warning
// level and the caller carries on.
class Analytics final : public engine::EngineExtension {
  public:
    // Set to a status name ("Missing", "Disabled", ...; any other text means Other) to make every
    // dependency check fail with it.
    static constexpr const char* kForceFailureVariable = "QUILLMARK_ANALYTICS_FAIL";
    // Longest event or parameter name, in characters.
    static constexpr size_t kMaxNameLength = 64;
    static constexpr size_t kMaxParameters = 32;

    explicit Analytics(engine::Engine& engine);
    ~Analytics() override;
    Analytics(const Analytics&) = delete;
    Analytics& operator=(const Analytics&) = delete;

    using DependencyContinuation = std::function<void(DependencyStatus)>;
    // Checks on a new worker thread that analytics can run here (a data dir, and the analytics folder
    // created and writable), then calls `continuation` with the status on that worker thread.
    // Returns at once. Under the simulated clock the check has finished, continuation included, by
    // the end of the frame that started it, so headless runs take the same frames everywhere. An
    // exception from the continuation is logged at error level.
    void CheckAndFixDependenciesAsync(DependencyContinuation continuation);
    // Makes later checks complete with `status` (tests); nullopt checks for real again. The
    // environment variable wins over a forced Available.
    void ForceDependencyStatus(std::optional<DependencyStatus> status);

    // The default application instance (a copy; nothing to keep).
    AppInstance DefaultApp() const;

    // While on, LogEvent appends to the events file.
    void SetAnalyticsCollectionEnabled(bool enabled);
    bool IsAnalyticsCollectionEnabled() const { return _collecting.load(); }

    // While on, an uncaught exception or a fatal signal anywhere in the process is appended to the
    // crash file as a fatal record before the process ends as it otherwise would. The hooks are
    // process-wide: the service that switched them on last owns them.
    void SetCrashReportingEnabled(bool enabled);
    bool IsCrashReportingEnabled() const { return _crashReporting.load(); }

    // Appends {"time": ISO-8601 UTC, "event": name, "params": {name: value, ...}} as one line,
    // flushed to the file before returning, while collection is on. Names are 1 to kMaxNameLength
    // printable ASCII characters; parameter names are unique; at most kMaxParameters. True when the
    // line was written.
    bool LogEvent(std::string_view name, std::span<const EventParameter> parameters = {});
    bool LogEvent(std::string_view name, std::initializer_list<EventParameter> parameters) {
        return LogEvent(name, std::span<const EventParameter>(parameters.begin(), parameters.size()));
    }

    // `<data dir>/analytics`, or empty when the engine has no data dir.
    const std::filesystem::path& Folder() const { return _folder; }
    const std::filesystem::path& EventsFile() const { return _eventsFile; }
    std::filesystem::path CrashesFile() const;

    // Simulated clock: waits for the checks started so far; real clock: reaps finished ones.
    engine::FramePhases Phases() const override { return {engine::FramePhase::EndOfFrame}; }
    void RunPhase(engine::FramePhase) override;
    // Waits for every check, then leaves the crash hooks to their previous owners.
    void OnShutdown() override;

  private:
    struct Worker {
        std::thread thread;
        std::shared_ptr<std::atomic<bool>> done;
    };

    DependencyStatus RunCheck() const;
    void JoinWorkers(bool onlyFinished);
    bool WriteLine(const std::string& line);

    engine::Log& _log;
    std::filesystem::path _folder;
    std::filesystem::path _eventsFile;
    bool _deterministic;
    std::atomic<bool> _collecting{false};
    std::atomic<bool> _crashReporting{false};

    mutable std::mutex _mutex;
    std::optional<DependencyStatus> _forced;
    std::vector<Worker> _workers;
    std::mutex _fileMutex;
    int _eventsFd = -1;
};

// The engine's analytics service: installed at boot once RegisterTypes() ran, else added by the
// first call (make that call on the main thread; the service itself may then be used from any thread).
Analytics& Service(engine::Engine& engine);

}  // namespace qm::analytics
