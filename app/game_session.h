#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/pixel_image.h"
#include "engine/runtime/engine.h"
#include "engine/runtime/open_window.h"

namespace qm::app {

class FrameStatsRecorder;

struct SessionOptions {
    std::filesystem::path dataDir;
    std::filesystem::path contentDir;
    std::optional<uint64_t> seed;
    bool logToTerminal = true;
    // Keeps every log message in memory for `LogCount` and the scenario conditions that read the log.
    bool captureLog = false;
    // The wall-clock frame time (the player's run); otherwise the simulated 1/60 s a frame.
    bool realClock = false;
    // Set: every engine of the session draws into this window, opened before it boots.
    std::optional<engine::WindowOptions> window;
    // Set: the drawn frames' costs are recorded and summed up into this file when the game stops.
    std::optional<std::filesystem::path> frameStats;
};

// The game in this process: an engine on one data dir that can be started, stopped and
// started again, so a scenario can prove what survives a restart. There is always an engine: before
// the first start and after a stop it is a fresh one that has loaded nothing, whose preferences and
// wall clock can already be set.
class GameSession {
  public:
    explicit GameSession(SessionOptions options);
    ~GameSession();
    GameSession(const GameSession&) = delete;
    GameSession& operator=(const GameSession&) = delete;

    engine::Engine& GetEngine() { return *_engine; }
    const engine::Engine& GetEngine() const { return *_engine; }
    bool IsRunning() const { return _running; }
    // Frames take the wall clock's time (a person's run), not 1/60 s each.
    bool IsRealClock() const { return _options.realClock; }

    // Boots scene 0 of the build list. On failure returns false with the reason (also in the log).
    bool Start(std::string& error);
    // Ends the running game as closing the program would (every scene unloaded, assets disabled,
    // engine destroyed) and leaves a fresh engine on the same data dir. A wall clock that was set keeps
    // its time.
    void Stop();

    // Opens the session's window now if it has one and it is not open yet. False with `error` when
    // it cannot be had (no display).
    bool OpenDisplay(std::string& error);
    // Draws the current state into a PNG. A session without a window draws through a hidden
    // offscreen one at 1920×1080 (the headless UI size), opened at the first call.
    // Draws the current state into `image`, through the offscreen context a screenshot opens.
    bool Capture(engine::PixelImage& image, std::string& error);
    bool SaveScreenshot(const std::filesystem::path& file, std::string& error);
    bool HasDisplay() const { return _display.render != nullptr; }
    // A window a person can see, not the hidden offscreen context.
    bool HasWindow() const { return _options.window.has_value() && HasDisplay(); }
    // When the window first showed a frame (wall clock); none before that or without a window.
    std::optional<std::chrono::system_clock::time_point> FirstPresentTime() const;

    // Captured log messages containing `text`, over every engine of this session.
    size_t LogCount(std::string_view text) const;
    size_t LogMessageCount() const;
    // The newest captured messages, oldest first, at most `count`.
    std::vector<std::string> LastLogMessages(size_t count) const;

  private:
    void CreateEngine();
    void WriteFrameStats();

    SessionOptions _options;
    std::unique_ptr<engine::Engine> _engine;
    // Messages of the engines already stopped.
    std::vector<std::string> _earlierLog;
    bool _running = false;
    engine::DisplayParts _display;
    const FrameStatsRecorder* _frameStats = nullptr;
};

}  // namespace qm::app
