#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <utility>

namespace qm::app {

class GameSession;

struct LoopOptions {
    // Frames to run; none: until the game asks to quit (or the process is interrupted).
    std::optional<int64_t> frames;
    // An open-ended run sleeps to the target frame rate. A window paces its own frames (and waits
    // for the display), so its loop must not sleep on top.
    bool paceFrames = true;
    // Written once the window has shown its first frame: that moment on the wall clock.
    std::optional<std::filesystem::path> firstFrameMark;
};

// The main loop: boot, then frames until the game quits. A headless run with a frame count goes as
// fast as it can; an open-ended one is paced to the target frame rate so that it does not spin a
// processor core while it waits for the player.
class GameLoop {
  public:
    GameLoop(GameSession& session, LoopOptions options) : _session(session), _options(std::move(options)) {}

    // 0 after a quit request or the last frame; 1 when the game cannot start; 128 + the signal when
    // interrupted (after a clean shutdown).
    int Run();

  private:
    void WriteFirstFrameMark();

    GameSession& _session;
    LoopOptions _options;
};

}  // namespace qm::app
