/*
 * Turns failed lookups into messages that say what is wrong, and finds components by their
 * reflected type name. Both take paths and types as written in text, and neither changes the
 * scene.
 */
#include "app/scenario/object_lookup.h"

#include <fmt/format.h>

#include "engine/reflect/type_registry.h"
#include "engine/runtime/engine.h"
#include "engine/scene/scene_manager.h"

namespace qm::app {

std::string DescribeMissingObject(engine::Engine& engine, std::string_view path) {
    if (path.rfind("//", 0) == 0) {
        // For `//Car/Door` the name is `Car`; without a further slash it is the whole rest.
        const std::string_view rest = path.substr(2);
        const std::string_view name = rest.substr(0, rest.find('/'));
        int count = 0;
        engine.ForEachObject(
            [&](engine::SceneObject& o) { count += o.IsAlive() && o.Name() == name ? 1 : 0; });
        if (count == 0) {
            return fmt::format("no object named \"{}\" in the loaded scenes", name);
        }
        if (count > 1) {
            return fmt::format("{} objects are named \"{}\"; a //Name path needs exactly one", count, name);
        }
        // Relies on being called only after the lookup failed: with exactly one match, a child
        // path must follow the name, and the `+ 1` steps over its slash.
        return fmt::format("\"{}\" has no object at \"{}\"", name, rest.substr(name.size() + 1));
    }
    const std::string_view scene = path.substr(0, path.find(':'));
    if (!engine.Scenes().IsLoaded(scene)) {
        return fmt::format("scene \"{}\" is not loaded", scene);
    }
    return fmt::format("no object at {}", path);
}

engine::Component* FindReflectedComponent(const engine::SceneObject& object, std::string_view type,
                                          std::string& error) {
    const engine::TypeInfo* wanted = engine::TypeRegistry::Global().Find(type);
    if (!wanted || wanted->kind != engine::TypeKind::Component) {
        error = fmt::format("\"{}\" is not a registered component type", type);
        return nullptr;
    }
    std::string carried;
    for (size_t i = 0; i < object.ComponentCount(); ++i) {
        engine::Component* c = object.ComponentAt(i);
        if (!c->IsAlive()) {
            continue;
        }
        // Unregistered components cannot match, but they are still listed in the error by name.
        const engine::TypeInfo* info = engine::TypeRegistry::Global().Find(*c);
        if (info && info->IsA(*wanted)) {
            return c;
        }
        // Gathers the types passed over, for use only if nothing matches.
        carried += (carried.empty() ? "" : ", ") + engine::TypeNameOf(*c);
    }
    error = fmt::format("{} has no {} (it has: {})", object.Path(), type,
                        carried.empty() ? "no components" : carried);
    return nullptr;
}

}  // namespace qm::app
