#pragma once

#include <cstddef>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace spdlog {
class logger;
}

namespace qm::engine {

enum class LogLevel { Info, Warning, Error };

struct LogEntry {
    LogLevel level;
    std::string message;
};

struct LogOptions {
    bool terminal = true;
    // Rotating log file; empty for none. Parent folders are created.
    std::filesystem::path file;
    size_t fileMaxBytes = size_t{1024} * 1024;
    size_t fileCount = 3;
    // In-memory capture of every message, for tests and the automation runner, which read the log
    // back. Off for a player's run, where it would only grow.
    bool capture = false;
    LogLevel terminalLevel = LogLevel::Info;
};

// The platform log. Messages are fixed English texts; the capture keeps them unformatted so that
// callers can search for the exact text. Thread-safe.
class Log {
  public:
    explicit Log(const LogOptions& options = {});
    ~Log();
    Log(const Log&) = delete;
    Log& operator=(const Log&) = delete;

    void Write(LogLevel level, std::string_view message);
    void Info(std::string_view message) { Write(LogLevel::Info, message); }
    void Warning(std::string_view message) { Write(LogLevel::Warning, message); }
    void Error(std::string_view message) { Write(LogLevel::Error, message); }

    // Captured entries (a copy, since other threads may write meanwhile).
    std::vector<LogEntry> Captured() const;
    // Number of captured messages that contain `text`, optionally only at `level`.
    size_t Count(std::string_view text) const;
    size_t Count(std::string_view text, LogLevel level) const;
    bool Contains(std::string_view text) const { return Count(text) > 0; }
    void ClearCapture();
    void Flush();

  private:
    std::shared_ptr<spdlog::logger> _logger;
    mutable std::mutex _captureMutex;
    std::vector<LogEntry> _captured;
    bool _capture;
};

}  // namespace qm::engine
