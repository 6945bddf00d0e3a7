#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/engine_extension.h"

namespace qm::engine {
class RenderSystem;
}

namespace qm::app {

// What a run's drawn frames cost, for the window benchmarks: each drawn frame's time since the first
// frame, its wall time from the end of the previous frame's pacing wait to the end of its present,
// and its draw calls and triangles. Frames that were skipped as unchanged are only counted. Samples
// sit in storage reserved up front, so recording allocates nothing; past its capacity the oldest are
// overwritten.
class FrameStatsRecorder final : public engine::EngineExtension {
  public:
    explicit FrameStatsRecorder(const engine::RenderSystem& render, size_t capacity = 1 << 15);

    engine::FramePhases Phases() const override {
        return {engine::FramePhase::Render, engine::FramePhase::EndOfFrame};
    }
    void RunPhase(engine::FramePhase phase) override;

    struct Sample {
        float atSeconds = 0.0f;
        float wallMs = 0.0f;
        uint32_t drawCalls = 0;
        uint32_t triangles = 0;
    };
    // The samples kept, oldest first.
    std::vector<Sample> Samples() const;
    uint64_t FramesRun() const { return _framesRun; }
    uint64_t FramesDrawn() const { return _framesDrawn; }
    // Seconds from the first frame recorded to the last.
    double Seconds() const;

    // `# key value` lines (frames run and drawn, seconds, the first frame's wall-clock time in seconds
    // since 1970), then one line a kept sample: seconds since the first frame, wall ms, draw calls,
    // triangles.
    std::string Text() const;
    bool Write(const std::filesystem::path& file) const;

  private:
    using Clock = std::chrono::steady_clock;

    const engine::RenderSystem& _render;
    std::vector<Sample> _ring;
    size_t _next = 0;
    bool _wrapped = false;
    uint64_t _framesRun = 0;
    uint64_t _framesDrawn = 0;
    Clock::time_point _frameStart{};
    Clock::time_point _first{};
    Clock::time_point _last{};
    // The first frame on the wall clock, so that a benchmark can pick the samples of its window.
    std::chrono::system_clock::time_point _firstWall{};
};

}  // namespace qm::app
