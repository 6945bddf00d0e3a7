/*
 * Checks an Ogg Vorbis file held in memory and reads its channel count, sample rate and length
 * without decoding any audio. Parse first has ReadPages split the bytes into verified pages, then
 * ReadHeaderPackets joins the header packets from them and takes the length from the last page.
 * The first failed check ends the work with a message, and the results count only when Parse
 * returns true.
 */
#include "engine/audio/internal/ogg_stream.h"

#include <array>

#include <fmt/format.h>

#include "engine/audio/audio_limits.h"

namespace qm::engine::internal {

namespace {

constexpr uint8_t kContinued = 1;
constexpr uint8_t kFirstPage = 2;
constexpr uint8_t kLastPage = 4;
constexpr size_t kPageHeader = 27;

uint32_t Byte(std::string_view bytes, size_t at) {
    // The cast matters where char is signed: 0xFF would otherwise widen to 0xFFFFFFFF.
    return static_cast<unsigned char>(bytes[at]);
}

// Lowest byte first: 44 AC 00 00 reads as 44100. The caller must have checked that four bytes are
// there.
uint32_t Read32(std::string_view bytes, size_t at) {
    return Byte(bytes, at) | (Byte(bytes, at + 1) << 8) | (Byte(bytes, at + 2) << 16) |
           (Byte(bytes, at + 3) << 24);
}

uint64_t Read64(std::string_view bytes, size_t at) {
    return uint64_t{Read32(bytes, at)} | (uint64_t{Read32(bytes, at + 4)} << 32);
}

// Ogg's CRC: polynomial 0x04c11db7, no reflection, zero start, computed with the CRC field zeroed.
const std::array<uint32_t, 256>& CrcTable() {
    // Built once, on first use. Entry i is what byte i leaves after eight shifts: entry 1 reaches
    // 0x80000000 after seven and becomes 0x04c11db7 on the eighth.
    static const std::array<uint32_t, 256> table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t r = i << 24;
            for (int bit = 0; bit < 8; ++bit) {
                r = (r & 0x80000000u) ? (r << 1) ^ 0x04c11db7u : r << 1;
            }
            t[i] = r;
        }
        return t;
    }();
    return table;
}

// Returns false so that a caller can report and leave in one statement; a null error drops the
// message.
bool Fail(std::string* error, std::string message) {
    if (error) {
        *error = std::move(message);
    }
    return false;
}

bool IsVorbisHeader(std::string_view packet, uint8_t type) {
    return packet.size() >= 7 && Byte(packet, 0) == type && packet.substr(1, 6) == "vorbis";
}

}  // namespace

uint32_t PageCrc(std::string_view page) {
    uint32_t crc = 0;
    for (size_t i = 0; i < page.size(); ++i) {
        const uint32_t byte = (i >= 22 && i < 26) ? 0 : Byte(page, i);
        crc = (crc << 8) ^ CrcTable()[((crc >> 24) & 0xffu) ^ byte];
    }
    return crc;
}

bool OggStream::Parse(std::string_view bytes, std::string* error) {
    // Lets the object be used again. After a failure the list may still hold the pages read before
    // it.
    _pages.clear();
    if (bytes.size() > AudioLimits::kMaxFileBytes) {
        return Fail(error, fmt::format("Ogg file of {} bytes is too large", bytes.size()));
    }
    return ReadPages(bytes, error) && ReadHeaderPackets(error);
}

