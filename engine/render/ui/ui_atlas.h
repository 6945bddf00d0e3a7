#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include <glm/glm.hpp>

namespace qm::engine {

// One texture holding every UI picture: glyphs and rasterized sprites, premultiplied RGBA, packed
// in shelves. When it fills up it starts over empty with a new generation (larger, up to `maxSize`
// a side, when one frame's pictures do not fit), and everything cached against the old generation
// is drawn again on demand.
//
// The pictures live only in the texture: what is written here waits, block by block, until the
// graphics backend has uploaded it, then is let go, so the atlas's size costs memory once (in the
// driver) rather than twice.
class UiAtlas {
  public:
    // A written block waiting for upload: `size` texels at `at`, RGBA rows from the top, with the
    // one-texel transparent gutter around the picture included (so filtering at its edge reads
    // transparency and never a neighbour).
    struct Block {
        glm::ivec2 at{0};
        glm::ivec2 size{0};
        size_t offset = 0;  // into PendingBytes()
    };

    // Where to write a block's picture: RGBA rows from the top, `rowBytes` apart, zeroed.
    struct Texels {
        uint8_t* data = nullptr;
        size_t rowBytes = 0;
        uint8_t* At(int x, int y) const {
            return data + static_cast<size_t>(y) * rowBytes + static_cast<size_t>(x) * 4;
        }
    };

    explicit UiAtlas(glm::ivec2 size = glm::ivec2(1024), int maxSize = 4096);

    // A free w×h block (with a one-texel gutter around it), or nullopt when the atlas is full.
    std::optional<glm::ivec2> Allocate(glm::ivec2 size);
    // The texels of a block from Allocate (`at`, `size` as given and returned) to draw its picture
    // into; valid until the next Write, Reset or upload.
    Texels Write(glm::ivec2 at, glm::ivec2 size);
    // Empties the atlas and starts a new generation (keeps the white texel).
    void Reset();
    // Reset with the shorter side doubled (the width when square), unless it is at its largest.
    void ResetLarger();
    bool IsLargest() const;
    // The share of its rows the shelves so far take, 0..1.
    float Filled() const;

    // Width and height in texels.
    glm::ivec2 Size() const { return _size; }
    uint32_t Generation() const { return _generation; }
    // Texture coordinates of the centre of the always-white texel (plain quads).
    glm::vec2 WhiteUv() const { return _whiteUv; }
    glm::vec2 ToUv(glm::vec2 texel) const { return texel / glm::vec2(_size); }

    // What the backend uploads: blocks written since the last upload, oldest first (a later block
    // never overlaps an earlier one of the same generation).
    const std::vector<Block>& PendingBlocks() const { return _pending; }
    const std::vector<uint8_t>& PendingBytes() const { return _pendingBytes; }
    // The backend has uploaded every pending block.
    void ClearPending();

  private:
    glm::ivec2 _size;
    int _maxSize;
    uint32_t _generation = 1;
    int _shelfY = 0;
    int _shelfHeight = 0;
    int _cursorX = 0;
    glm::vec2 _whiteUv{0.0f};
    std::vector<Block> _pending;
    std::vector<uint8_t> _pendingBytes;
};

}  // namespace qm::engine
