/*
 * Keeps a scene's root objects and decides when their hooks run. Objects can be built into a scene
 * before activation; Activate then sets the flag that SceneObject::IsLive reads and hands the
 * active roots to Lifecycle. DestroyAll, also run by the destructor, destroys the roots before
 * clearing the list.
 */
#include "engine/core/scene.h"

#include <algorithm>
#include <atomic>

#include "engine/core/lifecycle.h"

namespace qm::engine {

namespace {
// Shared by all scenes and atomic, so scenes created on different threads still get distinct
// handles.
std::atomic<uint64_t> gNextSceneHandle{1};
}  // namespace

Scene::Scene(ObjectHost& host, std::string name, int buildIndex, std::string path)
    : _host(host),
      _name(std::move(name)),
      _buildIndex(buildIndex),
      _path(std::move(path)),
      _handle(gNextSceneHandle.fetch_add(1)) {}

Scene::~Scene() {
    DestroyAll();
}

SceneObject* Scene::Find(std::string_view path) const {
    while (!path.empty() && path.front() == '/') {
        path.remove_prefix(1);
    }
    // For "A/B/C" the root is matched by "A" and "B/C" goes to that object's own Find; only the
    // first living root of that name is tried.
    const size_t slash = path.find('/');
    const std::string_view head = path.substr(0, slash);
    for (const auto& root : _roots) {
        if (root->Name() == head && root->IsAlive()) {
            return slash == std::string_view::npos ? root.get() : root->Find(path.substr(slash + 1));
        }
    }
    return nullptr;
}

SceneObject& Scene::CreateObject(std::string name, SceneObject* parent) {
    auto object = std::make_unique<SceneObject>(std::move(name));
    SceneObject& ref = *object;
    ref._scene = this;
    if (parent) {
        ref._parent = parent;
        parent->_children.push_back(std::move(object));
    } else {
        _roots.push_back(std::move(object));
    }
    return ref;
}

SceneObject& Scene::AdoptRoot(std::unique_ptr<SceneObject> root) {
    SceneObject& ref = *root;
    root->SetSceneRecursive(this);
    root->_parent = nullptr;
    _roots.push_back(std::move(root));
    if (ref.IsLive()) {
        Lifecycle::Activate(ref);
    }
    return ref;
}

void Scene::Activate() {
    if (_activated) {
        return;
    }
    // Set before the loop, or IsLive would still be false while the hooks run.
    _activated = true;
    // Indexed because a hook may add roots and reallocate the vector.
    for (size_t i = 0; i < _roots.size(); ++i) {
        SceneObject& root = *_roots[i];
        if (root.ActiveFlag() && _activated) {
            Lifecycle::Activate(root);
        }
    }
}

void Scene::DestroyAll() {
    _unloading = true;
    for (size_t i = 0; i < _roots.size(); ++i) {
        Lifecycle::Destroy(*_roots[i]);
    }
    _activated = false;
    _roots.clear();
}

}  // namespace qm::engine
