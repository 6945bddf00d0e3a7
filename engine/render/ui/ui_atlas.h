#pragma once

#include <cstdint>
#include <optional>

#include <glm/glm.hpp>

#include "engine/render/pixel_image.h"

namespace qm::engine {

// One square texture holding every UI picture: glyphs and rasterized sprites, premultiplied
// RGBA, packed in shelves. When it fills up it starts over empty (larger, up to `maxSize`) with a new
// generation, and everything cached against the old generation is drawn again on demand.
class UiAtlas {
  public:
    explicit UiAtlas(int size = 1024, int maxSize = 4096);

    // A free w×h block (with a one-texel gutter around it), or nullopt when the atlas is full.
    std::optional<glm::ivec2> Allocate(glm::ivec2 size);
    // Empties the atlas and starts a new generation (keeps the white texel).
    void Reset();
    // Reset at twice the size, unless it is already at its largest.
    void ResetLarger();

    PixelImage& Image() { return _image; }
    const PixelImage& Image() const { return _image; }
    int Size() const { return _image.width; }
    uint32_t Generation() const { return _generation; }
    // Texture coordinates of the centre of the always-white texel (plain quads).
    glm::vec2 WhiteUv() const { return _whiteUv; }
    glm::vec2 ToUv(glm::vec2 texel) const { return texel / static_cast<float>(Size()); }

    // Rows written since the last upload: [first, last), empty when first >= last.
    void MarkDirty(int firstRow, int lastRow);
    int DirtyFirst() const { return _dirtyFirst; }
    int DirtyLast() const { return _dirtyLast; }
    void ClearDirty();

  private:
    PixelImage _image;
    int _maxSize;
    uint32_t _generation = 1;
    int _shelfY = 0;
    int _shelfHeight = 0;
    int _cursorX = 0;
    int _dirtyFirst = 0;
    int _dirtyLast = 0;
    glm::vec2 _whiteUv{0.0f};
};

}  // namespace qm::engine
