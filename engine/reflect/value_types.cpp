/*
 * Turns JSON into engine values and back, one type object for each kind of value, working on
 * untyped slots. A caller picks a type object and hands it a slot; the simple kinds share one
 * template built from a read and a write lambda, while enums, references and records have their
 * own classes. Records and arrays recurse through the same interface, so the field name, error
 * list and pending lists in the read context travel down the whole tree. References are the
 * exception to immediate reading: they are usually queued with their slot address and filled in
 * later through Assign, so the slot has to stay where it is until then.
 */
#include "engine/reflect/value_types.h"

#include <cmath>
#include <cstdio>
#include <limits>

#include <fmt/format.h>

#include "engine/reflect/type_registry.h"

namespace qm::engine {

// With no error list attached the message is dropped, but the readers still return false, so a
// caller that doesn't collect errors can still see the failure.
void ReadContext::Error(int line, std::string message) const {
    if (errors) {
        errors->push_back(ContentError{file, line, std::move(message), objectPath});
    }
}

namespace {

// Returns false in every case, so a reader can report the mismatch and fail in one return
// statement. The line comes from the offending value itself, which for a bad array element can
// differ from the line of the array.
bool WrongKind(const JsonValue& json, ReadContext& context, const char* expected) {
    context.Error(json.line, fmt::format("expected {} for {}, found {}", expected, context.field,
                                         JsonValue::KindName(json.kind)));
    return false;
}

// Adapts a pair of lambdas to the ValueType interface. The slot is cast to T without a check, so
// the caller must pass the address of a real T; pairing this type with another kind of field is
// undefined behaviour.
template <class T, class ReadF, class WriteF>
class SimpleType final : public ValueType {
  public:
    SimpleType(const char* name, ReadF read, WriteF write) : _name(name), _read(read), _write(write) {}
    std::string Name() const override { return _name; }
    bool Read(const JsonValue& json, void* slot, ReadContext& context) const override {
        return _read(json, *static_cast<T*>(slot), context);
    }
    JsonValue Write(const void* slot) const override { return _write(*static_cast<const T*>(slot)); }
    // Trivial copyability decides whether comparing raw bytes is offered. A std::string holds a
    // pointer to its text or a small inline buffer, so it gets 0 and has to be compared another
    // way.
    size_t PlainBytes() const override {
        if constexpr (std::is_trivially_copyable_v<T>) {
            return sizeof(T);
        } else {
            return 0;
        }
    }
    // Strings and plain values are hashed straight from memory, which saves building JSON text.
    // Other types fall back to the base version and are hashed by their written form.
    void AddToDigest(const void* slot, ValueDigest& digest) const override {
        if constexpr (std::is_same_v<T, std::string>) {
            digest.Add(std::string_view(*static_cast<const std::string*>(slot)));
        } else if constexpr (std::is_trivially_copyable_v<T>) {
            digest.Bytes(slot, sizeof(T));
        } else {
            ValueType::AddToDigest(slot, digest);
        }
    }

