#include "engine/audio/ogg_decoder.h"

#include <algorithm>
#include <climits>
#include <memory>
#include <vector>

#include <fmt/format.h>

#define STB_VORBIS_HEADER_ONLY
#include <stb_vorbis.h>

#include "engine/audio/internal/ogg_stream.h"

namespace qm::engine {

namespace {

// Enough for the largest block sizes with stereo; stb_vorbis takes all of its memory from here.
constexpr size_t kArenaBytes = size_t{4} << 20;

std::optional<PcmData> Fail(std::string* error, std::string message) {
    if (error) {
        *error = std::move(message);
    }
    return std::nullopt;
}

}  // namespace

bool OggDecoder::LooksLikeOgg(std::string_view bytes) {
    return bytes.size() >= 4 && bytes.substr(0, 4) == "OggS";
}

std::optional<PcmData> OggDecoder::Decode(std::string_view bytes, std::string* error) {
    internal::OggStream stream;
    if (!stream.Parse(bytes, error)) {
        return std::nullopt;
    }
    const auto arena = std::make_unique_for_overwrite<char[]>(kArenaBytes);
    stb_vorbis_alloc alloc{arena.get(), static_cast<int>(kArenaBytes)};
    int code = 0;
    stb_vorbis* vorbis = stb_vorbis_open_memory(reinterpret_cast<const unsigned char*>(bytes.data()),
                                                static_cast<int>(bytes.size()), &code, &alloc);
    if (!vorbis) {
        return Fail(error, fmt::format("Ogg Vorbis headers cannot be decoded (error {})", code));
    }
    const stb_vorbis_info info = stb_vorbis_get_info(vorbis);
    PcmData pcm;
    pcm.channels = stream.Channels();
    pcm.sampleRate = stream.SampleRate();
    if (info.channels != pcm.channels || info.sample_rate != static_cast<unsigned>(pcm.sampleRate)) {
        stb_vorbis_close(vorbis);
        return Fail(error, "Ogg Vorbis headers contradict each other");
    }
    const size_t frames = static_cast<size_t>(stream.FrameCount());
    pcm.samples.resize(frames * static_cast<size_t>(pcm.channels));
    size_t decoded = 0;
    while (decoded < frames) {
        const size_t room = (frames - decoded) * static_cast<size_t>(pcm.channels);
        const int got = stb_vorbis_get_samples_short_interleaved(
            vorbis, pcm.channels, pcm.samples.data() + decoded * static_cast<size_t>(pcm.channels),
            static_cast<int>(std::min<size_t>(room, INT_MAX)));
        if (got <= 0) {
            break;
        }
        decoded += static_cast<size_t>(got);
    }
    stb_vorbis_close(vorbis);
    if (decoded != frames) {
        return Fail(error, fmt::format("Ogg Vorbis audio stops after {} of {} frames", decoded, frames));
    }
    return pcm;
}

}  // namespace qm::engine
