#pragma once

namespace qm::app {

// While it exists, SIGINT and SIGTERM are remembered instead of ending the process, so that a run can
// stop between frames, shut the game down cleanly and exit with 128 + the signal. The previous
// handlers come back when it goes. Nested ones share the one remembered signal.
class StopSignals {
  public:
    StopSignals();
    ~StopSignals();
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

    // The signal received since the outermost one was made; 0 if none.
    static int Received();
};

}  // namespace qm::app
