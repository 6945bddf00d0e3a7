/*
 * Catches SIGINT and SIGTERM in a flag that the run can poll, using a depth count for nesting.
 */
#include "app/stop_signals.h"

#include <csignal>

namespace qm::app {

namespace {

// Written by the signal handler, hence process-wide.
volatile std::sig_atomic_t gStopSignal = 0;
int gDepth = 0;
struct sigaction gOldInt {};
struct sigaction gOldTerm {};

void RememberSignal(int signal) {
    gStopSignal = signal;
}

}  // namespace

StopSignals::StopSignals() {
    // A nested object installing again would save RememberSignal as the old handler and clear a
    // signal already received.
    if (gDepth++ > 0) {
        return;
    }
    // Cleared before the handlers go in, so no early signal is erased.
    gStopSignal = 0;
    struct sigaction action {};
    action.sa_handler = RememberSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, &gOldInt);
    sigaction(SIGTERM, &action, &gOldTerm);
}

StopSignals::~StopSignals() {
    if (--gDepth > 0) {
        return;
    }
    sigaction(SIGINT, &gOldInt, nullptr);
    sigaction(SIGTERM, &gOldTerm, nullptr);
}

int StopSignals::Received() {
    return gStopSignal;
}

}  // namespace qm::app
