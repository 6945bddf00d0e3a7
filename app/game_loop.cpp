/*
 * Starts the session, then runs engine frames until the frame limit, a quit request or a stop
 * signal ends the loop. After each frame it tries to write the first-frame mark and, in an
 * open-ended paced run, sleeps until the next deadline. The reason for stopping decides the exit
 * status.
 */
#include "app/game_loop.h"

#include <algorithm>
#include <chrono>
#include <fstream>
#include <thread>

#include <fmt/format.h>

#include "app/game_session.h"
#include "app/stop_signals.h"
#include "engine/platform/application.h"
#include "engine/platform/log.h"

namespace qm::app {

namespace {

constexpr int kDefaultFrameRate = 60;

}  // namespace

void GameLoop::WriteFirstFrameMark() {
    if (!_options.firstFrameMark) {
        return;
    }
    const auto shown = _session.FirstPresentTime();
    // Nothing shown yet: the mark stays set and the next frame tries again.
    if (!shown) {
        return;
    }
    const auto since =
        std::chrono::duration_cast<std::chrono::nanoseconds>(shown->time_since_epoch()).count();
    std::ofstream out(*_options.firstFrameMark, std::ios::trunc);
    // The fraction is padded to nine digits, so 5 ns past a second prints as .000000005 and not as
    // .5.
    out << fmt::format("{}.{:09}\n", since / 1'000'000'000, since % 1'000'000'000);
    if (!out) {
        _session.GetEngine().GetLog().Warning("cannot write the first frame's time to " +
                                              _options.firstFrameMark->string());
    }
    // Cleared after a failed write too, so the mark is tried once and the warning is not repeated
    // each frame.
    _options.firstFrameMark.reset();
}

int GameLoop::Run() {
    engine::Engine& engine = _session.GetEngine();
    engine::Log& log = engine.GetLog();
    std::string error;
    if (!_session.Start(error)) {
        log.Error("The game could not start: " + error);
        return 1;
    }

    const StopSignals signals;
    using Clock = std::chrono::steady_clock;
    Clock::time_point nextFrame = Clock::now();
    int64_t frames = 0;
    while (!engine.App().IsQuitRequested() && StopSignals::Received() == 0) {
        // Checked before the frame runs, so a limit of 0 runs none.
        if (_options.frames && frames >= *_options.frames) {
            break;
        }
        engine.RunFrame();
        ++frames;
        WriteFirstFrameMark();
        if (!_options.frames && _options.paceFrames) {
            const int rate =
                engine.App().TargetFrameRate() > 0 ? engine.App().TargetFrameRate() : kDefaultFrameRate;
            // Steps from the previous deadline, not from now, so a late wake-up shortens the next
            // sleep instead of slowing the rate. At 60 frames a second the step is about 16.67 ms.
            nextFrame +=
                std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / rate));
            // After a stall, pace from now instead of running a burst of catch-up frames.
            nextFrame = std::max(nextFrame, Clock::now() - std::chrono::milliseconds(100));
            std::this_thread::sleep_until(nextFrame);
        }
    }
    // A signal outranks a quit request when both have arrived; SIGINT, number 2, gives 130.
    const int signal = StopSignals::Received();
    if (signal != 0) {
        log.Info(fmt::format("Stopped by signal {} after {} frames", signal, frames));
        return 128 + signal;
    }
    if (engine.App().IsQuitRequested()) {
        log.Info(fmt::format("Quit requested: stopping after {} frames", frames));
    }
    return 0;
}

}  // namespace qm::app
