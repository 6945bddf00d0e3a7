#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace qm::analytics::internal {

// Output for the writers below: a growing string, or a fixed buffer that needs no allocation (for
// crash records written while the process is failing). Everything here is async-signal-safe when
// used with a FixedText.
struct StringText {
    std::string& text;
    void Put(char c) { text.push_back(c); }
};

template <size_t N>
class FixedText {
  public:
    // Characters past the capacity are dropped.
    void Put(char c) {
        if (_size < N) {
            _data[_size++] = c;
        }
    }
    const char* Data() const { return _data; }
    size_t Size() const { return _size; }

  private:
    char _data[N];
    size_t _size = 0;
};

template <class Out>
void PutText(Out& out, std::string_view text) {
    for (char c : text) {
        out.Put(c);
    }
}

template <class Out>
void PutInteger(Out& out, int64_t value) {
    char digits[20];
    int count = 0;
    // Works on the magnitude as unsigned, so the most negative value has one too.
    uint64_t magnitude = value < 0 ? ~static_cast<uint64_t>(value) + 1 : static_cast<uint64_t>(value);
    do {
        digits[count++] = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    if (value < 0) {
        out.Put('-');
    }
    while (count > 0) {
        out.Put(digits[--count]);
    }
}

// Length of the well-formed UTF-8 sequence at the start of `text`, or 0 if it is not one.
size_t Utf8SequenceLength(std::string_view text);

// `text` as a JSON string with its quotes: quotes, backslashes and control characters escaped, bytes
// that are not well-formed UTF-8 replaced by U+FFFD.
template <class Out>
void PutJsonString(Out& out, std::string_view text) {
    static constexpr char kHex[] = "0123456789abcdef";
    out.Put('"');
    size_t i = 0;
    while (i < text.size()) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c == '"' || c == '\\') {
            out.Put('\\');
            out.Put(static_cast<char>(c));
        } else if (c == '\n') {
            PutText(out, "\\n");
        } else if (c == '\r') {
            PutText(out, "\\r");
        } else if (c == '\t') {
            PutText(out, "\\t");
        } else if (c < 0x20 || c == 0x7f) {
            PutText(out, "\\u00");
            out.Put(kHex[c >> 4]);
            out.Put(kHex[c & 0xf]);
        } else if (c >= 0x80) {
            const size_t length = Utf8SequenceLength(text.substr(i));
            if (length == 0) {
                PutText(out, "\\ufffd");
            } else {
                PutText(out, text.substr(i, length));
                i += length;
                continue;
            }
        } else {
            out.Put(static_cast<char>(c));
        }
        ++i;
    }
    out.Put('"');
}

// ISO-8601 UTC time with milliseconds, "2024-03-01T08:00:00.123Z", from the time since 1970.
template <class Out>
void PutUtcTime(Out& out, int64_t secondsSinceEpoch, int milliseconds);

}  // namespace qm::analytics::internal

#include "packages/analytics/internal/json_text_impl.h"
