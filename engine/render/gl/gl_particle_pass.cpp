/*
 * Draws particles as instances of one four-corner strip, giving the shader the camera's axes to
 * spread the corners along. After Init has succeeded, Draw sets the view's uniforms once, then
 * takes the systems in order: it uploads one system's particles to the shared instance buffer,
 * sets its uniforms and issues one instanced call, until the budget is spent.
 */
#include "engine/render/gl/gl_particle_pass.h"

#include <algorithm>
#include <cmath>

#include <epoxy/gl.h>
#include <glm/gtc/type_ptr.hpp>

namespace qm::engine::gl {

GlParticlePass::~GlParticlePass() {
    glDeleteVertexArrays(1, &_vao);
    glDeleteBuffers(1, &_cornerBuffer);
    glDeleteBuffers(1, &_instanceBuffer);
}

bool GlParticlePass::Init(std::string& error) {
    if (!_program.Build(ParticleShader(), error)) {
        return false;
    }
    // In strip order, so four corners give two triangles.
    const float corners[] = {-1, -1, 1, -1, -1, 1, 1, 1};
    glGenVertexArrays(1, &_vao);
    glGenBuffers(1, &_cornerBuffer);
    glGenBuffers(1, &_instanceBuffer);
    glBindVertexArray(_vao);
    glBindBuffer(GL_ARRAY_BUFFER, _cornerBuffer);
    glBufferData(GL_ARRAY_BUFFER, sizeof corners, corners, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
    glBindBuffer(GL_ARRAY_BUFFER, _instanceBuffer);
    glEnableVertexAttribArray(3);
    // One tightly packed vec4 per particle; the divisor below keeps it the same for all four
    // corners.
    glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, 0, nullptr);
    glVertexAttribDivisor(3, 1);
    glBindVertexArray(0);
    return true;
}

void GlParticlePass::Draw(const RenderFrame& frame, const ViewSetup& setup, int budget) {
    if (frame.particles.empty() || budget <= 0) {
        return;
    }
    const glm::mat4& view = setup.view->view;
    // The rows of the view matrix's rotation are the camera's axes in world space. glm indexes by
    // column first, so a row is read across view[0], view[1] and view[2].
    const glm::vec3 right(view[0][0], view[1][0], view[2][0]);
    const glm::vec3 up(view[0][1], view[1][1], view[2][1]);
    // The height of the view at distance 1, divided by its pixels: 60 degrees over 1080 rows gives
    // 2 * 0.577 / 1080, about 0.00107 per pixel.
    const float pixelAngle = 2.0f * std::tan(glm::radians(setup.view->fieldOfView) * 0.5f) /
                             static_cast<float>(std::max(setup.pixels.y, 1));
    _program.Use();
    glUniformMatrix4fv(_program.Uniform("uViewProj"), 1, GL_FALSE, glm::value_ptr(setup.viewProj));
    glUniform3fv(_program.Uniform("uCameraPos"), 1, glm::value_ptr(setup.position));
    glUniform3fv(_program.Uniform("uCameraRight"), 1, glm::value_ptr(right));
    glUniform3fv(_program.Uniform("uCameraUp"), 1, glm::value_ptr(up));
    glUniform1f(_program.Uniform("uPixelAngle"), pixelAngle);
    glUniform1f(_program.Uniform("uFogDensity"), frame.environment.fogDensity);
    const Color& fog = frame.environment.fogColor;
    glUniform3f(_program.Uniform("uFogColor"), fog.r, fog.g, fog.b);
    const int origin = _program.Uniform("uOrigin");
    const int velocity = _program.Uniform("uVelocity");
    const int size = _program.Uniform("uSize");
    const int kind = _program.Uniform("uKind");
    const int color = _program.Uniform("uColor");

    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_CULL_FACE);
    glBindVertexArray(_vao);
    glBindBuffer(GL_ARRAY_BUFFER, _instanceBuffer);
    int left = budget;
    for (const RenderParticles& p : frame.particles) {
        // The budget is shared in list order: with 1000 left, systems of 600 and 700 draw 600 and
        // 400.
        const int count = std::min(static_cast<int>(p.count), left);
        if (count <= 0) {
            break;
        }
        left -= count;
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(static_cast<size_t>(count) * sizeof(glm::vec4)),
                     p.particles, GL_STREAM_DRAW);
        glUniform3fv(origin, 1, glm::value_ptr(p.origin));
        glUniform3fv(velocity, 1, glm::value_ptr(p.velocity));
        glUniform1f(size, std::max(p.size, 0.001f));
        glUniform1i(kind, p.kind == ParticleKind::Rain ? 0 : 1);
        glUniform4f(color, p.color.r, p.color.g, p.color.b, p.color.a);
        glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, count);
        _counts.Add(2 * static_cast<uint64_t>(count));
    }
    // Depth clears obey this mask, so the next view's clear would do nothing if it stayed off.
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

}  // namespace qm::engine::gl
