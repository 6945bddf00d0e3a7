// libFuzzer entry point: arbitrary bytes through both sound decoders, and through the Ogg Vorbis
// stream when its check lets them through. A decoded sound must hold whole frames of the channel
// count it claims; anything else is refused with a reason; a stream reads and seeks within its length.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/ogg_decoder.h"
#include "engine/audio/wav_decoder.h"

namespace {

void Check(const std::optional<qm::engine::PcmData>& pcm, const std::string& error, const char* decoder) {
    if (!pcm) {
        if (error.empty()) {
            std::fprintf(stderr, "%s: refused without a reason\n", decoder);
            std::abort();
        }
        return;
    }
    if (pcm->channels < 1 || pcm->channels > 2 ||
        pcm->samples.size() % static_cast<size_t>(pcm->channels) != 0) {
        std::fprintf(stderr, "%s: %d channels and %zu samples\n", decoder, pcm->channels,
                     pcm->samples.size());
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    std::string error;
    Check(qm::engine::WavDecoder::Decode(bytes, &error), error, "wav");
    error.clear();
    Check(qm::engine::OggDecoder::Decode(bytes, &error), error, "ogg");
    error.clear();
    if (const auto layout = qm::engine::OggDecoder::Inspect(bytes, &error)) {
        const auto stream =
            qm::engine::OggDecoder::OpenStream(std::make_shared<const std::string>(bytes), *layout);
        std::vector<int16_t> block(4096 * static_cast<size_t>(layout->channels));
        size_t read = 0;
        for (size_t got = 1; got > 0;) {
            got = stream->Read(block.data(), 4096);
            read += got;
        }
        stream->Seek(layout->frames / 2);
        stream->Read(block.data(), 4096);
        if (read > layout->frames || stream->Position() > layout->frames) {
            std::fprintf(stderr, "ogg stream: read %zu of %zu frames\n", read, layout->frames);
            std::abort();
        }
    } else if (error.empty()) {
        std::fprintf(stderr, "ogg stream: refused without a reason\n");
        std::abort();
    }
    return 0;
}
