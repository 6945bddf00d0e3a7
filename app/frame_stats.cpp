/*
 * Times frames from two engine phases and keeps the drawn ones in a ring of fixed size. The render
 * phase closes a measurement and stores it, and the end-of-frame phase opens the next one. The
 * samples are put back in time order when they are read or written out as text.
 */
#include "app/frame_stats.h"

#include <algorithm>
#include <fstream>

#include <fmt/format.h>

#include "engine/render/render_system.h"

namespace qm::app {

// A capacity of 0 becomes 1, because RunPhase writes to the ring without checking its size.
FrameStatsRecorder::FrameStatsRecorder(const engine::RenderSystem& render, size_t capacity)
    : _render(render), _ring(std::max<size_t>(capacity, 1)) {}

void FrameStatsRecorder::RunPhase(engine::FramePhase phase) {
    const Clock::time_point now = Clock::now();
    if (phase == engine::FramePhase::EndOfFrame) {
        // The frame after this one starts now: pacing waits are over by the end of the frame.
        _frameStart = now;
        return;
    }
    // A zero time point means that nothing has been timed yet. With no earlier end of frame to
    // measure from, such a first frame gets a wall time of 0 ms.
    if (_frameStart == Clock::time_point{}) {
        _frameStart = now;
        _first = now;
        _firstWall = std::chrono::system_clock::now();
    }
    ++_framesRun;
    // Moved on before the check for drawing, so Seconds also covers skipped frames.
    _last = now;
    const engine::RenderStats& stats = _render.Stats();
    if (!stats.drawn) {
        return;
    }
    ++_framesDrawn;
    _ring[_next] = Sample{std::chrono::duration<float>(now - _first).count(),
                          std::chrono::duration<float, std::milli>(now - _frameStart).count(),
                          stats.counts.drawCalls, static_cast<uint32_t>(stats.counts.triangles)};
    if (++_next == _ring.size()) {
        _next = 0;
        _wrapped = true;
    }
}

std::vector<FrameStatsRecorder::Sample> FrameStatsRecorder::Samples() const {
    std::vector<Sample> out;
    // After a wrap the oldest sample sits at `_next`. With 4 slots and 6 samples `_next` is 2:
    // slots 2 and 3 hold the third and fourth, slots 0 and 1 the fifth and sixth.
    if (_wrapped) {
        out.insert(out.end(), _ring.begin() + static_cast<std::ptrdiff_t>(_next), _ring.end());
    }
    out.insert(out.end(), _ring.begin(), _ring.begin() + static_cast<std::ptrdiff_t>(_next));
    return out;
}

double FrameStatsRecorder::Seconds() const {
    return std::chrono::duration<double>(_last - _first).count();
}

std::string FrameStatsRecorder::Text() const {
    const double startEpoch = std::chrono::duration<double>(_firstWall.time_since_epoch()).count();
    std::string out =
        fmt::format("# frames_run {}\n# frames_drawn {}\n# seconds {:.3f}\n# start_epoch {:.6f}\n",
                    _framesRun, _framesDrawn, Seconds(), startEpoch);
    for (const Sample& s : Samples()) {
        out += fmt::format("{:.4f} {:.3f} {} {}\n", s.atSeconds, s.wallMs, s.drawCalls, s.triangles);
    }
    return out;
}

bool FrameStatsRecorder::Write(const std::filesystem::path& file) const {
    std::ofstream out(file, std::ios::trunc);
    out << Text();
    return static_cast<bool>(out);
}

}  // namespace qm::app
