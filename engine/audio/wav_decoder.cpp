/*
 * Recognises RIFF/WAVE bytes and turns their 16-bit PCM into samples. Decode checks the overall
 * size and signature, cuts the input to the length its header announces, then walks the chunks in
 * file order. The format chunk goes through ReadFormat, whose result is needed to measure the data
 * chunk, so it must come first. The first data chunk ends the walk, and chunks with other ids are
 * stepped over. No state is kept between calls.
 */
#include "engine/audio/wav_decoder.h"

#include <fmt/format.h>

#include "engine/audio/audio_limits.h"

namespace qm::engine {

namespace {

// Little-endian, with no bounds check: the caller ensures at + 4 bytes exist. Going through
// unsigned char keeps bytes of 0x80 and up from sign-extending; 44 AC 00 00 gives 0xAC44, or
// 44100.
uint32_t Read32(std::string_view bytes, size_t at) {
    const auto b = [&](size_t i) { return static_cast<uint32_t>(static_cast<unsigned char>(bytes[at + i])); };
    return b(0) | (b(1) << 8) | (b(2) << 16) | (b(3) << 24);
}

uint16_t Read16(std::string_view bytes, size_t at) {
    return static_cast<uint16_t>(static_cast<unsigned char>(bytes[at]) |
                                 (static_cast<unsigned char>(bytes[at + 1]) << 8));
}

constexpr uint16_t kFormatPcm = 1;
constexpr uint16_t kFormatExtensible = 0xFFFE;
// The tail shared by every standard sub-format identifier; PCM's starts with 1.
constexpr std::string_view kSubFormatTail{"\x00\x00\x00\x00\x10\x00\x80\x00\x00\xAA\x00\x38\x9B\x71", 14};

struct Format {
    int channels = 0;
    int sampleRate = 0;
    size_t blockAlign = 0;
};

// Lets each failure in Decode be a single return; a null `error` just drops the message.
std::optional<PcmData> Fail(std::string* error, std::string message) {
    if (error) {
        *error = std::move(message);
    }
    return std::nullopt;
}

// Checks a "fmt " chunk body; returns an error text, empty when it is usable.
std::string ReadFormat(std::string_view body, Format& format) {
    if (body.size() < 16) {
        return fmt::format("WAV format chunk is {} bytes, needs at least 16", body.size());
    }
    const uint16_t tag = Read16(body, 0);
    const uint16_t channels = Read16(body, 2);
    const uint32_t rate = Read32(body, 4);
    const uint32_t byteRate = Read32(body, 8);
    const uint16_t blockAlign = Read16(body, 12);
    const uint16_t bits = Read16(body, 14);
    if (tag == kFormatExtensible) {
        // The size test comes first because the reads after it reach byte 40: a two-byte code at
        // 24, then the 14-byte tail.
        if (body.size() < 40 || Read16(body, 24) != kFormatPcm || body.substr(26, 14) != kSubFormatTail) {
            return "WAV extensible format is not PCM";
        }
    } else if (tag != kFormatPcm) {
        return fmt::format("WAV format {} is not PCM", tag);
    }
    if (bits != 16) {
        return fmt::format("WAV holds {}-bit samples; only 16-bit PCM is read", bits);
    }
    if (channels < 1 || channels > AudioLimits::kMaxChannels) {
        return fmt::format("WAV has {} channels; only mono and stereo are read", channels);
    }
    if (rate < static_cast<uint32_t>(AudioLimits::kMinSampleRate) ||
        rate > static_cast<uint32_t>(AudioLimits::kMaxSampleRate)) {
        return fmt::format("WAV sample rate {} Hz is out of range", rate);
    }
    // Stereo at 44100 Hz must state 4 bytes a frame and 176400 bytes a second. Decode later
    // divides by blockAlign, which this pins to 2 or 4, never 0.
    if (blockAlign != channels * 2u || byteRate != rate * blockAlign) {
        return "WAV block alignment or byte rate contradicts its channels and sample rate";
    }
    format.channels = channels;
    format.sampleRate = static_cast<int>(rate);
    format.blockAlign = blockAlign;
    return {};
}

}  // namespace

bool WavDecoder::LooksLikeWav(std::string_view bytes) {
    return bytes.size() >= 12 && bytes.substr(0, 4) == "RIFF" && bytes.substr(8, 4) == "WAVE";
}

std::optional<PcmData> WavDecoder::Decode(std::string_view bytes, std::string* error) {
    if (bytes.size() > AudioLimits::kMaxFileBytes) {
        return Fail(error, fmt::format("WAV file of {} bytes is too large", bytes.size()));
    }
    if (!LooksLikeWav(bytes)) {
        return Fail(error, "not a RIFF/WAVE file");
    }
    // Widened to 64 bits so that adding the 8 header bytes cannot wrap. A size field of 36 means a
    // 44-byte file; bytes after that end are ignored.
    const uint64_t riffEnd = uint64_t{Read32(bytes, 4)} + 8;
    if (riffEnd > bytes.size()) {
        return Fail(error, fmt::format("WAV file is truncated: its header announces {} bytes, {} are present",
                                       riffEnd, bytes.size()));
    }
    const std::string_view riff = bytes.substr(0, static_cast<size_t>(riffEnd));
    std::optional<Format> format;
    size_t at = 12;
    while (at + 8 <= riff.size()) {
        const std::string_view id = riff.substr(at, 4);
        const uint64_t size = Read32(riff, at + 4);
        const size_t bodyAt = at + 8;
        // The loop condition keeps bodyAt within riff, so this subtraction cannot underflow,
        // whereas adding size to bodyAt could overflow a 32-bit size_t.
        if (size > riff.size() - bodyAt) {
            return Fail(error,
                        fmt::format("WAV chunk \"{}\" of {} bytes runs past the end of the file", id, size));
        }
        const std::string_view body = riff.substr(bodyAt, static_cast<size_t>(size));
        if (id == "fmt ") {
            if (format) {
                return Fail(error, "WAV file has two format chunks");
            }
            Format read;
            if (std::string problem = ReadFormat(body, read); !problem.empty()) {
                return Fail(error, problem);
            }
            format = read;
        } else if (id == "data") {
            if (!format) {
                return Fail(error, "WAV data chunk comes before the format chunk");
            }
            // Ten bytes of stereo leave 2 over from 4-byte frames and are refused, as is an empty
            // chunk.
            if (body.empty() || body.size() % format->blockAlign != 0) {
                return Fail(error,
                            fmt::format("WAV data chunk of {} bytes is not a whole number of {}-byte frames",
                                        body.size(), format->blockAlign));
            }
            const size_t frames = body.size() / format->blockAlign;
            if (static_cast<double>(frames) / format->sampleRate > AudioLimits::kMaxClipSeconds) {
                return Fail(error, "WAV clip is longer than the longest clip allowed");
            }
            PcmData pcm;
            pcm.channels = format->channels;
            pcm.sampleRate = format->sampleRate;
            pcm.samples.resize(body.size() / 2);
            for (size_t i = 0; i < pcm.samples.size(); ++i) {
                // Samples stay interleaved as stored; bytes FF FF read as 65535 and become -1.
                pcm.samples[i] = static_cast<int16_t>(Read16(body, i * 2));
            }
            return pcm;
        }
        // Chunks are padded to an even size; a missing final pad byte is tolerated.
        at = bodyAt + static_cast<size_t>(size) + (size & 1u);
    }
    return Fail(error, format ? "WAV file has no data chunk" : "WAV file has no format chunk");
}

}  // namespace qm::engine
