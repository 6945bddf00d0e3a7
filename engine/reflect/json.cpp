/*
 * Reads JSON text into a tree of JsonValue and writes such a tree back as text. Reading is
 * recursive descent over one shared position: a parse method starts at its value's first character
 * and, on success, stops just past its last. The first failure is noted with line and column,
 * after which false passes up through the callers and the result is empty. Writing recurses over
 * the tree in the same way, keeps members in their stored order and keeps floats distinguishable
 * from integers.
 */
#include "engine/reflect/json.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include <fmt/format.h>

namespace qm::engine {

namespace {

// Bounds the recursion, so deeply nested input ends in an error instead of exhausting the stack.
// The root has depth 0; a value at depth 256 is accepted, one at 257 is refused.
constexpr int kMaxDepth = 256;

// Holds a view of the text, which must outlive the parser. One instance is good for a single Run,
// since position and failure state are not reset.
class Parser {
  public:
    Parser(std::string_view text, JsonParseError* error) : _text(text), _error(error) {}

    std::optional<JsonValue> Run() {
        JsonValue value;
        SkipSpace();
        if (!ParseValue(value, 0)) {
            return std::nullopt;
        }
        SkipSpace();
        // A document is exactly one value: "1 2" parses the 1 and then fails here.
        if (_pos != _text.size()) {
            return Fail("unexpected text after the end of the document");
        }
        return value;
    }

  private:
    // Keeps the first error, so a later call can't replace it with a less precise one. The column
    // starts at 1 and counts bytes, not characters. It returns nullopt so that Run can return the
    // call itself; the bool methods return false separately.
    std::nullopt_t Fail(std::string message) {
        if (_error && !_failed) {
            _error->line = _line;
            _error->column = static_cast<int>(_pos - _lineStart) + 1;
            _error->message = std::move(message);
        }
        _failed = true;
        return std::nullopt;
    }

    bool AtEnd() const { return _pos >= _text.size(); }
    // Returns '\0' at the end, so callers can compare characters without a bounds check. A real
    // zero byte in the text looks the same, so AtEnd is what tells them apart.
    char Peek() const { return AtEnd() ? '\0' : _text[_pos]; }

    void SkipSpace() {
        while (!AtEnd()) {
            const char c = _text[_pos];
            // The only place that counts lines. That is enough because strings reject raw line
            // breaks and no other token can contain one. In "\r\n" the '\r' is plain space, so the
            // pair counts once.
            if (c == '\n') {
                ++_line;
                _lineStart = _pos + 1;
            } else if (c != ' ' && c != '\t' && c != '\r') {
                return;
            }
            ++_pos;
        }
    }

    bool Literal(std::string_view word) {
        // Near the end substr returns fewer characters, so "tru" fails the comparison without
        // reading too far. What follows the word is left to the caller: "truex" fails there.
        if (_text.substr(_pos, word.size()) != word) {
            Fail("invalid literal");
            return false;
        }
        _pos += word.size();
        return true;
    }

    // Expects leading space to be skipped already and `out` to be freshly constructed: null sets
    // no kind and false no boolean, so both rely on the initial state.
    bool ParseValue(JsonValue& out, int depth) {
        if (depth > kMaxDepth) {
            Fail("nesting too deep");
            return false;
        }
        // Taken before parsing, so an object or array that spans lines carries the line of its
        // opening bracket.
        out.line = _line;
        switch (Peek()) {
            case '{':
                return ParseObject(out, depth);
            case '[':
                return ParseArray(out, depth);
            case '"':
                out.kind = JsonValue::Kind::String;
                return ParseString(out.string);
            case 't':
                out.kind = JsonValue::Kind::Bool;
                out.boolean = true;
                return Literal("true");
            case 'f':
                out.kind = JsonValue::Kind::Bool;
                return Literal("false");
            case 'n':
                return Literal("null");
            default:
                // Any other character lands here as well, and ParseNumber reports it as unexpected
                // if no number starts with it.
                return ParseNumber(out);
        }
    }