// Accepts one stream only, its pages in sequence and nothing after the last. Sizes are checked in
// steps, fixed header, segment table, then body, because each part gives the length of the next.
// Segments of 255 and 45 make a body of 300 and a page of 27 + 2 + 300 = 329 bytes.
bool OggStream::ReadPages(std::string_view bytes, std::string* error) {
    size_t at = 0;
    uint32_t serial = 0;
    uint32_t expectedSequence = 0;
    bool packetOpen = false;
    while (at < bytes.size()) {
        const size_t left = bytes.size() - at;
        if (left < kPageHeader || bytes.substr(at, 4) != "OggS") {
            return Fail(error,
                        fmt::format("Ogg page {} at byte {} is missing or truncated", _pages.size(), at));
        }
        const uint8_t flags = static_cast<uint8_t>(Byte(bytes, at + 5));
        if (Byte(bytes, at + 4) != 0 || (flags & ~(kContinued | kFirstPage | kLastPage)) != 0) {
            return Fail(error, fmt::format("Ogg page {} has an unknown version or flags", _pages.size()));
        }
        const size_t segmentCount = Byte(bytes, at + 26);
        if (left < kPageHeader + segmentCount) {
            return Fail(error, fmt::format("Ogg page {} is truncated", _pages.size()));
        }
        const std::string_view segments = bytes.substr(at + kPageHeader, segmentCount);
        size_t bodySize = 0;
        for (size_t i = 0; i < segmentCount; ++i) {
            bodySize += Byte(segments, i);
        }
        const size_t pageSize = kPageHeader + segmentCount + bodySize;
        if (left < pageSize) {
            return Fail(error, fmt::format("Ogg page {} is truncated: {} of {} bytes", _pages.size(), left,
                                           pageSize));
        }
        const std::string_view page = bytes.substr(at, pageSize);
        if (PageCrc(page) != Read32(page, 22)) {
            return Fail(error, fmt::format("Ogg page {} at byte {} fails its checksum", _pages.size(), at));
        }
        if (!_pages.empty() && (_pages.back().flags & kLastPage)) {
            return Fail(error, "Ogg stream goes on after its last page");
        }
        const uint32_t pageSerial = Read32(page, 14);
        const uint32_t sequence = Read32(page, 18);
        const bool first = _pages.empty();
        // The first page sets the serial and the starting sequence number, which need not be 0.
        if (first) {
            serial = pageSerial;
            expectedSequence = sequence;
        }
        if (((flags & kFirstPage) != 0) != first || pageSerial != serial || sequence != expectedSequence) {
            return Fail(error,
                        fmt::format("Ogg page {} is out of order or from another stream", _pages.size()));
        }
        if (((flags & kContinued) != 0) != packetOpen) {
            return Fail(error, fmt::format("Ogg page {} breaks the packet it continues", _pages.size()));
        }
        // A last segment of 255 means the packet goes on, so the next page must carry the
        // continued flag. A page without segments leaves the state as it was.
        if (segmentCount > 0) {
            packetOpen = Byte(segments, segmentCount - 1) == 255;
        }
        _pages.push_back(Page{flags, Read64(page, 6), segments, page.substr(kPageHeader + segmentCount)});
        ++expectedSequence;
        at += pageSize;
    }
    if (_pages.empty()) {
        return Fail(error, "Ogg file is empty");
    }
    if (!(_pages.back().flags & kLastPage) || packetOpen) {
        return Fail(error, "Ogg stream is truncated: its last page is missing");
    }
    return true;
}

// Needs a successful ReadPages, since it uses the first and last page without checking that they
// exist.
bool OggStream::ReadHeaderPackets(std::string* error) {
    // The identification header sits alone on the first page; comment and setup headers follow and
    // may span pages.
    const Page& first = _pages.front();
    // A single segment below 255 means that one packet both starts and ends on this page.
    if (first.segments.size() != 1 || Byte(first.segments, 0) == 255) {
        return Fail(error, "Ogg first page must hold exactly the Vorbis identification header");
    }
    if (!CheckIdentification(first.body, error)) {
        return false;
    }
    // The last element is the packet being filled, so a size of 3 means that comment and setup are
    // both complete.
    std::vector<std::string> packets(1);
    for (size_t p = 1; p < _pages.size() && packets.size() <= 2; ++p) {
        size_t offset = 0;
        for (size_t s = 0; s < _pages[p].segments.size() && packets.size() <= 2; ++s) {
            const size_t length = Byte(_pages[p].segments, s);
            packets.back().append(_pages[p].body.substr(offset, length));
            offset += length;
            // A segment below 255 ends its packet: 300 bytes are stored as 255 and 45, and exactly
            // 255 bytes as 255 and 0.
            if (length < 255) {
                packets.emplace_back();
            }
        }
    }
    if (packets.size() <= 2) {
        return Fail(error, "Ogg stream ends inside its Vorbis headers");
    }
    if (!CheckComment(packets[0], error)) {
        return false;
    }
    if (!IsVorbisHeader(packets[1], 5)) {
        return Fail(error, "Ogg stream lacks its Vorbis setup header");
    }
    const uint64_t granule = _pages.back().granule;
    // All bits set is Ogg's mark for a page on which no packet ends, so it gives no length.
    if (granule == ~uint64_t{0} || granule == 0) {
        return Fail(error, "Ogg stream does not say how long it is");
    }
    // The granule counts samples per channel: 441000 at 44100 Hz is 10 seconds. The rate was set
    // by CheckIdentification, which therefore has to run first.
    if (static_cast<double>(granule) / _sampleRate > AudioLimits::kMaxClipSeconds) {
        return Fail(error, "Ogg clip is longer than the longest clip allowed");
    }
    _frames = granule;
    return true;
}

