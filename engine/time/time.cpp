#include "engine/time/time.h"

#include <algorithm>
#include <cmath>

namespace qm::engine {

namespace {
// Boundaries and wait ends are compared within a microsecond, so that frame counts times a step
// that is not exact in binary still land on the intended frame.
constexpr double kEpsilon = 1e-6;
}  // namespace

Time::Time(bool simulated, double simulatedStep)
    : _simulated(simulated),
      _simulatedStep(simulatedStep > 0.0 ? simulatedStep : 1.0 / 60.0),
      _start(std::chrono::steady_clock::now()) {}

double Time::MeasureReal() const {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - _start).count();
}

void Time::BeginFrame() {
    ++_frameCount;
    const double previousReal = _realTime;
    const double previousGame = _gameTime;

    if (_simulated) {
        _realTime = static_cast<double>(_frameCount) * _simulatedStep;
    } else {
        const double measured = MeasureReal();
        const double delta = std::clamp(measured - _lastMeasured, 0.0, kMaxRealDelta);
        _lastMeasured = std::max(_lastMeasured, measured);
        _realTime = previousReal + delta;
    }

    _gameTime = _gameTimeAtScaleChange + _timeScale * (_realTime - _realTimeAtScaleChange);
    _unscaledDeltaTime = _realTime - previousReal;
    _deltaTime = _gameTime - previousGame;

    const double boundaries = std::floor((_gameTime - _fixedOrigin) / _fixedStep + kEpsilon);
    const uint64_t target = boundaries > 0.0 ? static_cast<uint64_t>(boundaries) : 0;
    if (target > _fixedStepsDone) {
        const uint64_t due = target - _fixedStepsDone;
        _fixedStepsDue = static_cast<int>(std::min<uint64_t>(due, kMaxFixedStepsPerFrame));
        _fixedStepsDone = target;
    } else {
        _fixedStepsDue = 0;
    }
}

void Time::SetTimeScale(float scale) {
    if (!std::isfinite(scale)) {
        return;
    }
    // Re-anchoring at the current frame makes the new scale apply from the next frame's interval.
    _gameTimeAtScaleChange = _gameTime;
    _realTimeAtScaleChange = _realTime;
    _timeScale = std::max(0.0, static_cast<double>(scale));
}

void Time::SetFixedDeltaTime(double step) {
    if (!(step > 0.0) || !std::isfinite(step)) {
        return;
    }
    _fixedOrigin += static_cast<double>(_fixedStepsDone) * _fixedStep;
    _fixedStepsDone = 0;
    _fixedStep = step;
}

}  // namespace qm::engine