    bool ParseObject(JsonValue& out, int depth) {
        out.kind = JsonValue::Kind::Object;
        ++_pos;
        SkipSpace();
        if (Peek() == '}') {
            ++_pos;
            return true;
        }
        while (true) {
            // A comma leads back here, where a key is required, so the trailing comma in {"a":1,}
            // is an error.
            SkipSpace();
            if (Peek() != '"') {
                Fail("expected a quoted key");
                return false;
            }
            std::string key;
            if (!ParseString(key)) {
                return false;
            }
            if (out.Find(key)) {
                Fail("duplicate key \"" + key + "\"");
                return false;
            }
            SkipSpace();
            if (Peek() != ':') {
                Fail("expected ':' after a key");
                return false;
            }
            ++_pos;
            SkipSpace();
            JsonValue value;
            if (!ParseValue(value, depth + 1)) {
                return false;
            }
            // Appended after its value parsed completely, so members keep the order of the text.
            out.members.emplace_back(std::move(key), std::move(value));
            SkipSpace();
            if (Peek() == ',') {
                ++_pos;
                continue;
            }
            if (Peek() == '}') {
                ++_pos;
                return true;
            }
            Fail("expected ',' or '}' in an object");
            return false;
        }
    }

    bool ParseArray(JsonValue& out, int depth) {
        out.kind = JsonValue::Kind::Array;
        ++_pos;
        SkipSpace();
        // The empty array is settled before the loop, because the loop demands a value each time
        // round. This is also why [1,] fails.
        if (Peek() == ']') {
            ++_pos;
            return true;
        }
        while (true) {
            SkipSpace();
            JsonValue value;
            if (!ParseValue(value, depth + 1)) {
                return false;
            }
            out.items.push_back(std::move(value));
            SkipSpace();
            if (Peek() == ',') {
                ++_pos;
                continue;
            }
            if (Peek() == ']') {
                ++_pos;
                return true;
            }
            Fail("expected ',' or ']' in an array");
            return false;
        }
    }

    // Splits the code point into groups of 6 bits from the low end, with the remaining high bits
    // in the lead byte. U+20AC takes three bytes: E2, 82, AC. Callers must pass no surrogates, as
    // they are not checked here.
    static void AppendUtf8(std::string& s, uint32_t cp) {
        if (cp < 0x80) {
            s += static_cast<char>(cp);
        } else if (cp < 0x800) {
            s += static_cast<char>(0xC0 | (cp >> 6));
            s += static_cast<char>(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            s += static_cast<char>(0xE0 | (cp >> 12));
            s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            s += static_cast<char>(0x80 | (cp & 0x3F));
        } else {
            s += static_cast<char>(0xF0 | (cp >> 18));
            s += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
            s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            s += static_cast<char>(0x80 | (cp & 0x3F));
        }
    }

    bool Hex4(uint32_t& out) {
        // Checked once up front, so the loop can read four characters without further tests.
        if (_pos + 4 > _text.size()) {
            Fail("truncated \\u escape");
            return false;
        }
        out = 0;
        for (int i = 0; i < 4; ++i) {
            const char c = _text[_pos++];
            // The first digit ends up highest: 00e9 gives 0xE9.
            out <<= 4;
            if (c >= '0' && c <= '9') {
                out |= static_cast<uint32_t>(c - '0');
            } else if (c >= 'a' && c <= 'f') {
                out |= static_cast<uint32_t>(c - 'a' + 10);
            } else if (c >= 'A' && c <= 'F') {
                out |= static_cast<uint32_t>(c - 'A' + 10);
            } else {
                Fail("invalid \\u escape");
                return false;
            }
        }
        return true;
    }

    // The length of the well-formed UTF-8 sequence at `at`; 0 for a stray, overlong, surrogate or
    // out-of-range one.
    static size_t Utf8Length(std::string_view text, size_t at) {
        const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
        const unsigned char lead = byte(at);
        size_t length = 0;
        uint32_t cp = 0;
        // C0 and C1 could only begin overlong forms, and bytes above F4 only values past U+10FFFF.
        // Continuation bytes, 80 to BF, can't begin a sequence either.
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
            cp = lead & 0x1F;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            cp = lead & 0x0F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            cp = lead & 0x07;
        } else {
            return 0;
        }
        if (at + length > text.size()) {
            return 0;
        }
        // The lead byte gave the top bits; each further byte must look like 10xxxxxx and adds 6
        // more. For E2 82 AC the value goes 0x2, 0x82, 0x20AC.
        for (size_t i = 1; i < length; ++i) {
            if ((byte(at + i) & 0xC0) != 0x80) {
                return 0;
            }
            cp = (cp << 6) | (byte(at + i) & 0x3F);
        }
        // The smallest value that needs this length. E0 80 80 decodes to 0, below 0x800, and is
        // refused as overlong; ED A0 80 gives D800 and is refused as a surrogate.
        const uint32_t least = length == 3 ? 0x800 : length == 4 ? 0x10000 : 0x80;
        if (cp < least || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            return 0;
        }
        return length;
    }

