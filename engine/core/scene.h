#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/object_host.h"
#include "engine/core/scene_object.h"

namespace qm::engine {

class Engine;

// A loaded scene: its root objects and where it came from. Objects of a scene that is not yet
// activated are inactive in the hierarchy, so building a scene runs no hooks until activation.
class Scene {
  public:
    Scene(ObjectHost& host, std::string name, int buildIndex, std::string path);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    Engine& GetEngine() const { return _host.WholeEngine(); }
    ObjectHost& Host() const { return _host; }
    const std::string& Name() const { return _name; }
    int BuildIndex() const { return _buildIndex; }
    const std::string& Path() const { return _path; }
    uint64_t Handle() const { return _handle; }
    // Reads this scene until it is destroyed, then expires: what an operation may keep after unload.
    std::weak_ptr<Scene* const> Tracker() const { return _tracker; }

    bool IsActivated() const { return _activated; }
    bool IsUnloading() const { return _unloading; }

    size_t RootCount() const { return _roots.size(); }
    SceneObject* Root(size_t index) const { return index < _roots.size() ? _roots[index].get() : nullptr; }
    // A root by name, or a descendant by "Root/Child" path.
    SceneObject* Find(std::string_view path) const;

    // Creates an object at the roots (or under `parent`, which must belong to this scene). Its hooks
    // run as components are attached if it is active in the hierarchy.
    SceneObject& CreateObject(std::string name, SceneObject* parent = nullptr);
    // Takes ownership of a built object tree as a new root; runs hooks if the scene is activated.
    SceneObject& AdoptRoot(std::unique_ptr<SceneObject> root);

    // Activates every root (hooks in tree order). Called once by the scene manager.
    void Activate();
    // Deactivates and destroys every object now. Called by the scene manager when unloading.
    void DestroyAll();

  private:
    friend class SceneObject;
    friend class SceneManager;

    ObjectHost& _host;
    std::string _name;
    int _buildIndex;
    std::string _path;
    uint64_t _handle;
    bool _activated = false;
    bool _unloading = false;
    std::vector<std::unique_ptr<SceneObject>> _roots;
    // Never shared: its weak copies expire with the scene.
    std::shared_ptr<Scene*> _tracker = std::make_shared<Scene*>(this);
};

}  // namespace qm::engine
