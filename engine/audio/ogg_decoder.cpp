/*
 * Decodes Ogg Vorbis through stb_vorbis, either whole into PCM or piece by piece through a stream.
 * Inspect and Decode share OpenHeaders, which has the page framing checked before stb_vorbis opens
 * the bytes, then compares what the two say about the format. Inspect also measures the memory a
 * decoder needs, and OpenStream takes that layout to build a reader with a much smaller arena. A
 * decoder lives inside its arena, so it must be closed before the arena is freed.
 */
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

// Gives the decoding functions one expression to fail with; a null error pointer drops the
// message.
std::optional<PcmData> Fail(std::string* error, std::string message) {
    if (error) {
        *error = std::move(message);
    }
    return std::nullopt;
}

// The decoder's own records and the block buffers of the largest block, beyond what its headers
// say it needs.
constexpr size_t kArenaSlack = size_t{16} << 10;

// Owns what the decoder points at: the shared file bytes and the arena. Opening may fail, which
// leaves the decoder null; Read then returns 0 frames and Seek does nothing.
class OggPcmStream final : public PcmStream {
  public:
    OggPcmStream(std::shared_ptr<const std::string> bytes, const OggDecoder::Layout& layout)
        : _bytes(std::move(bytes)),
          _layout(layout),
          _arena(std::make_unique_for_overwrite<char[]>(layout.arenaBytes)) {
        stb_vorbis_alloc alloc{_arena.get(), static_cast<int>(layout.arenaBytes)};
        int code = 0;
        _vorbis = stb_vorbis_open_memory(reinterpret_cast<const unsigned char*>(_bytes->data()),
                                         static_cast<int>(_bytes->size()), &code, &alloc);
    }
    ~OggPcmStream() override {
        // The members are destroyed after this body, so the arena still exists while the decoder
        // is closed.
        if (_vorbis) {
            stb_vorbis_close(_vorbis);
        }
    }
    // A copy would hold a decoder pointer into the other object's arena and close it twice.
    OggPcmStream(const OggPcmStream&) = delete;
    OggPcmStream& operator=(const OggPcmStream&) = delete;

    size_t Read(int16_t* out, size_t frames) override {
        const size_t channels = static_cast<size_t>(_layout.channels);
        size_t done = 0;
        // The position stays at or below the frame count, so this subtraction cannot wrap.
        frames = std::min(frames, _layout.frames - _position);
        while (_vorbis && done < frames) {
            // The length passed is in 16-bit values over both channels, but the result counts
            // frames: room for 2048 stereo values yields at most 1024.
            const int got = stb_vorbis_get_samples_short_interleaved(
                _vorbis, _layout.channels, out + done * channels,
                static_cast<int>(std::min<size_t>((frames - done) * channels, INT_MAX)));
            if (got <= 0) {
                // Damaged audio: the stream ends here.
                _layout.frames = _position + done;
                break;
            }
            done += static_cast<size_t>(got);
        }
        _position += done;
        return done;
    }

    void Seek(size_t frame) override {
        frame = std::min(frame, _layout.frames);
        if (!_vorbis) {
            return;
        }
        const bool moved = frame == 0 ? stb_vorbis_seek_start(_vorbis) != 0
                                      : stb_vorbis_seek(_vorbis, static_cast<unsigned>(frame)) != 0;
        // After a failed seek the decoder's place is unknown, so the stream reports its end and
        // later reads give nothing until a seek succeeds.
        _position = moved ? frame : _layout.frames;
    }

    size_t Position() const override { return _position; }
    size_t FrameCount() const override { return _layout.frames; }

  private:
    std::shared_ptr<const std::string> _bytes;
    OggDecoder::Layout _layout;
    std::unique_ptr<char[]> _arena;
    stb_vorbis* _vorbis = nullptr;
    size_t _position = 0;
};

}  // namespace

namespace {

// Parses the pages and opens the Vorbis headers in `arena` (kArenaBytes), which must agree with the
// pages; null, with `error`, when anything fails. The caller closes what it gets.
stb_vorbis* OpenHeaders(std::string_view bytes, internal::OggStream& stream, char* arena,
                        stb_vorbis_info& info, std::string* error) {
    if (!stream.Parse(bytes, error)) {
        return nullptr;
    }
    stb_vorbis_alloc alloc{arena, static_cast<int>(kArenaBytes)};
    int code = 0;
    stb_vorbis* vorbis = stb_vorbis_open_memory(reinterpret_cast<const unsigned char*>(bytes.data()),
                                                static_cast<int>(bytes.size()), &code, &alloc);
    if (!vorbis) {
        Fail(error, fmt::format("Ogg Vorbis headers cannot be decoded (error {})", code));
        return nullptr;
    }
    info = stb_vorbis_get_info(vorbis);
    // Output buffers are sized from the page parser's channel count while stb_vorbis decodes by
    // its own, so a mismatch is refused here.
    if (info.channels != stream.Channels() ||
        info.sample_rate != static_cast<unsigned>(stream.SampleRate())) {
        stb_vorbis_close(vorbis);
        Fail(error, "Ogg Vorbis headers contradict each other");
        return nullptr;
    }
    return vorbis;
}

}  // namespace

std::optional<OggDecoder::Layout> OggDecoder::Inspect(std::string_view bytes, std::string* error) {
    internal::OggStream stream;
    // Declared before the decoder opens, so it outlives the close below.
    const auto arena = std::make_unique_for_overwrite<char[]>(kArenaBytes);
    stb_vorbis_info info{};
    stb_vorbis* vorbis = OpenHeaders(bytes, stream, arena.get(), info, error);
    if (!vorbis) {
        return std::nullopt;
    }
    stb_vorbis_close(vorbis);
    Layout layout;
    layout.channels = stream.Channels();
    layout.sampleRate = stream.SampleRate();
    layout.frames = static_cast<size_t>(stream.FrameCount());
    // Setup scratch and decoding scratch are not needed at the same time, so the larger is enough.
    // With 100000 bytes of setup memory and scratch needs of 20000 and 30000, the arena is 100000
    // + 30000 + 16384 = 146384 bytes.
    layout.arenaBytes = info.setup_memory_required +
                        std::max(info.setup_temp_memory_required, info.temp_memory_required) + kArenaSlack;
    return layout;
}

std::unique_ptr<PcmStream> OggDecoder::OpenStream(std::shared_ptr<const std::string> bytes,
                                                  const Layout& layout) {
    return std::make_unique<OggPcmStream>(std::move(bytes), layout);
}

bool OggDecoder::LooksLikeOgg(std::string_view bytes) {
    return bytes.size() >= 4 && bytes.substr(0, 4) == "OggS";
}

// Unlike a stream, which ends early at damaged audio, this fails unless the decoder delivers the
// full frame count given by the pages.
std::optional<PcmData> OggDecoder::Decode(std::string_view bytes, std::string* error) {
    internal::OggStream stream;
    const auto arena = std::make_unique_for_overwrite<char[]>(kArenaBytes);
    stb_vorbis_info info{};
    stb_vorbis* vorbis = OpenHeaders(bytes, stream, arena.get(), info, error);
    if (!vorbis) {
        return std::nullopt;
    }
    PcmData pcm;
    pcm.channels = stream.Channels();
    pcm.sampleRate = stream.SampleRate();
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
