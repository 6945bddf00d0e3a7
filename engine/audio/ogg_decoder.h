#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/audio/pcm_data.h"
#include "engine/audio/pcm_stream.h"

namespace qm::engine {

// Reads Ogg Vorbis files, mono or stereo, into 16-bit samples at the file's rate. The Ogg framing and
// Vorbis headers are checked first (internal::OggStream); the decoder then runs inside a fixed
// memory arena, so a damaged file can neither crash it nor make it allocate without bound.
class OggDecoder {
  public:
    // What a stream of a checked file needs to know: its format and its decoder's memory.
    struct Layout {
        int channels = 1;
        int sampleRate = 44100;
        size_t frames = 0;
        size_t arenaBytes = 0;
    };

    static std::optional<PcmData> Decode(std::string_view bytes, std::string* error);
    static bool LooksLikeOgg(std::string_view bytes);
    // Checks the framing and the headers (not the audio) and measures what a stream will need.
    static std::optional<Layout> Inspect(std::string_view bytes, std::string* error);
    // Decodes the file block by block as it is read, in an arena of the inspected size; audio that
    // turns out damaged ends the stream there.
    static std::unique_ptr<PcmStream> OpenStream(std::shared_ptr<const std::string> bytes,
                                                 const Layout& layout);
};

}  // namespace qm::engine