    // Starts on the opening quote, which the caller has already seen, and appends decoded text to
    // `out`. After a failure `out` may hold part of the string.
    bool ParseString(std::string& out) {
        ++_pos;
        while (true) {
            if (AtEnd()) {
                Fail("unterminated string");
                return false;
            }
            const char c = _text[_pos++];
            if (c == '"') {
                return true;
            }
            // The cast matters where char is signed: bytes from 0x80 up would be negative and pass
            // for control characters.
            if (static_cast<unsigned char>(c) < 0x20) {
                Fail("control character in a string");
                return false;
            }
            if (static_cast<unsigned char>(c) >= 0x80) {
                const size_t length = Utf8Length(_text, _pos - 1);
                if (length == 0) {
                    // Steps back onto the offending byte, so the reported column points at it.
                    --_pos;
                    Fail("invalid UTF-8 in a string");
                    return false;
                }
                // Copies the checked sequence unchanged. _pos is already past the lead byte, hence
                // the -1 here and in the next step.
                out.append(_text.substr(_pos - 1, length));
                _pos += length - 1;
                continue;
            }
            if (c != '\\') {
                out += c;
                continue;
            }
            if (AtEnd()) {
                Fail("unterminated string");
                return false;
            }
            const char e = _text[_pos++];
            switch (e) {
                case '"':
                case '\\':
                case '/':
                    out += e;
                    break;
                case 'b':
                    out += '\b';
                    break;
                case 'f':
                    out += '\f';
                    break;
                case 'n':
                    out += '\n';
                    break;
                case 'r':
                    out += '\r';
                    break;
                case 't':
                    out += '\t';
                    break;
                case 'u': {
                    uint32_t cp = 0;
                    if (!Hex4(cp)) {
                        return false;
                    }
                    // Code points above U+FFFF are written as two escapes, so a high surrogate
                    // must be followed at once by a low one.
                    if (cp >= 0xD800 && cp <= 0xDBFF) {
                        uint32_t low = 0;
                        if (_text.substr(_pos, 2) != "\\u") {
                            Fail("unpaired surrogate");
                            return false;
                        }
                        _pos += 2;
                        if (!Hex4(low)) {
                            return false;
                        }
                        if (low < 0xDC00 || low > 0xDFFF) {
                            Fail("unpaired surrogate");
                            return false;
                        }
                        cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
                    } else if (cp >= 0xDC00 && cp <= 0xDFFF) {
                        Fail("unpaired surrogate");
                        return false;
                    }
                    AppendUtf8(out, cp);
                    break;
                }
                default:
                    Fail("invalid escape in a string");
                    return false;
            }
        }
    }

