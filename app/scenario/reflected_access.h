#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/scenario/line_lexer.h"
#include "engine/reflect/json.h"
#include "engine/reflect/operation_argument.h"

namespace qm::engine {
class Engine;
struct FieldInfo;
}  // namespace qm::engine

namespace qm::app {

// A reflected field of a live component or a loaded data asset.
struct FieldSlot {
    void* owner = nullptr;  // the component or asset, as an engine::Object*
    const engine::FieldInfo* field = nullptr;
    // "//Name (Type).field" or "asset:path.field", for messages.
    std::string where;
};

struct FieldLookup {
    std::optional<FieldSlot> slot;
    std::string error;
    // The object path matched nothing (yet): worth waiting for, unlike a wrong type or field.
    bool objectMissing = false;
};

// What the runner does through the reflection of components and data assets: read and write fields,
// call bindable operations, raise channels.
class ReflectedAccess {
  public:
    explicit ReflectedAccess(engine::Engine& engine) : _engine(engine) {}

    FieldLookup ComponentField(std::string_view path, std::string_view type, std::string_view field);
    FieldLookup AssetField(std::string_view assetPath, std::string_view field);

    // Writes `value` through the field's value type: JSON if it parses (unless quoted), else a text,
    // so enumerations by name, numbers, flags and "asset:path" references all work. Empty on
    // success, else why the value was refused.
    std::string Write(const FieldSlot& slot, const Token& value);
    engine::JsonValue Read(const FieldSlot& slot) const;

    // Calls a bindable operation of a component. Empty on success, else what went wrong.
    std::string Invoke(std::string_view path, std::string_view type, std::string_view operation,
                       const std::vector<Token>& arguments);
    // Raises a channel asset: through its type's raise description when it has one, else through its
    // bindable "RaiseEvent" operation with at most one literal argument. Empty on success.
    std::string Raise(std::string_view assetPath, const std::vector<Token>& arguments);

    // A scenario word as JSON: quoted → text; otherwise JSON if it parses, else text.
    static engine::JsonValue ValueJson(const Token& token);
    // A scenario word as an operation argument: quoted → text; true/false; a whole number; a number;
    // else text.
    static engine::OperationArgument Literal(const Token& token);

  private:
    std::string LastError() const;

    engine::Engine& _engine;
};

}  // namespace qm::app
