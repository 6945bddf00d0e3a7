#pragma once

#include <chrono>
#include <cstdint>

namespace qm::engine {

// Frame time. Game time runs at real time × time scale (pausing sets the scale to 0). Under the
// simulated clock every frame advances real time by exactly one step, and both real and game time
// are derived from frame counts (never summed in floats), so 60 frames of 1/60 s make one second.
class Time {
  public:
    // `simulated`: headless clock advancing `simulatedStep` seconds of real time a frame.
    explicit Time(bool simulated, double simulatedStep = 1.0 / 60.0);

    bool IsSimulated() const { return _simulated; }

    // Starts the next frame: advances real and game time and computes the deltas.
    void BeginFrame();

    // Seconds of game time since the last frame (scaled), and of real time (unscaled).
    float DeltaTime() const { return static_cast<float>(_deltaTime); }
    float UnscaledDeltaTime() const { return static_cast<float>(_unscaledDeltaTime); }
    float TimeScale() const { return static_cast<float>(_timeScale); }
    void SetTimeScale(float scale);
    // Seconds of game time and of real time since the engine started.
    double GameTime() const { return _gameTime; }
    double RealTime() const { return _realTime; }
    // Frames begun so far; the first frame is frame 1.
    uint64_t FrameCount() const { return _frameCount; }

    // Game-time step of fixed updates (physics), 1/60 s by default. A new step counts its boundaries
    // from the last boundary of the old one; a step that is not positive is ignored.
    double FixedDeltaTime() const { return _fixedStep; }
    void SetFixedDeltaTime(double step);
    // Number of fixed steps due in the current frame (game time crossed that many step boundaries),
    // at most kMaxFixedStepsPerFrame: a long stall drops steps rather than building a backlog.
    int FixedStepsDue() const { return _fixedStepsDue; }
    static constexpr int kMaxFixedStepsPerFrame = 8;
    // Longest real-time frame the real clock reports, in seconds (a debugger stop must not explode
    // physics).
    static constexpr double kMaxRealDelta = 0.25;

  private:
    double MeasureReal() const;

    bool _simulated;
    double _simulatedStep;
    std::chrono::steady_clock::time_point _start;
    double _lastMeasured = 0.0;
    uint64_t _frameCount = 0;
    double _realTime = 0.0;
    double _gameTime = 0.0;
    double _deltaTime = 0.0;
    double _unscaledDeltaTime = 0.0;
    double _timeScale = 1.0;
    // Game time is derived piecewise: the value at the last scale change plus scale × real time since.
    double _gameTimeAtScaleChange = 0.0;
    double _realTimeAtScaleChange = 0.0;
    double _fixedStep = 1.0 / 60.0;
    double _fixedOrigin = 0.0;  // game time of the boundary the current step counts from
    uint64_t _fixedStepsDone = 0;
    int _fixedStepsDue = 0;
};

}  // namespace qm::engine
