/*
 * Tallies what a frame holds instead of drawing it, adding up particles over all its systems.
 */
#include "engine/render/null_renderer.h"

#include "engine/render/render_frame.h"

namespace qm::engine {

void NullRenderer::Draw(const RenderFrame& frame) {
    ++_drawn;
    _lastDraws = frame.draws.size();
    _lastViews = frame.views.size();
    _lastParticles = 0;
    for (const RenderParticles& p : frame.particles) {
        _lastParticles += p.count;
    }
}

bool NullRenderer::Capture(const RenderFrame& frame, PixelImage&, std::string& error) {
    // The frame still counts as drawn, although the capture reports failure.
    Draw(frame);
    error = "screenshots need a window or an offscreen graphics context (the null renderer has no pixels)";
    return false;
}

}  // namespace qm::engine
