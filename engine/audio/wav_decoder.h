#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/audio/pcm_data.h"

namespace qm::engine {

// Reads RIFF/WAVE files holding 16-bit PCM (plain or extensible format), mono or stereo. Every size
// in the file is checked against the bytes actually present and against AudioLimits.
class WavDecoder {
  public:
    // The samples, or nullopt with `error` set to what is wrong with the bytes.
    static std::optional<PcmData> Decode(std::string_view bytes, std::string* error);
    static bool LooksLikeWav(std::string_view bytes);
};

}  // namespace qm::engine
