/*
 * Draws the UI from one vertex buffer, one index buffer and one atlas texture. Init must succeed
 * first; each frame Upload then fills the buffers and the atlas, and Draw may run several times
 * over parts of the index range. Draw takes its batches from the list but its vertices and indices
 * from the buffers, so it has to be given the list that was last uploaded.
 */
#include "engine/render/gl/gl_ui_pass.h"

#include <algorithm>
#include <cmath>

#include <epoxy/gl.h>

#include "engine/render/gl/gl_buffer_offset.h"

#include "engine/render/ui/ui_atlas.h"
#include "engine/render/ui/ui_draw_list.h"

namespace qm::engine::gl {

GlUiPass::~GlUiPass() {
    glDeleteVertexArrays(1, &_vao);
    glDeleteBuffers(1, &_vbo);
    glDeleteBuffers(1, &_ibo);
    glDeleteTextures(1, &_texture);
}

bool GlUiPass::Init(std::string& error) {
    // Building the program first means a failure leaves the other ids at 0, which the glDelete
    // calls in the destructor ignore.
    if (!_program.Build(UiShader(), error)) {
        return false;
    }
    glGenVertexArrays(1, &_vao);
    glGenBuffers(1, &_vbo);
    glGenBuffers(1, &_ibo);
    glBindVertexArray(_vao);
    glBindBuffer(GL_ARRAY_BUFFER, _vbo);
    // The vertex array remembers the index buffer bound while it is active, so Draw only needs to
    // bind the vertex array.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _ibo);
    constexpr auto kStride = static_cast<GLsizei>(sizeof(UiVertex));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, kStride, BufferOffset(offsetof(UiVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, kStride, BufferOffset(offsetof(UiVertex, uv)));
    glEnableVertexAttribArray(2);
    // Colour bytes are normalised: 255 reaches the shader as 1.0.
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, kStride, BufferOffset(offsetof(UiVertex, color)));
    glBindVertexArray(0);
    glGenTextures(1, &_texture);
    return true;
}

void GlUiPass::UploadAtlas(const UiDrawList& list) {
    UiAtlas& atlas = *list.atlas;
    glBindTexture(GL_TEXTURE_2D, _texture);
    // New storage replaces the old contents, so this happens only when the atlas size differs from
    // the one last allocated.
    if (_textureSize != atlas.Size()) {
        _textureSize = atlas.Size();
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
        // Only written blocks are ever sampled, so the rest needs no contents.
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, _textureSize.x, _textureSize.y, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     nullptr);
    }
    if (atlas.PendingBlocks().empty()) {
        return;
    }
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    const uint8_t* bytes = atlas.PendingBytes().data();
    for (const UiAtlas::Block& block : atlas.PendingBlocks()) {
        glTexSubImage2D(GL_TEXTURE_2D, 0, block.at.x, block.at.y, block.size.x, block.size.y, GL_RGBA,
                        GL_UNSIGNED_BYTE, bytes + block.offset);
    }
    // Clearing the atlas's queue keeps these blocks from being sent again next frame.
    atlas.ClearPending();
}

void GlUiPass::Upload(const UiDrawList& list, glm::ivec2 size) {
    if (!list.atlas) {
        return;
    }
    // Runs before the empty check, so newly written blocks reach the texture even in a frame that
    // draws no UI.
    UploadAtlas(list);
    if (list.Empty()) {
        return;
    }
    glBindVertexArray(_vao);
    glBindBuffer(GL_ARRAY_BUFFER, _vbo);
    // Positions go in clip space, so the program has no uniform values: a driver may keep a buffer
    // of its own for those (a megabyte in Mesa's), which a screen of UI alone need not carry.
    const glm::vec2 screen(size);
    // Works on a copy, leaving the list in pixels; the member vector keeps its capacity between
    // frames. On a 1280 pixel wide picture, x = 960 becomes 960 / 1280 * 2 - 1 = 0.5.
    _clipVertices.assign(list.Vertices().begin(), list.Vertices().end());
    for (UiVertex& v : _clipVertices) {
        v.position = v.position / screen * 2.0f - 1.0f;
    }
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(_clipVertices.size() * sizeof(UiVertex)),
                 _clipVertices.data(), GL_STREAM_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(list.Indices().size() * sizeof(uint32_t)),
                 list.Indices().data(), GL_STREAM_DRAW);
    glBindVertexArray(0);
}

void GlUiPass::Draw(const UiDrawList& list, uint32_t from, uint32_t to, bool underScissor) {
    if (!list.atlas || list.Empty()) {
        return;
    }
    _program.Use();
    glUniform1i(_program.Uniform("uAtlas"), 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, _texture);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // Colours are already multiplied by their alpha, so the source factor is one: half-transparent
    // white arrives as 0.5 in all four channels and is added to half of what lies beneath.
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glBindVertexArray(_vao);
    for (const UiBatch& batch : list.Batches()) {
        // Cuts the batch to the requested range. A batch of indices 6 to 18 with `from` 12 and
        // `to` 60 draws 12 to 18: six indices, two triangles.
        const uint32_t first = std::max(batch.firstIndex, from);
        const uint32_t end = std::min(batch.firstIndex + batch.indexCount, to);
        if (end <= first) {
            continue;
        }
        if (!underScissor && batch.clipped) {
            // Rounds outwards so partly covered pixels stay: 10.4 to 20.2 becomes 10 to 21, a
            // width of 11. The zero floor matters because glScissor rejects a negative size and
            // would keep the previous rectangle.
            const glm::vec2 lo = glm::floor(batch.clip.min);
            const glm::vec2 hi = glm::ceil(batch.clip.Max());
            glEnable(GL_SCISSOR_TEST);
            glScissor(static_cast<GLint>(lo.x), static_cast<GLint>(lo.y),
                      static_cast<GLsizei>(std::max(0.0f, hi.x - lo.x)),
                      static_cast<GLsizei>(std::max(0.0f, hi.y - lo.y)));
        } else if (!underScissor) {
            // An earlier clipped batch may have left its rectangle on.
            glDisable(GL_SCISSOR_TEST);
        }
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(end - first), GL_UNSIGNED_INT,
                       BufferOffset(static_cast<uintptr_t>(first) * sizeof(uint32_t)));
        _counts.Add((end - first) / 3);
    }
    if (!underScissor) {
        glDisable(GL_SCISSOR_TEST);
    }
    // Depth testing and face culling stay off after this call, so a pass that needs them has to
    // enable them itself.
    glDisable(GL_BLEND);
    glBindVertexArray(0);
}

}  // namespace qm::engine::gl
