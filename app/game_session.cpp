/*
 * Owns the engine, its display and the log messages of engines already stopped. Construction
 * creates an engine at once, Start opens the window if one is wanted and boots, and Stop tears
 * everything down and creates a replacement from the same options. Screenshots share the display
 * slot, filling it with an offscreen context when it is empty. Log queries join the stored
 * messages with those of the current engine, so a restart does not hide earlier ones.
 */
#include "app/game_session.h"

#include <algorithm>
#include <system_error>

#include "app/frame_stats.h"
#include "app/version.h"
#include "engine/platform/log.h"
#include "engine/render/render_system.h"
#include "engine/time/wall_clock.h"

namespace qm::app {

namespace {

// Folders in the log are whole, so that a log sent in says where the game really looked.
std::filesystem::path Absolute(const std::filesystem::path& path) {
    // The error-code overload does not throw; on failure the path is logged as it was given.
    std::error_code ec;
    std::filesystem::path whole = std::filesystem::absolute(path, ec);
    return ec ? path : whole;
}

}  // namespace

GameSession::GameSession(SessionOptions options) : _options(std::move(options)) {
    CreateEngine();
}

// Covers a session that ends without Stop. The members are still alive while this body runs, so
// the engine that owns the recorder is too.
GameSession::~GameSession() {
    WriteFrameStats();
}

void GameSession::WriteFrameStats() {
    if (!_frameStats || !_options.frameStats) {
        return;
    }
    if (!_frameStats->Write(*_options.frameStats)) {
        _engine->GetLog().Warning("cannot write the frame figures to " + _options.frameStats->string());
    }
    // Marks the figures as written, so the destructor does not write them again after Stop. The
    // engine owns the recorder, so nothing is freed here.
    _frameStats = nullptr;
}

void GameSession::CreateEngine() {
    engine::EngineOptions options;
    options.simulated = !_options.realClock;
    // Only a player's own run opens the system browser; scenarios and headless runs record addresses.
    options.openAddresses = _options.realClock;
    options.dataDir = _options.dataDir;
    options.contentDir = _options.contentDir;
    options.seed = _options.seed;
    options.logToTerminal = _options.logToTerminal;
    options.captureLog = _options.captureLog;
    options.logHeader = {VersionLine(), "data folder: " + Absolute(_options.dataDir).string(),
                         "content folder: " + Absolute(_options.contentDir).string()};
    _engine = std::make_unique<engine::Engine>(std::move(options));
}

bool GameSession::OpenDisplay(std::string& error) {
    // Calling this again is harmless: an open display is kept, and a session without a window
    // succeeds with nothing opened.
    if (!_options.window || _display.render) {
        return true;
    }
    _display = engine::OpenWindow(*_engine, *_options.window, error);
    // The recorder holds a reference to the render system, so it can only be made once the window
    // has opened.
    if (_display.render && _options.frameStats) {
        _frameStats = &_engine->AddExtension(std::make_unique<FrameStatsRecorder>(*_display.render));
    }
    return _display.render != nullptr;
}

bool GameSession::SaveScreenshot(const std::filesystem::path& file, std::string& error) {
    engine::PixelImage image;
    // The second step runs only if the first succeeds, so `error` comes from the step that failed.
    return Capture(image, error) && engine::WritePng(image, file, error);
}

bool GameSession::Capture(engine::PixelImage& image, std::string& error) {
    // The context stays in `_display` and is reused by later captures.
    if (!_display.render) {
        engine::WindowOptions offscreen;
        offscreen.width = 1920;
        offscreen.height = 1080;
        offscreen.offscreen = true;
        std::string why;
        _display = engine::OpenWindow(*_engine, offscreen, why);
        if (!_display.render) {
            error = "no offscreen drawing context: " + why;
            return false;
        }
        // Nobody sees this context: the frames between screenshots run at headless speed.
        _display.render->SetFramesDrawn(false);
    }
    return _display.render->Capture(image, error);
}

std::optional<std::chrono::system_clock::time_point> GameSession::FirstPresentTime() const {
    return _display.render ? _display.render->FirstPresentTime() : std::nullopt;
}

bool GameSession::Start(std::string& error) {
    if (!OpenDisplay(error)) {
        error = "cannot open a window: " + error;
        return false;
    }
    // Remembers where the log stood, so that an error from before this boot is not reported as its
    // cause.
    const size_t before = _engine->GetLog().Captured().size();
    if (_engine->Boot()) {
        _running = true;
        return true;
    }
    const std::vector<engine::LogEntry> log = _engine->GetLog().Captured();
    error = "the build list or the start-up scene could not be loaded";
    // Searches from the newest entry back. `i` is one past the entry looked at, so the unsigned
    // counter cannot run below zero: with 3 entries before and 5 now, it reads indexes 4 and 3.
    // Without an error entry the general text above stands.
    for (size_t i = log.size(); i > before; --i) {
        if (log[i - 1].level == engine::LogLevel::Error) {
            error = log[i - 1].message;
            break;
        }
    }
    return false;
}

void GameSession::Stop() {
    // This reference dies with the engine below, so the time and offset are copied out first.
    const engine::WallClock& oldClock = _engine->Clock();
    const bool clockSet = oldClock.IsFixed();
    const engine::WallClock::TimePoint now = oldClock.Now();
    const int offset = oldClock.UtcOffsetMinutes(now);

    // The order matters: the figures are written while the engine still owns their recorder, and
    // the captured messages are taken over before the engine is destroyed.
    WriteFrameStats();
    _engine->Shutdown();
    _display = {};
    for (engine::LogEntry& entry : _engine->GetLog().Captured()) {
        _earlierLog.push_back(std::move(entry.message));
    }
    _engine.reset();
    _running = false;
    CreateEngine();
    // Only a clock that had been fixed is carried over; otherwise the new engine keeps its own.
    if (clockSet) {
        _engine->Clock().Set(now, offset);
    }
}

size_t GameSession::LogCount(std::string_view text) const {
    // Counts messages, not occurrences: one that contains the text twice counts once.
    const auto earlier = std::count_if(_earlierLog.begin(), _earlierLog.end(), [&](const std::string& m) {
        return m.find(text) != std::string::npos;
    });
    return static_cast<size_t>(earlier) + _engine->GetLog().Count(text);
}

size_t GameSession::LogMessageCount() const {
    return _earlierLog.size() + _engine->GetLog().Captured().size();
}

std::vector<std::string> GameSession::LastLogMessages(size_t count) const {
    std::vector<std::string> all = _earlierLog;
    for (engine::LogEntry& entry : _engine->GetLog().Captured()) {
        all.push_back(std::move(entry.message));
    }
    // The comparison guards the unsigned subtraction: 12 messages with a count of 10 start at
    // index 2, while 3 messages start at 0 and are all returned.
    const size_t first = all.size() > count ? all.size() - count : 0;
    return {all.begin() + static_cast<std::ptrdiff_t>(first), all.end()};
}

}  // namespace qm::app
