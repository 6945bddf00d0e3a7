#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"

namespace qm::engine {

class Scene;
class Engine;
class ObjectHost;

// An object of a loaded scene: name, tag, active flag, parent, ordered children, a transform and
// components. Owned by its parent, or by its scene when it is a root.
class SceneObject final : public Object {
  public:
    explicit SceneObject(std::string name = "Object");
    ~SceneObject() override;

    Scene* GetScene() const { return _scene; }
    Engine& GetEngine() const;
    // Whoever runs this object's scene (throws if it belongs to none).
    ObjectHost& Host() const;

    const std::string& Tag() const { return _tag; }
    void SetTag(std::string tag) { _tag = std::move(tag); }

    bool ActiveFlag() const { return _activeFlag; }
    // Active itself, every ancestor active, and its scene activated.
    bool IsLive() const;
    // Runs the enable or disable hooks of everything whose hierarchy state changes.
    void SetActive(bool active);

    SceneObject* Parent() const { return _parent; }
    size_t ChildCount() const { return _children.size(); }
    SceneObject* Child(size_t index) const {
        return index < _children.size() ? _children[index].get() : nullptr;
    }
    // Direct child by name, or a descendant by a "A/B/C" path; null when there is none.
    SceneObject* Find(std::string_view path) const;

    // Moves the object under `parent` (null: to its scene's roots), as the last child. With
    // `keepWorld` the world position, rotation and scale stay; otherwise the local ones stay.
    void SetParent(SceneObject* parent, bool keepWorld = true);
    int IndexInParent() const;
    void MoveToIndex(int index);
    void MoveToFirst() { MoveToIndex(0); }
    void MoveToLast() { MoveToIndex(1 << 30); }

    Transform& GetTransform() { return _transform; }
    const Transform& GetTransform() const { return _transform; }

    template <class T, class... Args>
    T& Attach(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>);
        auto component = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *component;
        Attach(std::move(component));
        return ref;
    }
    // Adds an already built component (from reflection); runs its hooks if the object is active.
    Component& Attach(std::unique_ptr<Component> component);

    template <class T>
    T* Find() const {
        for (const auto& c : _components) {
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->_destroyed) {
                return t;
            }
        }
        return nullptr;
    }
    // First matching component on this object or below it (depth first).
    template <class T>
    T* FindBelow(bool includeInactive = false) const {
        if (!includeInactive && !IsLive()) {
            return nullptr;
        }
        if (T* t = Find<T>()) {
            return t;
        }
        for (const auto& child : _children) {
            if (T* t = child->FindBelow<T>(includeInactive)) {
                return t;
            }
        }
        return nullptr;
    }
    template <class T>
    T* FindAbove() const {
        for (const SceneObject* o = this; o; o = o->_parent) {
            if (T* t = o->Find<T>()) {
                return t;
            }
        }
        return nullptr;
    }
    size_t ComponentCount() const { return _components.size(); }
    Component* ComponentAt(size_t index) const {
        return index < _components.size() ? _components[index].get() : nullptr;
    }

    // The root of this object's hierarchy.
    SceneObject& Root();
    // "Scene:/Root/Child" (or "/Root/Child" outside a scene).
    std::string Path() const;

    // Engine use (object tree building): a tree under construction is inactive in the hierarchy, so
    // no hook runs until it is released into a scene.
    void SetBuilding(bool building) { _building = building; }
    bool IsBuilding() const { return _building; }
    // Engine use: appends a detached object tree as the last child.
    SceneObject& AdoptChild(std::unique_ptr<SceneObject> child);

    // Deferred: the object and its children are deactivated and destroyed at the end of the frame.
    void Destroy();
    bool IsDestroyPending() const { return _destroyPending; }

  private:
    friend class Scene;
    friend class Lifecycle;

    friend class Engine;
    friend class SceneManager;

    void SetSceneRecursive(Scene* scene);
    std::unique_ptr<SceneObject> DetachFromParent();

    std::string _tag;  // empty: no tag
    bool _activeFlag = true;
    bool _destroyPending = false;
    bool _building = false;
    Scene* _scene = nullptr;
    SceneObject* _parent = nullptr;
    std::vector<std::unique_ptr<SceneObject>> _children;
    std::vector<std::unique_ptr<Component>> _components;
    Transform _transform{*this};
};

}  // namespace qm::engine
