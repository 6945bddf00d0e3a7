/*
 * Sends each message to an optional in-memory capture and to an spdlog logger whose sinks, the
 * terminal's stderr and a rotating file, are chosen once in the constructor. Messages of every
 * level go through Write, which fills the capture first and then logs. Captured, both Count
 * overloads and ClearCapture work on the capture alone, under the mutex Write also takes.
 */
#include "engine/platform/log.h"

#include <spdlog/logger.h>
#include <spdlog/sinks/rotating_file_sink.h>
#include <spdlog/sinks/stdout_color_sinks.h>

#include <algorithm>
#include <exception>
#include <system_error>

namespace qm::engine {

namespace {

spdlog::level::level_enum ToSpdlog(LogLevel level) {
    switch (level) {
        case LogLevel::Info:
            return spdlog::level::info;
        case LogLevel::Warning:
            return spdlog::level::warn;
        case LogLevel::Error:
            return spdlog::level::err;
    }
    // A value outside the enum is logged as an error, so a level threshold does not hide it.
    return spdlog::level::err;
}

}  // namespace

Log::Log(const LogOptions& options) : _capture(options.capture) {
    std::vector<spdlog::sink_ptr> sinks;
    if (options.terminal) {
        auto terminal = std::make_shared<spdlog::sinks::stderr_color_sink_mt>();
        // This threshold belongs to the terminal sink alone: with terminalLevel at Warning, an
        // Info message still reaches the file and the capture.
        terminal->set_level(ToSpdlog(options.terminalLevel));
        sinks.push_back(std::move(terminal));
    }

    // A log file that cannot be opened must not stop the game; it is reported once the other sinks
    // exist.
    std::string fileProblem;
    if (!options.file.empty()) {
        std::error_code ec;
        if (options.file.has_parent_path()) {
            // The result in ec is not looked at: if the folder is missing, opening the file below
            // fails and gives the message to report.
            std::filesystem::create_directories(options.file.parent_path(), ec);
        }
        try {
            // Both limits are raised to at least 1, so a zero in the options does not reach the
            // sink.
            sinks.push_back(std::make_shared<spdlog::sinks::rotating_file_sink_mt>(
                options.file.string(), std::max<size_t>(options.fileMaxBytes, 1),
                std::max<size_t>(options.fileCount, 1)));
        } catch (const std::exception& e) {
            fileProblem = "Could not open the log file " + options.file.string() + ": " + e.what();
        }
    }

    _logger = std::make_shared<spdlog::logger>("quillmark", sinks.begin(), sinks.end());
    _logger->set_level(spdlog::level::info);
    _logger->set_pattern("[%Y-%m-%d %H:%M:%S.%e] [%l] %v");
    // Errors are flushed at once; lower levels may sit in the buffer until a later error, Flush or
    // the destructor.
    _logger->flush_on(spdlog::level::err);

    if (!fileProblem.empty()) {
        Error(fileProblem);
    }
}

Log::~Log() {
    Flush();
}

void Log::Write(LogLevel level, std::string_view message) {
    // The lock covers only the append and is released before logging, so slow output does not hold
    // up readers of the capture. _capture is set only in the constructor and needs no lock.
    if (_capture) {
        const std::lock_guard lock(_captureMutex);
        _captured.push_back({level, std::string(message)});
    }
    // Messages are never format strings: braces in them stay as written.
    _logger->log(ToSpdlog(level), "{}", message);
}

std::vector<LogEntry> Log::Captured() const {
    const std::lock_guard lock(_captureMutex);
    return _captured;
}

size_t Log::Count(std::string_view text) const {
    const std::lock_guard lock(_captureMutex);
    // Counts messages, not occurrences: "a b a" adds 1 for "a". An empty text matches every entry.
    return static_cast<size_t>(std::count_if(_captured.begin(), _captured.end(), [&](const LogEntry& e) {
        return e.message.find(text) != std::string::npos;
    }));
}

size_t Log::Count(std::string_view text, LogLevel level) const {
    const std::lock_guard lock(_captureMutex);
    return static_cast<size_t>(std::count_if(_captured.begin(), _captured.end(), [&](const LogEntry& e) {
        return e.level == level && e.message.find(text) != std::string::npos;
    }));
}

void Log::ClearCapture() {
    const std::lock_guard lock(_captureMutex);
    _captured.clear();
}

void Log::Flush() {
    _logger->flush();
}

}  // namespace qm::engine
