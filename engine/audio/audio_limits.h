#pragma once

#include <cstddef>

namespace qm::engine {

// What a clip may be; anything outside is refused as malformed rather than allocated.
struct AudioLimits {
    static constexpr int kMinSampleRate = 8000;
    static constexpr int kMaxSampleRate = 192000;
    static constexpr int kMaxChannels = 2;
    // Ten minutes: longer than any track the game needs, small enough to hold in memory.
    static constexpr double kMaxClipSeconds = 600.0;
    static constexpr size_t kMaxFileBytes = size_t{64} << 20;
    // Clips this long or longer (the music) are streamed rather than held decoded, unless authored
    // otherwise: 10 s of 32 kHz stereo is 1.3 MB.
    static constexpr double kStreamFromSeconds = 10.0;
};

}  // namespace qm::engine
