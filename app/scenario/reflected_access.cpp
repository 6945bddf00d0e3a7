/*
 * Reads, writes and calls parts of components and assets by name, using the engine's type
 * registry. ComponentField and AssetField resolve names to a slot, which Read and Write then use;
 * Invoke and Raise look up their target and call it at once. Tokens become JSON for fields and
 * typed arguments for calls, and in both cases quotes keep a value a string. Failures come back as
 * text, with an empty string meaning success.
 */
#include "app/scenario/reflected_access.h"

#include <exception>
#include <stdexcept>

#include <fmt/format.h>

#include "app/number_text.h"
#include "app/scenario/object_lookup.h"
#include "engine/assets/asset_database.h"
#include "engine/core/guard.h"
#include "engine/platform/log.h"
#include "engine/reflect/operation_call.h"
#include "engine/reflect/type_registry.h"
#include "engine/runtime/engine.h"

namespace qm::app {

namespace {

using engine::OperationArgument;

std::string FieldNames(const engine::TypeInfo& info) {
    std::string names;
    for (const engine::FieldInfo* f : info.AllFields()) {
        names += (names.empty() ? "" : ", ") + f->name;
    }
    return names.empty() ? "none" : names;
}

// Int given where a float is wanted is the one lossless conversion, as for author bindings.
std::optional<OperationArgument> Fit(const OperationArgument& given, OperationArgument::Kind wanted) {
    // An empty result means the argument does not fit. A float is not cut down to an int, nor is a
    // string read as a number.
    if (given.kind == wanted) {
        return given;
    }
    if (wanted == OperationArgument::Kind::Float && given.kind == OperationArgument::Kind::Int) {
        OperationArgument out = given;
        out.kind = wanted;
        out.number = static_cast<double>(given.integer);
        return out;
    }
    return std::nullopt;
}

// Int has its own case for the sake of "an"; the remaining kinds read correctly with "a".
std::string ArgumentText(OperationArgument::Kind kind) {
    switch (kind) {
        case OperationArgument::Kind::None:
            return "no argument";
        case OperationArgument::Kind::Int:
            return "an int argument";
        default:
            return fmt::format("a {} argument", OperationArgument::KindName(kind));
    }
}

}  // namespace

// A bare word is tried as JSON first, so `5` is a number and `true` a flag, while `hello` does not
// parse and falls back to a string. With quotes, "5" stays a string.
engine::JsonValue ReflectedAccess::ValueJson(const Token& token) {
    if (!token.quoted) {
        if (auto json = engine::ParseJson(token.text)) {
            return *json;
        }
    }
    return engine::JsonValue::String(token.text);
}

// The order of the tests sets the kind: integers are tried before floats, so `3` is an Int and
// `3.5` a Float. Whatever fits neither, and any quoted token, is a String.
engine::OperationArgument ReflectedAccess::Literal(const Token& token) {
    OperationArgument a;
    if (!token.quoted && (token.text == "true" || token.text == "false")) {
        a.kind = OperationArgument::Kind::Bool;
        a.boolean = token.text == "true";
    } else if (auto i = token.quoted ? std::nullopt : ParseInteger(token.text)) {
        a.kind = OperationArgument::Kind::Int;
        a.integer = *i;
    } else if (auto f = token.quoted ? std::nullopt : ParseNumber(token.text)) {
        a.kind = OperationArgument::Kind::Float;
        a.number = *f;
    } else {
        a.kind = OperationArgument::Kind::String;
        a.string = token.text;
    }
    return a;
}

FieldLookup ReflectedAccess::ComponentField(std::string_view path, std::string_view type,
                                            std::string_view field) {
    FieldLookup out;
    engine::SceneObject* object = _engine.FindByPath(path);
    if (!object) {
        out.error = DescribeMissingObject(_engine, path);
        // Lets a caller tell an object that is not there from a wrong type or field name, which
        // would be wrong however long it waited.
        out.objectMissing = true;
        return out;
    }
    engine::Component* component = FindReflectedComponent(*object, type, out.error);
    if (!component) {
        return out;
    }
    // Can be dereferenced directly, since FindReflectedComponent returns only components that the
    // registry knows.
    const engine::TypeInfo& info = *engine::TypeRegistry::Global().Find(*component);
    const engine::FieldInfo* f = info.FindField(field);
    if (!f) {
        out.error = fmt::format("{} has no field \"{}\" (its fields: {})", type, field, FieldNames(info));
        return out;
    }
    // The slot points at the component without owning it, so it must not be used after the
    // component is gone. Its text names the field in later messages.
    out.slot =
        FieldSlot{static_cast<engine::Object*>(component), f, fmt::format("{} ({}).{}", path, type, field)};
    return out;
}

FieldLookup ReflectedAccess::AssetField(std::string_view assetPath, std::string_view field) {
    FieldLookup out;
    engine::DataAsset* asset = _engine.Assets().Load(assetPath);
    if (!asset) {
        out.error = fmt::format("asset:{} could not be loaded (see the log)", assetPath);
        return out;
    }
    const engine::TypeInfo* info = engine::TypeRegistry::Global().Find(*asset);
    // An asset type without reflection takes the same error path as an unknown field, with "none"
    // for its fields.
    const engine::FieldInfo* f = info ? info->FindField(field) : nullptr;
    if (!f) {
        out.error = fmt::format("asset:{} ({}) has no field \"{}\" (its fields: {})", assetPath,
                                engine::TypeNameOf(*asset), field, info ? FieldNames(*info) : "none");
        return out;
    }
    out.slot =
        FieldSlot{static_cast<engine::Object*>(asset), f, fmt::format("asset:{}.{}", assetPath, field)};
    return out;
}

std::string ReflectedAccess::Write(const FieldSlot& slot, const Token& value) {
    engine::ContentErrors errors;
    engine::ReadContext context;
    context.file = "scenario";
    // Lets errors raised while reading name the full path of the field.
    context.objectPath = slot.where;
    context.field = slot.field->name;
    context.errors = &errors;
    context.assets = &_engine.Assets();
    void* address = slot.field->address(slot.owner);
    // The field's own type decides whether the JSON fits. Only the first collected error is passed
    // on, and a refusal that gave none gets a general message.
    if (!slot.field->type->Read(ValueJson(value), address, context)) {
        return fmt::format("{} refused \"{}\": {}", slot.where, value.text,
                           errors.empty() ? "wrong kind of value" : errors.front().message);
    }
    return {};
}

engine::JsonValue ReflectedAccess::Read(const FieldSlot& slot) const {
    return slot.field->type->Write(slot.field->address(slot.owner));
}

// Searches from the newest entry back, so right after a failure it finds the error logged last.
std::string ReflectedAccess::LastError() const {
    const std::vector<engine::LogEntry> log = _engine.GetLog().Captured();
    for (auto it = log.rbegin(); it != log.rend(); ++it) {
        if (it->level == engine::LogLevel::Error) {
            return it->message;
        }
    }
    return "see the log";
}

std::string ReflectedAccess::Invoke(std::string_view path, std::string_view type, std::string_view operation,
                                    const std::vector<Token>& arguments) {
    engine::SceneObject* object = _engine.FindByPath(path);
    if (!object) {
        return DescribeMissingObject(_engine, path);
    }
    std::string error;
    engine::Component* component = FindReflectedComponent(*object, type, error);
    if (!component) {
        return error;
    }
    // Checked ahead of the call so that a misspelt operation gets its own message instead of
    // whatever the log holds.
    if (!engine::TypeRegistry::Global().Find(*component)->FindOperation(operation)) {
        return fmt::format("{} has no bindable operation \"{}\"", type, operation);
    }
    // With no arguments, a default OperationArgument is passed.
    const OperationArgument argument = arguments.empty() ? OperationArgument{} : Literal(arguments.front());
    if (!engine::InvokeOperation(*component, operation, argument, _engine.GetLog())) {
        return fmt::format("{}.{} failed: {}", type, operation, LastError());
    }
    return {};
}

// Raises an event asset in one of two ways: through a raise description on its type or a base
// type, which receives all the arguments, or through a RaiseEvent operation, which takes at most
// one literal.
std::string ReflectedAccess::Raise(std::string_view assetPath, const std::vector<Token>& arguments) {
    engine::DataAsset* channel = _engine.Assets().Load(assetPath);
    if (!channel) {
        return fmt::format("asset:{} could not be loaded (see the log)", assetPath);
    }
    std::vector<engine::RaiseArgument> args;
    for (const Token& token : arguments) {
        engine::RaiseArgument a;
        // Only a bare token can name an asset; "asset:x" in quotes is passed as a string. The
        // prefix is 6 characters long.
        if (!token.quoted && token.text.rfind("asset:", 0) == 0) {
            const std::string path = token.text.substr(6);
            a.asset = _engine.Assets().Load(path);
            if (!a.asset) {
                return fmt::format("argument asset:{} could not be loaded (see the log)", path);
            }
        } else {
            a.literal = Literal(token);
        }
        args.push_back(std::move(a));
    }
    const engine::TypeInfo* info = engine::TypeRegistry::Global().Find(*channel);
    const std::string typeName = engine::TypeNameOf(*channel);
    if (!info) {
        return fmt::format("asset:{} is a {}, which is not reflected", assetPath, typeName);
    }
    try {
        // Goes from the asset's own type towards its bases, so the most derived raise description
        // wins.
        for (const engine::TypeInfo* t = info; t; t = t->base) {
            if (t->raise) {
                t->raise(static_cast<engine::Object*>(channel), args);
                return {};
            }
        }
        const engine::OperationInfo* raise = info->FindOperation("RaiseEvent");
        if (!raise) {
            return fmt::format("{} has no RaiseEvent operation and no raise description", typeName);
        }
        const OperationArgument given = args.empty() ? OperationArgument{} : args.front().literal;
        // Two or more arguments, or an asset, can never fit the operation. A single literal may
        // still be widened from Int to Float.
        const auto fitted = args.size() > 1 || (!args.empty() && args.front().asset)
                                ? std::nullopt
                                : Fit(given, raise->argument);
        if (!fitted) {
            // Follows the same cases as the test above, so that the message names what was
            // actually given.
            const std::string seen = args.size() > 1      ? fmt::format("{} arguments", args.size())
                                     : args.empty()       ? "none"
                                     : args.front().asset ? "an asset"
                                                          : ArgumentText(given.kind);
            return fmt::format("{}.RaiseEvent takes {}, not {}", typeName, ArgumentText(raise->argument),
                               seen);
        }
        raise->invoke(static_cast<engine::Object*>(channel), *fitted);
    } catch (const std::invalid_argument& e) {
        return fmt::format("{} cannot be raised with these arguments: {}", typeName, e.what());
    } catch (const std::exception& e) {
        return fmt::format("raising asset:{} threw: {}", assetPath, e.what());
    }
    return {};
}

}  // namespace qm::app
