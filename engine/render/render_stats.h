#pragma once

#include <cstdint>

namespace qm::engine {

// Draw calls a backend issued for one frame, and the triangles they submitted (before clipping and
// culling; an instanced call counts every instance).
struct DrawCounts {
    uint32_t drawCalls = 0;
    uint64_t triangles = 0;

    void Add(uint64_t triangleCount) {
        ++drawCalls;
        triangles += triangleCount;
    }
};

// What the last frame's render step cost (RenderSystem::Stats()). CPU times are the main thread's
// own (its CPU clock), so they leave out the time it was blocked waiting for the GPU or the display;
// wall times include it. A frame that was skipped as unchanged has `drawn` false and only the gather
// figure.
struct RenderStats {
    bool drawn = false;
    DrawCounts counts;
    // Collecting cameras, lights, meshes and the UI's draw list, and the unchanged-frame check.
    int64_t gatherCpuNs = 0;
    // Painting the UI and Renderer::Draw: culling, sorting, uniform uploads and the graphics calls.
    int64_t submitCpuNs = 0;
    int64_t submitWallNs = 0;
    // Renderer::Present: showing the image in the window (the swap), waits included.
    int64_t presentWallNs = 0;
};

// CPU time the calling thread has used, in nanoseconds.
int64_t ThreadCpuNs();

}  // namespace qm::engine
