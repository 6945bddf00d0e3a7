#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace qm::engine {

// A JSON value that remembers the line it started on, so content errors can name it.
struct JsonValue {
    enum class Kind { Null, Bool, Int, Float, String, Array, Object };

    Kind kind = Kind::Null;
    int line = 0;
    bool boolean = false;
    int64_t integer = 0;
    double number = 0.0;
    std::string string;
    std::vector<JsonValue> items;
    std::vector<std::pair<std::string, JsonValue>> members;

    // Out of line: `members` holds pairs of this very type, which cannot be completed, destroyed
    // or copied inline while the struct is still being defined.
    JsonValue();
    ~JsonValue();
    JsonValue(const JsonValue& other);
    JsonValue(JsonValue&& other) noexcept;
    JsonValue& operator=(const JsonValue& other);
    JsonValue& operator=(JsonValue&& other) noexcept;

    bool IsNull() const { return kind == Kind::Null; }
    bool IsBool() const { return kind == Kind::Bool; }
    bool IsInt() const { return kind == Kind::Int; }
    bool IsNumber() const { return kind == Kind::Int || kind == Kind::Float; }
    bool IsString() const { return kind == Kind::String; }
    bool IsArray() const { return kind == Kind::Array; }
    bool IsObject() const { return kind == Kind::Object; }
    double AsDouble() const { return kind == Kind::Int ? static_cast<double>(integer) : number; }
    // Member by key, or null (also when this is not an object).
    const JsonValue* Find(std::string_view key) const;
    JsonValue* Find(std::string_view key);
    // Adds or replaces a member.
    JsonValue& Set(std::string key, JsonValue value);

    static JsonValue Bool(bool b);
    static JsonValue Int(int64_t i);
    static JsonValue Float(double f);
    static JsonValue String(std::string s);
    static JsonValue Array();
    static JsonValue Object();
    // A short name of the kind for messages ("a number", "a string", ...).
    static const char* KindName(Kind kind);
};

struct JsonParseError {
    int line = 0;
    int column = 0;
    std::string message;
};

// Strict JSON (RFC 8259): no comments or trailing commas; duplicate keys are an error. Nesting is
// limited so hostile input cannot exhaust the stack.
std::optional<JsonValue> ParseJson(std::string_view text, JsonParseError* error = nullptr);

// Compact when `indent` < 0, else pretty-printed with that many spaces.
std::string WriteJson(const JsonValue& value, int indent = -1);

}  // namespace qm::engine
