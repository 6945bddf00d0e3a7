#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/render/gl/gl_program.h"
#include "engine/render/render_stats.h"
#include "engine/render/ui/ui_draw_list.h"

namespace qm::engine::gl {

// UI quads over the 3D image at full resolution: one atlas texture (blocks uploaded as they are
// written), a scissor per clip rectangle, premultiplied blending.
class GlUiPass {
  public:
    explicit GlUiPass(DrawCounts& counts) : _counts(counts) {}
    ~GlUiPass();
    GlUiPass(const GlUiPass&) = delete;
    GlUiPass& operator=(const GlUiPass&) = delete;

    bool Init(std::string& error);
    // Sends the frame's list, laid out on a picture of `size` pixels, and the atlas's new blocks;
    // once a frame, before any Draw of it.
    void Upload(const UiDrawList& list, glm::ivec2 size);
    // Draws the uploaded list's indices from `from` up to `to`. With `underScissor` the pass keeps
    // the caller's scissor instead of the batches' clips.
    void Draw(const UiDrawList& list, uint32_t from = 0, uint32_t to = UINT32_MAX, bool underScissor = false);

  private:
    void UploadAtlas(const UiDrawList& list);

    DrawCounts& _counts;
    GlProgram _program;
    unsigned _vao = 0;
    unsigned _vbo = 0;
    unsigned _ibo = 0;
    unsigned _texture = 0;
    glm::ivec2 _textureSize{0};
    std::vector<UiVertex> _clipVertices;
};

}  // namespace qm::engine::gl