    bool ParseNumber(JsonValue& out) {
        const size_t start = _pos;
        if (Peek() == '-') {
            ++_pos;
        }
        // A leading zero stands alone: in 01 the number ends after the 0, and the caller rejects
        // the 1 that remains.
        if (Peek() == '0') {
            ++_pos;
        } else if (Peek() >= '1' && Peek() <= '9') {
            while (Peek() >= '0' && Peek() <= '9') {
                ++_pos;
            }
        } else {
            Fail(AtEnd() ? "unexpected end of the document" : "unexpected character");
            return false;
        }
        // The spelling decides the kind, not the value: 1.0 and 1e2 become Float, while 1 and 100
        // become Int.
        bool isFloat = false;
        if (Peek() == '.') {
            isFloat = true;
            ++_pos;
            // At least one digit must follow the point, so "1." is refused.
            if (!(Peek() >= '0' && Peek() <= '9')) {
                Fail("invalid number");
                return false;
            }
            while (Peek() >= '0' && Peek() <= '9') {
                ++_pos;
            }
        }
        if (Peek() == 'e' || Peek() == 'E') {
            isFloat = true;
            ++_pos;
            if (Peek() == '+' || Peek() == '-') {
                ++_pos;
            }
            if (!(Peek() >= '0' && Peek() <= '9')) {
                Fail("invalid number");
                return false;
            }
            while (Peek() >= '0' && Peek() <= '9') {
                ++_pos;
            }
        }
        // The C conversion functions need a terminating zero, which a view into the text doesn't
        // have.
        const std::string token(_text.substr(start, _pos - start));
        if (!isFloat) {
            // errno is cleared first because strtoll sets it on overflow but doesn't reset it on
            // success.
            errno = 0;
            char* end = nullptr;
            const long long v = std::strtoll(token.c_str(), &end, 10);
            if (errno == 0) {
                out.kind = JsonValue::Kind::Int;
                out.integer = v;
                return true;
            }
        }
        // Also takes integers too large for long long: 9223372036854775808 becomes a Float,
        // possibly with less precision, rather than an error.
        out.kind = JsonValue::Kind::Float;
        out.number = std::strtod(token.c_str(), nullptr);
        // A value such as 1e400 overflows to infinity and is reported instead of stored.
        if (!std::isfinite(out.number)) {
            Fail("number out of range");
            return false;
        }
        return true;
    }

    std::string_view _text;
    JsonParseError* _error;
    size_t _pos = 0;
    size_t _lineStart = 0;
    int _line = 1;
    bool _failed = false;
};

// Escapes what JSON forbids inside quotes and passes bytes from 0x80 up unchanged, so UTF-8 stays
// readable in the output.
void WriteString(std::string& out, const std::string& s) {
    out += '"';
    for (const char c : s) {
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                if (static_cast<unsigned char>(c) < 0x20) {
                    out += fmt::format("\\u{:04x}", static_cast<unsigned>(c));
                } else {
                    out += c;
                }
        }
    }
    out += '"';
}

// A negative indent puts everything on one line, with a space after each comma. With 0 the line
// breaks stay but nothing is indented; with 2, an item at depth 3 gets 6 spaces.
void Write(std::string& out, const JsonValue& v, int indent, int depth) {
    const auto newline = [&](int d) {
        if (indent >= 0) {
            out += '\n';
            out.append(static_cast<size_t>(indent) * static_cast<size_t>(d), ' ');
        }
    };
    switch (v.kind) {
        case JsonValue::Kind::Null:
            out += "null";
            break;
        case JsonValue::Kind::Bool:
            out += v.boolean ? "true" : "false";
            break;
        case JsonValue::Kind::Int:
            out += std::to_string(v.integer);
            break;
        case JsonValue::Kind::Float: {
            std::string s = fmt::format("{}", v.number);
            // A whole number may be formatted as "3", which would be read back as Int, so it
            // becomes "3.0". The second test looks for letters of "nan" and "inf", which must not
            // get a suffix.
            if (s.find_first_of(".eE") == std::string::npos && s.find_first_of("ni") == std::string::npos) {
                s += ".0";
            }
            out += s;
            break;
        }
        case JsonValue::Kind::String:
            WriteString(out, v.string);
            break;
        case JsonValue::Kind::Array:
            out += '[';
            for (size_t i = 0; i < v.items.size(); ++i) {
                if (i) {
                    out += indent >= 0 ? "," : ", ";
                }
                newline(depth + 1);
                Write(out, v.items[i], indent, depth + 1);
            }
            // Skipped when empty, so that the brackets stay together as [].
            if (!v.items.empty()) {
                newline(depth);
            }
            out += ']';
            break;
        case JsonValue::Kind::Object:
            out += '{';
            for (size_t i = 0; i < v.members.size(); ++i) {
                if (i) {
                    out += indent >= 0 ? "," : ", ";
                }
                newline(depth + 1);
                WriteString(out, v.members[i].first);
                out += ": ";
                Write(out, v.members[i].second, indent, depth + 1);
            }
            if (!v.members.empty()) {
                newline(depth);
            }
            out += '}';
            break;
    }
}

}  // namespace

