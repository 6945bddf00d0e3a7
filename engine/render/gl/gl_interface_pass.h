#pragma once

#include <string>

#include <glm/glm.hpp>

#include "engine/render/gl/gl_program.h"

namespace qm::engine {
class UiDrawList;
}

namespace qm::engine::gl {

// Interface quads over the composite at full resolution: one atlas texture, scissor per clip rect.
class GlInterfacePass {
  public:
    GlInterfacePass() = default;
    ~GlInterfacePass();
    GlInterfacePass(const GlInterfacePass&) = delete;
    GlInterfacePass& operator=(const GlInterfacePass&) = delete;

    bool Init(std::string& error);
    void Draw(const UiDrawList& list, glm::ivec2 size);

  private:
    GlProgram _program;
    unsigned _vao = 0;
    unsigned _vbo = 0;
    unsigned _ibo = 0;
};

}  // namespace qm::engine::gl
