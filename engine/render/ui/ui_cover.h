#pragma once

#include <cstddef>
#include <cstdint>

#include <glm/glm.hpp>

namespace qm::engine {

class UiDrawList;

// Whether `list`'s six indices from `first` are one plain quad of one colour (the atlas's white
// texel) over the whole of a picture of `size` pixels; its premultiplied colour in `color`.
bool PlainQuadOverPicture(const UiDrawList& list, size_t first, glm::ivec2 size, uint32_t& color);

// Whether some unclipped plain quad over the whole picture is at least `alpha` opaque, so that what
// lies under the UI hardly shows.
bool UiCoversPicture(const UiDrawList& list, glm::ivec2 size, float alpha);

}  // namespace qm::engine