JsonValue::JsonValue() = default;
JsonValue::~JsonValue() = default;
JsonValue::JsonValue(const JsonValue& other) = default;
// noexcept lets a growing vector move its elements rather than copy whole subtrees.
JsonValue::JsonValue(JsonValue&& other) noexcept = default;
JsonValue& JsonValue::operator=(const JsonValue& other) = default;
JsonValue& JsonValue::operator=(JsonValue&& other) noexcept = default;

// Returns the first match, or null when the key is absent. The pointer refers into `members`, so
// adding a member can invalidate it.
const JsonValue* JsonValue::Find(std::string_view key) const {
    for (const auto& [k, v] : members) {
        if (k == key) {
            return &v;
        }
    }
    return nullptr;
}

JsonValue* JsonValue::Find(std::string_view key) {
    // The cast to const selects the other overload; without it this would call itself forever.
    // Removing const again is fine, as this object is not const.
    return const_cast<JsonValue*>(static_cast<const JsonValue*>(this)->Find(key));
}

// Turns the value into an object whatever it was before. An existing key keeps its place and gets
// the new value; a new one goes to the end. The returned reference holds until another member is
// added.
JsonValue& JsonValue::Set(std::string key, JsonValue value) {
    kind = Kind::Object;
    if (JsonValue* existing = Find(key)) {
        *existing = std::move(value);
        return *existing;
    }
    members.emplace_back(std::move(key), std::move(value));
    return members.back().second;
}

JsonValue JsonValue::Bool(bool b) {
    JsonValue v;
    v.kind = Kind::Bool;
    v.boolean = b;
    return v;
}
JsonValue JsonValue::Int(int64_t i) {
    JsonValue v;
    v.kind = Kind::Int;
    v.integer = i;
    return v;
}
JsonValue JsonValue::Float(double f) {
    JsonValue v;
    v.kind = Kind::Float;
    v.number = f;
    return v;
}
JsonValue JsonValue::String(std::string s) {
    JsonValue v;
    v.kind = Kind::String;
    v.string = std::move(s);
    return v;
}
JsonValue JsonValue::Array() {
    JsonValue v;
    v.kind = Kind::Array;
    return v;
}
JsonValue JsonValue::Object() {
    JsonValue v;
    v.kind = Kind::Object;
    return v;
}

// Words that fit into a message such as "expected ..., found ...", article included.
const char* JsonValue::KindName(Kind kind) {
    switch (kind) {
        case Kind::Null:
            return "null";
        case Kind::Bool:
            return "a boolean";
        case Kind::Int:
            return "an integer";
        case Kind::Float:
            return "a number";
        case Kind::String:
            return "a string";
        case Kind::Array:
            return "an array";
        case Kind::Object:
            return "an object";
    }
    // Reached only by a number outside the enum.
    return "a value";
}

// On success `error` is left untouched, so test the returned optional and not the error. Null is
// accepted when the reason doesn't matter. The result owns its strings, so the text may go away
// afterwards.
std::optional<JsonValue> ParseJson(std::string_view text, JsonParseError* error) {
    return Parser(text, error).Run();
}

// Adds no line break after the last character, whatever the indent.
std::string WriteJson(const JsonValue& value, int indent) {
    std::string out;
    Write(out, value, indent, 0);
    return out;
}

}  // namespace qm::engine
