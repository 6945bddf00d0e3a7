#pragma once

#include <string>

#include "engine/render/gl/gl_program.h"
#include "engine/render/gl/gl_scene_pass.h"

namespace qm::engine::gl {

// Rain streaks and snow flakes: one instanced quad per particle, blended over the scene.
class GlParticlePass {
  public:
    explicit GlParticlePass(DrawCounts& counts) : _counts(counts) {}
    ~GlParticlePass();
    GlParticlePass(const GlParticlePass&) = delete;
    GlParticlePass& operator=(const GlParticlePass&) = delete;

    bool Init(std::string& error);
    // Draws at most `budget` particles over all systems.
    void Draw(const RenderFrame& frame, const ViewSetup& setup, int budget);

  private:
    DrawCounts& _counts;
    GlProgram _program;
    unsigned _vao = 0;
    unsigned _cornerBuffer = 0;
    unsigned _instanceBuffer = 0;
};

}  // namespace qm::engine::gl
