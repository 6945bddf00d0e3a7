#pragma once

#include <cstddef>

namespace qm::engine::gl {

// OpenGL takes offsets into the bound buffer as pointers.
inline const void* BufferOffset(size_t bytes) {
    return reinterpret_cast<const void*>(bytes);  // NOLINT(performance-no-int-to-ptr)
}

}  // namespace qm::engine::gl
