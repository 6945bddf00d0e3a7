#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qm::engine::internal {

// The CRC an Ogg page carries (bytes 22 to 25), computed over the page with that field zeroed.
uint32_t PageCrc(std::string_view page);

// The framing of one Ogg Vorbis file, checked before any decoder sees it: every page's capture
// pattern, version, lengths and CRC; one logical stream with consecutive page numbers from its first
// page to its last; the three Vorbis header packets and their lengths. Damage anywhere in a page
// fails its CRC, so the decoder only ever reads pages exactly as they were written.
class OggStream {
  public:
    // False with `error` set when the bytes are not such a file.
    bool Parse(std::string_view bytes, std::string* error);

    int Channels() const { return _channels; }
    int SampleRate() const { return _sampleRate; }
    // Sample frames in the stream, from the last page's position.
    uint64_t FrameCount() const { return _frames; }

  private:
    struct Page {
        uint8_t flags;
        uint64_t granule;
        std::string_view segments;
        std::string_view body;
    };
    bool ReadPages(std::string_view bytes, std::string* error);
    bool ReadHeaderPackets(std::string* error);
    bool CheckIdentification(std::string_view packet, std::string* error);
    static bool CheckComment(std::string_view packet, std::string* error);

    std::vector<Page> _pages;
    int _channels = 0;
    int _sampleRate = 0;
    uint64_t _frames = 0;
};

}  // namespace qm::engine::internal
