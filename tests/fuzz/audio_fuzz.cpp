// libFuzzer entry point: arbitrary bytes through both sound decoders. A decoded sound must hold whole
// frames of the channel count it claims; anything else is refused with a reason.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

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
    return 0;
}