bool OggStream::CheckIdentification(std::string_view packet, std::string* error) {
    // The size is tested first because the fields are read at fixed offsets up to byte 29, which
    // holds the framing bit.
    if (packet.size() != 30 || !IsVorbisHeader(packet, 1) || Read32(packet, 7) != 0 ||
        (Byte(packet, 29) & 1u) == 0) {
        return Fail(error, "Ogg stream does not start with a Vorbis identification header");
    }
    const int channels = static_cast<int>(Byte(packet, 11));
    const uint32_t rate = Read32(packet, 12);
    // One byte holds both block sizes as powers of two: 0xB8 gives 8 and 11, so 256 and 2048
    // samples.
    const uint32_t small = Byte(packet, 28) & 15u;
    const uint32_t large = Byte(packet, 28) >> 4;
    if (channels < 1 || channels > AudioLimits::kMaxChannels) {
        return Fail(
            error, fmt::format("Ogg Vorbis stream has {} channels; only mono and stereo are read", channels));
    }
    if (rate < static_cast<uint32_t>(AudioLimits::kMinSampleRate) ||
        rate > static_cast<uint32_t>(AudioLimits::kMaxSampleRate)) {
        return Fail(error, fmt::format("Ogg Vorbis sample rate {} Hz is out of range", rate));
    }
    if (small < 6 || large > 13 || small > large) {
        return Fail(error, "Ogg Vorbis block sizes are invalid");
    }
    _channels = channels;
    _sampleRate = static_cast<int>(rate);
    return true;
}

bool OggStream::CheckComment(std::string_view packet, std::string* error) {
    const auto fail = [&] { return Fail(error, "Ogg Vorbis comment header is malformed"); };
    if (!IsVorbisHeader(packet, 3)) {
        return fail();
    }
    size_t at = 7;
    // Keeps at within the packet, so packet.size() - at cannot wrap. Comparing with what remains
    // also avoids overflow from a huge stored length.
    const auto take = [&](uint64_t length) {
        if (length > packet.size() - at) {
            return false;
        }
        at += static_cast<size_t>(length);
        return true;
    };
    if (packet.size() - at < 4) {
        return fail();
    }
    const uint64_t vendor = Read32(packet, at);
    if (!take(4) || !take(vendor) || packet.size() - at < 4) {
        return fail();
    }
    const uint64_t count = Read32(packet, at);
    take(4);
    // The count comes from the file and may be huge, but each entry uses up at least four bytes,
    // so the loop ends with the packet at the latest.
    for (uint64_t i = 0; i < count; ++i) {
        if (packet.size() - at < 4) {
            return fail();
        }
        const uint64_t length = Read32(packet, at);
        if (!take(4) || !take(length)) {
            return fail();
        }
    }
    // The framing bit must follow the last entry; bytes after it are not examined.
    if (at >= packet.size() || (Byte(packet, at) & 1u) == 0) {
        return fail();
    }
    return true;
}

}  // namespace qm::engine::internal
