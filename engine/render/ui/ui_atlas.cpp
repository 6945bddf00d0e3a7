#include "engine/render/ui/ui_atlas.h"

#include <algorithm>
#include <cstring>

namespace qm::engine {

namespace {
constexpr int kGutter = 1;
constexpr int kWhiteBlock = 4;
}  // namespace

UiAtlas::UiAtlas(int size, int maxSize) : _image(size, size), _maxSize(std::max(size, maxSize)) {
    Reset();
}

void UiAtlas::ResetLarger() {
    if (Size() < _maxSize) {
        const int size = std::min(Size() * 2, _maxSize);
        _image = PixelImage(size, size);
    }
    Reset();
}

void UiAtlas::Reset() {
    std::fill(_image.rgba.begin(), _image.rgba.end(), uint8_t{0});
    for (int y = 0; y < kWhiteBlock; ++y) {
        std::memset(_image.At(0, y), 255, static_cast<size_t>(kWhiteBlock) * 4);
    }
    _whiteUv = ToUv(glm::vec2(kWhiteBlock * 0.5f));
    _shelfY = 0;
    _cursorX = kWhiteBlock + kGutter;
    _shelfHeight = kWhiteBlock;
    ++_generation;
    MarkDirty(0, Size());
}

std::optional<glm::ivec2> UiAtlas::Allocate(glm::ivec2 size) {
    const glm::ivec2 padded = size + glm::ivec2(2 * kGutter);
    if (padded.x > Size() || padded.y > Size()) {
        return std::nullopt;
    }
    if (_cursorX + padded.x > Size()) {
        _shelfY += _shelfHeight;
        _cursorX = 0;
        _shelfHeight = 0;
    }
    if (_shelfY + padded.y > Size()) {
        return std::nullopt;
    }
    const glm::ivec2 at(_cursorX + kGutter, _shelfY + kGutter);
    _cursorX += padded.x;
    _shelfHeight = std::max(_shelfHeight, padded.y);
    return at;
}

void UiAtlas::MarkDirty(int firstRow, int lastRow) {
    if (_dirtyFirst >= _dirtyLast) {
        _dirtyFirst = firstRow;
        _dirtyLast = lastRow;
    } else {
        _dirtyFirst = std::min(_dirtyFirst, firstRow);
        _dirtyLast = std::max(_dirtyLast, lastRow);
    }
}

void UiAtlas::ClearDirty() {
    _dirtyFirst = 0;
    _dirtyLast = 0;
}

}  // namespace qm::engine
