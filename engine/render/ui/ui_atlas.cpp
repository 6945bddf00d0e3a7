/*
 * Packs blocks into shelves and stages their texels for upload. A caller takes a place from
 * Allocate, fills the rows Write hands out, and the backend empties the queue with ClearPending.
 * Each Reset raises the generation, which tells caches that their stored positions no longer hold.
 */
#include "engine/render/ui/ui_atlas.h"

#include <algorithm>
#include <cstring>

namespace qm::engine {

namespace {
constexpr int kGutter = 1;
constexpr int kWhiteBlock = 4;
// Staging above this is handed back after an upload (a screen's first frame); a few new glyphs
// stay below it.
constexpr size_t kKeptStaging = 16u << 10;
}  // namespace

UiAtlas::UiAtlas(glm::ivec2 size, int maxSize)
    : _size(glm::max(size, glm::ivec2(1))), _maxSize(std::max({_size.x, _size.y, maxSize})) {
    Reset();
}

void UiAtlas::ResetLarger() {
    // The shorter side doubles first, so the atlas is square or twice as wide as high.
    if (_size.y < _size.x) {
        // From 1024×1024 with a limit of 4096 the sizes run 2048×1024, 2048×2048, 4096×2048 and
        // 4096×4096; after that this is a plain Reset.
        _size.y = std::min(_size.y * 2, _maxSize);
    } else if (_size.x < _maxSize) {
        _size.x = std::min(_size.x * 2, _maxSize);
    }
    Reset();
}

float UiAtlas::Filled() const {
    return static_cast<float>(_shelfY + _shelfHeight) / static_cast<float>(_size.y);
}

bool UiAtlas::IsLargest() const {
    return _size.x >= _maxSize && _size.y >= _maxSize;
}

void UiAtlas::Reset() {
    _pending.clear();
    _pendingBytes.clear();
    _shelfY = 0;
    _cursorX = 0;
    _shelfHeight = 0;
    ++_generation;
    const glm::ivec2 white(kWhiteBlock);
    if (const std::optional<glm::ivec2> at = Allocate(white)) {
        const Texels texels = Write(*at, white);
        for (int y = 0; y < kWhiteBlock; ++y) {
            std::memset(texels.At(0, y), 255, static_cast<size_t>(kWhiteBlock) * 4);
        }
        // The centre of the block, so filtering finds white on every side. It is worked out again
        // at each reset because the division uses the current size.
        _whiteUv = ToUv(glm::vec2(*at) + glm::vec2(kWhiteBlock * 0.5f));
    }
}

std::optional<glm::ivec2> UiAtlas::Allocate(glm::ivec2 size) {
    const glm::ivec2 padded = size + glm::ivec2(2 * kGutter);
    if (padded.x > _size.x || padded.y > _size.y) {
        return std::nullopt;
    }
    if (_cursorX + padded.x > _size.x) {
        // A shelf is as high as its tallest block, and the room left at its right end is not used
        // again.
        _shelfY += _shelfHeight;
        _cursorX = 0;
        _shelfHeight = 0;
    }
    if (_shelfY + padded.y > _size.y) {
        return std::nullopt;
    }
    const glm::ivec2 at(_cursorX + kGutter, _shelfY + kGutter);
    _cursorX += padded.x;
    _shelfHeight = std::max(_shelfHeight, padded.y);
    return at;
}

UiAtlas::Texels UiAtlas::Write(glm::ivec2 at, glm::ivec2 size) {
    const glm::ivec2 padded = size + glm::ivec2(2 * kGutter);
    const size_t offset = _pendingBytes.size();
    const size_t rowBytes = static_cast<size_t>(padded.x) * 4;
    // Growing may move the buffer, so blocks keep an offset and not a pointer. The zero fill is
    // what makes the gutter transparent.
    _pendingBytes.resize(offset + rowBytes * static_cast<size_t>(padded.y), uint8_t{0});
    _pending.push_back(Block{at - glm::ivec2(kGutter), padded, offset});
    return Texels{_pendingBytes.data() + offset + rowBytes * kGutter + static_cast<size_t>(kGutter) * 4,
                  rowBytes};
}

void UiAtlas::ClearPending() {
    _pending.clear();
    _pendingBytes.clear();
    // clear() keeps the capacity, so small uploads reuse the buffer and only a large one gives its
    // memory back.
    if (_pendingBytes.capacity() > kKeptStaging) {
        _pendingBytes.shrink_to_fit();
    }
}

}  // namespace qm::engine
