#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/audio/pcm_data.h"

namespace qm::engine {

// Reads Ogg Vorbis files, mono or stereo, into 16-bit samples at the file's rate. The Ogg framing and
// Vorbis headers are checked first (internal::OggStream); the decoder then runs inside a fixed
// memory arena, so a damaged file can neither crash it nor make it allocate without bound.
class OggDecoder {
  public:
    static std::optional<PcmData> Decode(std::string_view bytes, std::string* error);
    static bool LooksLikeOgg(std::string_view bytes);
};

}  // namespace qm::engine
