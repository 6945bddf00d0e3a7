#pragma once

#include <string>

namespace qm::engine {

class Object;

// The name messages give an object's type: its registered name once the reflection layer has
// installed its lookup, otherwise (or when unregistered) its C++ class name without namespaces.
std::string TypeNameOf(const Object& instance);

// Null when `instance`'s type has no registered name. Installed once by the type registry.
using RegisteredTypeName = const std::string* (*)(const Object& instance);
void SetRegisteredTypeName(RegisteredTypeName lookup);

}  // namespace qm::engine
