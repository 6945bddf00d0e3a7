/*
 * Measures the UTF-8 sequence at the start of a text, which lets PutJsonString copy good sequences
 * whole and replace bad bytes one at a time.
 */
#include "packages/analytics/internal/json_text.h"

namespace qm::analytics::internal {

size_t Utf8SequenceLength(std::string_view text) {
    if (text.empty()) {
        return 0;
    }
    const auto lead = static_cast<unsigned char>(text[0]);
    size_t length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xbf;
    // The ranges of the second byte exclude overlong forms, surrogates and values past U+10FFFF.
    if (lead >= 0xc2 && lead <= 0xdf) {
        length = 2;
    } else if (lead >= 0xe0 && lead <= 0xef) {
        length = 3;
        // 0xe0 followed by 0x80 would be overlong and 0xed followed by 0xa0 a surrogate, so both
        // are refused.
        low = lead == 0xe0 ? 0xa0 : 0x80;
        high = lead == 0xed ? 0x9f : 0xbf;
    } else if (lead >= 0xf0 && lead <= 0xf4) {
        length = 4;
        low = lead == 0xf0 ? 0x90 : 0x80;
        high = lead == 0xf4 ? 0x8f : 0xbf;
    } else {
        return 0;
    }
    // A sequence cut off by the end of the text counts as malformed, and the loop below stays in
    // bounds.
    if (text.size() < length) {
        return 0;
    }
    for (size_t i = 1; i < length; ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        const unsigned char min = i == 1 ? low : 0x80;
        const unsigned char max = i == 1 ? high : 0xbf;
        if (c < min || c > max) {
            return 0;
        }
    }
    return length;
}

}  // namespace qm::analytics::internal