  private:
    // Stored as a bare pointer, so the name must outlive the type object; the string literals
    // passed below do.
    const char* _name;
    ReadF _read;
    WriteF _write;
};

// Lets the compiler deduce the two lambda types, which cannot be spelled out by hand. T has to be
// given explicitly because it appears in no parameter.
template <class T, class ReadF, class WriteF>
SimpleType<T, ReadF, WriteF> MakeType(const char* name, ReadF read, WriteF write) {
    return SimpleType<T, ReadF, WriteF>(name, read, write);
}

// `out` must have room for `max` floats, since the size check against `max` is what keeps the loop
// inside it. On failure `out` may be partly filled and `count` is untouched, so callers read into
// a local array and copy to the slot after success.
bool ReadFloats(const JsonValue& json, ReadContext& context, size_t min, size_t max, float* out,
                size_t& count, const char* expected) {
    if (!json.IsArray() || json.items.size() < min || json.items.size() > max) {
        return WrongKind(json, context, expected);
    }
    for (size_t i = 0; i < json.items.size(); ++i) {
        if (!json.items[i].IsNumber()) {
            return WrongKind(json.items[i], context, "a number");
        }
        out[i] = static_cast<float>(json.items[i].AsDouble());
    }
    count = json.items.size();
    return true;
}

JsonValue Floats(std::initializer_list<float> values) {
    JsonValue out = JsonValue::Array();
    for (const float v : values) {
        out.items.push_back(JsonValue::Float(v));
    }
    return out;
}

// Returns 0 to 15, or -1 for a character that is not a hex digit: 'b' and 'B' both give 11.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

}  // namespace

// Like the other accessors below, this hands out a function-local static: it is built on first
// use, initialised once even with several threads, and its address stays valid, so pending
// references can keep a pointer to their type.
const ValueType& BoolValueType() {
    static const auto type = MakeType<bool>(
        "bool",
        [](const JsonValue& j, bool& v, ReadContext& c) {
            if (!j.IsBool()) {
                return WrongKind(j, c, "a boolean");
            }
            v = j.boolean;
            return true;
        },
        [](const bool& v) { return JsonValue::Bool(v); });
    return type;
}

const ValueType& IntValueType() {
    static const auto type = MakeType<int>(
        "int",
        [](const JsonValue& j, int& v, ReadContext& c) {
            if (!j.IsInt()) {
                return WrongKind(j, c, "an integer");
            }
            // The JSON integer is wider than int, so the range is tested before the cast.
            // 2147483648 is reported here instead of wrapping to a negative number, and the slot
            // keeps its old value.
            if (j.integer < std::numeric_limits<int>::min() || j.integer > std::numeric_limits<int>::max()) {
                c.Error(j.line, fmt::format("integer out of range for {}", c.field));
                return false;
            }
            v = static_cast<int>(j.integer);
            return true;
        },
        [](const int& v) { return JsonValue::Int(v); });
    return type;
}

const ValueType& FloatValueType() {
    static const auto type = MakeType<float>(
        "float",
        [](const JsonValue& j, float& v, ReadContext& c) {
            if (!j.IsNumber()) {
                return WrongKind(j, c, "a number");
            }
            // AsDouble serves integers as well as fractions, so a field may be authored as 2 or
            // 2.0. Narrowing to float can round the value.
            v = static_cast<float>(j.AsDouble());
            return true;
        },
        [](const float& v) { return JsonValue::Float(v); });
    return type;
}

const ValueType& DoubleValueType() {
    static const auto type = MakeType<double>(
        "double",
        [](const JsonValue& j, double& v, ReadContext& c) {
            if (!j.IsNumber()) {
                return WrongKind(j, c, "a number");
            }
            v = j.AsDouble();
            return true;
        },
        [](const double& v) { return JsonValue::Float(v); });
    return type;
}

const ValueType& StringValueType() {
    static const auto type = MakeType<std::string>(
        "string",
        [](const JsonValue& j, std::string& v, ReadContext& c) {
            if (!j.IsString()) {
                return WrongKind(j, c, "a string");
            }
            v = j.string;
            return true;
        },
        [](const std::string& v) { return JsonValue::String(v); });
    return type;
}

const ValueType& Vec2ValueType() {
    static const auto type = MakeType<glm::vec2>(
        "vec2",
        [](const JsonValue& j, glm::vec2& v, ReadContext& c) {
            float f[2];
            size_t n = 0;
            // Both bounds are 2, so a shorter or longer array is an error and no component is
            // filled in by default.
            if (!ReadFloats(j, c, 2, 2, f, n, "[x, y]")) {
                return false;
            }
            v = {f[0], f[1]};
            return true;
        },
        [](const glm::vec2& v) {
            return Floats({v.x, v.y});
        });
    return type;
}

const ValueType& Vec3ValueType() {
    static const auto type = MakeType<glm::vec3>(
        "vec3",
        [](const JsonValue& j, glm::vec3& v, ReadContext& c) {
            float f[3];
            size_t n = 0;
            if (!ReadFloats(j, c, 3, 3, f, n, "[x, y, z]")) {
                return false;
            }
            v = {f[0], f[1], f[2]};
            return true;
        },
        [](const glm::vec3& v) {
            return Floats({v.x, v.y, v.z});
        });
    return type;
}

const ValueType& QuatValueType() {
    static const auto type = MakeType<glm::quat>(
        "rotation",
        [](const JsonValue& j, glm::quat& v, ReadContext& c) {
            float f[4];
            size_t n = 0;
            // The number of elements chooses the form: three are Euler angles, four a quaternion.
            // `n` carries that choice out of ReadFloats.
            if (!ReadFloats(j, c, 3, 4, f, n, "Euler degrees [x, y, z] or a quaternion [x, y, z, w]")) {
                return false;
            }
            if (n == 3) {
                // The angles are pitch, yaw and roll about x, y and z. [0, 90, 0] becomes a
                // quarter turn about y, with w and y both about 0.707.
                v = glm::quat(glm::radians(glm::vec3(f[0], f[1], f[2])));
            } else {
                // The glm constructor takes w first while the JSON has it last, hence the
                // reordering.
                const glm::quat q(f[3], f[0], f[1], f[2]);
                // Normalising divides by the length, so a quaternion of almost no length has no
                // usable direction and is refused. Other lengths are accepted: [0, 0, 0, 2] ends
                // up as the identity.
                if (glm::length(q) < 1e-6f) {
                    c.Error(j.line, fmt::format("zero quaternion for {}", c.field));
                    return false;
                }
                v = glm::normalize(q);
            }
            return true;
        },
        [](const glm::quat& v) {
            // Rotations are written as three angles even if they were authored as a quaternion.
            // The order pitch, yaw, roll matches the x, y, z order that Read expects.
            const glm::vec3 e = glm::degrees(glm::vec3(glm::pitch(v), glm::yaw(v), glm::roll(v)));
            return Floats({e.x, e.y, e.z});
        });
    return type;
}

const ValueType& ColorValueType() {
    static const auto type = MakeType<Color>(
        "colour",
        [](const JsonValue& j, Color& v, ReadContext& c) {
            if (j.IsString()) {
                const std::string& s = j.string;
                // Lengths 7 and 9 are '#' plus three or four digit pairs. Testing them here also
                // guarantees that s[i + 1] in the loop stays inside the string.
                if ((s.size() == 7 || s.size() == 9) && s[0] == '#') {
                    float ch[4] = {1, 1, 1, 1};
                    // Steps over pairs at positions 1, 3, 5 and perhaps 7. "#ff8000" gives 255/255
                    // = 1, 128/255 = about 0.502 and 0, while alpha keeps its initial 1 because
                    // there is no fourth pair.
                    for (size_t i = 1, k = 0; i < s.size(); i += 2, ++k) {
                        const int hi = HexDigit(s[i]);
                        const int lo = HexDigit(s[i + 1]);
                        if (hi < 0 || lo < 0) {
                            return WrongKind(j, c, "a colour \"#rrggbb\" or \"#rrggbbaa\"");
                        }
                        ch[k] = static_cast<float>(hi * 16 + lo) / 255.0f;
                    }
                    v = {ch[0], ch[1], ch[2], ch[3]};
                    return true;
                }
                return WrongKind(j, c, "a colour \"#rrggbb\" or \"#rrggbbaa\"");
            }
            float f[4] = {1, 1, 1, 1};
            size_t n = 0;
            if (!ReadFloats(j, c, 3, 4, f, n, "a colour [r, g, b, a]")) {
                return false;
            }
            v = {f[0], f[1], f[2], n == 4 ? f[3] : 1.0f};
            return true;
        },
        [](const Color& v) {
            return Floats({v.r, v.g, v.b, v.a});
        });
    return type;
}

const ValueType& ArgumentValueType() {
    static const auto type = MakeType<OperationArgument>(
        "argument",
        [](const JsonValue& j, OperationArgument& v, ReadContext& c) {
            // Cleared first so that no text or number from an earlier kind survives. JSON null
            // then needs no more work, and a rejected array or object leaves the argument empty
            // instead of keeping its old value.
            v = {};
            switch (j.kind) {
                case JsonValue::Kind::Null:
                    return true;
                case JsonValue::Kind::Int:
                    v.kind = OperationArgument::Kind::Int;
                    v.integer = j.integer;
                    // An integer fills `number` too, so code that wants a floating value can read
                    // it without checking for the Int kind. A float does not set `integer`.
                    v.number = static_cast<double>(j.integer);
                    return true;
                case JsonValue::Kind::Float:
                    v.kind = OperationArgument::Kind::Float;
                    v.number = j.number;
                    return true;
                case JsonValue::Kind::Bool:
                    v.kind = OperationArgument::Kind::Bool;
                    v.boolean = j.boolean;
                    return true;
                case JsonValue::Kind::String:
                    v.kind = OperationArgument::Kind::String;
                    v.string = j.string;
                    return true;
                default:
                    return WrongKind(j, c, "an int, float, bool or string argument");
            }
        },
        [](const OperationArgument& v) {
            switch (v.kind) {
                case OperationArgument::Kind::Int:
                    return JsonValue::Int(v.integer);
                case OperationArgument::Kind::Float:
                    return JsonValue::Float(v.number);
                case OperationArgument::Kind::Bool:
                    return JsonValue::Bool(v.boolean);
                case OperationArgument::Kind::String:
                    return JsonValue::String(v.string);
                case OperationArgument::Kind::None:
                    break;
            }
            // Reached for an argument of kind None, which is written as a default JsonValue.
            return JsonValue{};
        });
    return type;
}

// Accepts a listed name, matched with exact case, or an integer that equals a listed value. Both
// routes end in Put, and the slot is untouched on failure.
bool EnumValueType::Read(const JsonValue& json, void* slot, ReadContext& context) const {
    if (json.IsString()) {
        for (const auto& [name, value] : _names) {
            if (name == json.string) {
                Put(slot, value);
                return true;
            }
        }
        // Collects the accepted names for the message, for example "Sky, SolidColor, DepthOnly";
        // the separator is skipped before the first one.
        std::string known;
        for (const auto& entry : _names) {
            known += (known.empty() ? "" : ", ") + entry.first;
        }
        context.Error(json.line, fmt::format("unknown value \"{}\" for {} (one of: {})", json.string,
                                             context.field, known));
        return false;
    }
    if (json.IsInt()) {
        for (const auto& entry : _names) {
            // Compared before narrowing to the size of the enum, so an oversized integer cannot
            // wrap round into a listed value.
            if (entry.second == json.integer) {
                Put(slot, entry.second);
                return true;
            }
        }
        context.Error(json.line, fmt::format("no value {} for {}", json.integer, context.field));
        return false;
    }
    return WrongKind(json, context, "an enumeration name");
}

// If two names share a value, the earlier one in the list is written. A value without a name is
// written as its number, so it stays visible in the output.
JsonValue EnumValueType::Write(const void* slot) const {
    const int value = Get(slot);
    for (const auto& [name, v] : _names) {
        if (v == value) {
            return JsonValue::String(name);
        }
    }
    return JsonValue::Int(value);
}

// Hashes the JSON text, so two values that are written alike get the same digest. This is costlier
// than hashing memory, which is why several types override it.
void ValueType::AddToDigest(const void* slot, ValueDigest& digest) const {
    digest.Add(std::string_view(WriteJson(Write(slot))));
}

// Hashes the identity of the target, not its contents: editing the referenced object leaves the
// digest as it was, and the digest has no meaning outside this run of the process.
void ReferenceValueType::AddToDigest(const void* slot, ValueDigest& digest) const {
    digest.Add(reinterpret_cast<uintptr_t>(Target(slot)));
}

void RecordValueType::AddToDigest(const void* slot, ValueDigest& digest) const {
    for (const FieldInfo& f : *_fields) {
        // The field accessor takes a mutable address, so const is cast away; the digest itself
        // only reads. Fields are added in list order, which makes that order part of the result.
        f.type->AddToDigest(f.address(const_cast<void*>(slot)), digest);
    }
}

// Reads the slot at the width of the enum and widens it as a signed number, so a stored -1 comes
// back as -1 and can be matched against the int values in the name list.
int EnumValueType::Get(const void* slot) const {
    switch (_size) {
        case 1:
            return *static_cast<const int8_t*>(slot);
        case 2:
            return *static_cast<const int16_t*>(slot);
        default:
            return *static_cast<const int32_t*>(slot);
    }
}

// Writes at the width of the enum so that neighbouring members are not overwritten. Read passes
// listed values only.
void EnumValueType::Put(void* slot, int value) const {
    switch (_size) {
        case 1:
            *static_cast<int8_t*>(slot) = static_cast<int8_t>(value);
            break;
        case 2:
            *static_cast<int16_t*>(slot) = static_cast<int16_t>(value);
            break;
        default:
            *static_cast<int32_t*>(slot) = value;
    }
}

// True means that the reference was well formed, not that its target exists: a queued one leaves
// the slot unchanged until it is resolved. JSON null empties the slot at once.
bool ReferenceValueType::Read(const JsonValue& json, void* slot, ReadContext& context) const {
    if (json.IsNull()) {
        Clear(slot);
        return true;
    }
    if (_isAsset) {
        constexpr std::string_view kPrefix = "asset:";
        // rfind with position 0 looks for the prefix at the very start and nowhere else, so "my
        // asset:x" is refused.
        if (!json.IsString() || json.string.rfind(kPrefix, 0) != 0) {
            return WrongKind(json, context, "an asset reference \"asset:path\"");
        }
        const std::string path = json.string.substr(kPrefix.size());
        // The pending list is tried first, so when the context has both a list and a source, the
        // asset is queued and not loaded here.
        if (context.pendingAssets) {
            context.pendingAssets->push_back(
                PendingAsset{slot, this, path, context.file, context.objectPath, json.line});
            return true;
        }
        if (!context.assets) {
            context.Error(json.line,
                          fmt::format("asset references cannot be resolved here ({})", context.field));
            return false;
        }
        DataAsset* asset = context.assets->Load(path);
        if (!asset) {
            context.Error(json.line,
                          fmt::format("asset \"{}\" could not be loaded for {}", path, context.field));
            return false;
        }
        // Assign fails when the loaded asset is not of the class that the field wants, and the
        // slot then keeps its previous target.
        if (!Assign(slot, asset)) {
            context.Error(json.line, fmt::format("asset \"{}\" is a {}, which does not fit {}", path,
                                                 TypeNameOf(*asset), context.field));
            return false;
        }
        return true;
    }
    const JsonValue* id = json.IsObject() ? json.Find("ref") : nullptr;
    if (!id || !id->IsInt()) {
        return WrongKind(json, context, "an object reference {\"ref\": id}");
    }
    // Optional: without it the queued entry carries an empty component name. When present it must
    // be a string, and the error points at its own line.
    const JsonValue* component = json.Find("component");
    if (component && !component->IsString()) {
        return WrongKind(*component, context, "a component type name");
    }
    if (!context.pendingRefs) {
        context.Error(json.line, fmt::format("object references are not allowed here ({})", context.field));
        return false;
    }
    context.pendingRefs->push_back(PendingRef{slot, this, id->integer,
                                              component ? component->string : std::string(),
                                              context.objectPath, json.line});
    return true;
}

JsonValue ReferenceValueType::Write(const void* slot) const {
    Object* target = Target(slot);
    if (!target) {
        return JsonValue{};
    }
    // The same "asset:" form that Read parses, so asset references survive a round trip through
    // JSON.
    if (auto* asset = dynamic_cast<DataAsset*>(target)) {
        return JsonValue::String("asset:" + asset->AssetPath());
    }
    // Live objects are written by name for display; files use ids assigned by the writer.
    return JsonValue::String(target->Name());
}

RecordValueType::RecordValueType(std::string name, std::vector<FieldInfo> fields)
    : _name(std::move(name)), _fields(std::make_unique<std::vector<FieldInfo>>(std::move(fields))) {}

// Defined here because destroying the field list needs the full FieldInfo, which the header only
// forward-declares.
RecordValueType::~RecordValueType() = default;

// Driven by the keys in the JSON, so fields that are absent keep the value they had. Errors don't
// stop the loop: good fields are still stored and one pass reports as many problems as it can,
// even though the result is false.
bool RecordValueType::Read(const JsonValue& json, void* slot, ReadContext& context) const {
    if (!json.IsObject()) {
        return WrongKind(json, context, "an object");
    }
    bool ok = true;
    const std::string_view outer = context.field;
    for (const auto& [key, value] : json.members) {
        const FieldInfo* field = nullptr;
        for (const FieldInfo& f : *_fields) {
            if (f.name == key) {
                field = &f;
            }
        }
        if (!field) {
            context.Error(value.line, fmt::format("unknown field \"{}\" in {}", key, outer));
            ok = false;
            continue;
        }
        context.field = field->name;
        // Read stands to the left of && so that it runs even after an earlier failure; the other
        // way round, short-circuiting would skip the remaining fields.
        ok = field->type->Read(value, field->address(slot), context) && ok;
        // Restored after each field because the context is shared with the caller, and the
        // unknown-field message names the enclosing record.
        context.field = outer;
    }
    return ok;
}

JsonValue RecordValueType::Write(const void* slot) const {
    JsonValue out = JsonValue::Object();
    for (const FieldInfo& f : *_fields) {
        out.Set(f.name, f.type->Write(f.address(const_cast<void*>(slot))));
    }
    return out;
}

// The name passed in is ignored: references inside a record are known by their own field names,
// while arrays pass the array's name on to their elements.
void RecordValueType::NameReferences(void* slot, std::string_view /*field*/) const {
    for (const FieldInfo& f : *_fields) {
        f.type->NameReferences(f.address(slot), f.name);
    }
}

}  // namespace qm::engine
