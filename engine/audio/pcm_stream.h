#pragma once

#include <cstddef>
#include <cstdint>

namespace qm::engine {

// A clip's sound read block by block as it plays, for clips too long to hold decoded. Reads are
// sequential from the last Seek; the samples are the same as the whole clip's, interleaved by channel.
class PcmStream {
  public:
    virtual ~PcmStream() = default;

    // Up to `frames` frames into `out`; fewer only at the clip's end, 0 past it.
    virtual size_t Read(int16_t* out, size_t frames) = 0;
    // Moves to `frame` (clamped to the clip's end).
    virtual void Seek(size_t frame) = 0;
    virtual size_t Position() const = 0;
    virtual size_t FrameCount() const = 0;
};

}  // namespace qm::engine
