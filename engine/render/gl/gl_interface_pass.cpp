/*
 * Builds the interface shader, then generates one vertex array and two buffers for the destructor
 * to delete; a failed build returns before any of those three is generated.
 */
#include "engine/render/gl/gl_interface_pass.h"

#include <epoxy/gl.h>

namespace qm::engine::gl {

GlInterfacePass::~GlInterfacePass() {
    glDeleteVertexArrays(1, &_vao);
    glDeleteBuffers(1, &_vbo);
    glDeleteBuffers(1, &_ibo);
}

bool GlInterfacePass::Init(std::string& error) {
    if (!_program.Build(InterfaceShader(), error)) {
        return false;
    }
    glGenVertexArrays(1, &_vao);
    glGenBuffers(1, &_vbo);
    glGenBuffers(1, &_ibo);
    return true;
}

void GlInterfacePass::Draw(const UiDrawList&, glm::ivec2) {}

}  // namespace qm::engine::gl
