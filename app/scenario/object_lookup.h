#pragma once

#include <string>
#include <string_view>

namespace qm::engine {
class Component;
class Engine;
class SceneObject;
}  // namespace qm::engine

namespace qm::app {

// Why `path` finds no single object: nothing of that name, several, or a missing child.
std::string DescribeMissingObject(engine::Engine& engine, std::string_view path);

// The first live component on `object` whose reflected type is `type` or derives from it. On failure
// returns null and says why in `error` (unknown type, or which types the object carries).
engine::Component* FindReflectedComponent(const engine::SceneObject& object, std::string_view type,
                                          std::string& error);

}  // namespace qm::app
