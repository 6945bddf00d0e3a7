#pragma once

#include <functional>
#include <map>
#include <memory>
#include <span>
#include <string>

#include "packages/phone/phone_object.h"
#include "packages/phone/value.h"

namespace qm::phone::internal {

using Arguments = std::span<const Value>;

// How the desktop runtime answers for one class: its constructor, static fields and methods.
struct ClassDefinition {
    std::string name;
    // Null when the class has no constructor without arguments.
    std::function<PhoneObject()> construct;
    std::map<std::string, Value, std::less<>> fields;
    std::map<std::string, std::function<Value(Arguments)>, std::less<>> staticMethods;
    std::map<std::string, std::function<Value(ObjectState&, Arguments)>, std::less<>> methods;
};

// One object: its class and what its methods keep (an intent's action, type and extras).
struct ObjectState {
    const ClassDefinition* type = nullptr;
    // The object's own handle, for methods that return it.
    std::weak_ptr<ObjectState> self;
    std::map<std::string, Value, std::less<>> properties;
};

// "name(text, object)" for error messages.
std::string Signature(std::string_view method, Arguments arguments);

}  // namespace qm::phone::internal
