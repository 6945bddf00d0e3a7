/*
 * Keeps the object tree consistent and tells Lifecycle when part of it goes live or stops being
 * live. Owning pointers sit in the parent's child list or the scene's root list. SetActive and
 * SetParent take IsLive before and after their change and run hooks only if the answer differs;
 * Destroy merely marks the object and queues it with the host.
 */
#include "engine/core/scene_object.h"

#include <algorithm>
#include <stdexcept>

#include "engine/core/lifecycle.h"
#include "engine/core/object_host.h"
#include "engine/core/scene.h"

namespace qm::engine {

SceneObject::SceneObject(std::string name) {
    SetName(std::move(name));
}

SceneObject::~SceneObject() = default;

Engine& SceneObject::GetEngine() const {
    return Host().WholeEngine();
}

ObjectHost& SceneObject::Host() const {
    if (!_scene) {
        throw std::logic_error("scene object " + Name() + " belongs to no scene");
    }
    return _scene->Host();
}

bool SceneObject::IsLive() const {
    for (const SceneObject* o = this; o; o = o->_parent) {
        if (!o->_activeFlag || o->_building) {
            return false;
        }
    }
    // Only the root's scene is asked. A tree with no scene passes, leaving the flags above to
    // decide.
    const SceneObject* root = this;
    while (root->_parent) {
        root = root->_parent;
    }
    return !root->_scene || root->_scene->IsActivated();
}

void SceneObject::SetActive(bool active) {
    // An object waiting for destruction can still be switched off, but not on again.
    if (_activeFlag == active || (_destroyPending && active)) {
        return;
    }
    const bool was = IsLive();
    _activeFlag = active;
    const bool now = IsLive();
    if (was != now) {
        now ? Lifecycle::Activate(*this) : Lifecycle::Deactivate(*this);
    }
}

SceneObject* SceneObject::Find(std::string_view path) const {
    const SceneObject* current = this;
    while (!path.empty() && current) {
        const size_t slash = path.find('/');
        const std::string_view head = path.substr(0, slash);
        // Cuts off one segment per pass: "A/B" gives head "A" and leaves "B". Empty segments are
        // skipped, so "A//B" finds the same object, while a path of slashes alone stays at this
        // object and yields null.
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        if (head.empty()) {
            continue;
        }
        const SceneObject* next = nullptr;
        for (const auto& child : current->_children) {
            if (child->Name() == head && child->IsAlive()) {
                next = child.get();
                break;
            }
        }
        current = next;
    }
    return const_cast<SceneObject*>(current == this ? nullptr : current);
}

std::unique_ptr<SceneObject> SceneObject::DetachFromParent() {
    // Needs a parent or a scene whose list holds this object. The caller receives ownership and
    // must store it again, or the object dies with the returned pointer; _scene is left as it was.
    auto& siblings = _parent ? _parent->_children : _scene->_roots;
    auto it =
        std::find_if(siblings.begin(), siblings.end(), [this](const auto& p) { return p.get() == this; });
    std::unique_ptr<SceneObject> self = std::move(*it);
    siblings.erase(it);
    _parent = nullptr;
    return self;
}

void SceneObject::SetSceneRecursive(Scene* scene) {
    _scene = scene;
    for (auto& child : _children) {
        child->SetSceneRecursive(scene);
    }
}

void SceneObject::SetParent(SceneObject* parent, bool keepWorld) {
    if (parent == _parent) {
        return;
    }
    // The walk starts at the new parent itself, so parenting an object to itself is refused too. A
    // cycle would leave loops up the parent chain, such as the one in IsLive, without an end.
    for (const SceneObject* p = parent; p; p = p->_parent) {
        if (p == this) {
            throw std::invalid_argument("cannot parent " + Name() + " under its own descendant");
        }
    }
    Scene* targetScene = parent ? parent->_scene : _scene;
    if (!targetScene || (!_parent && !_scene)) {
        throw std::logic_error("re-parenting needs objects that belong to a scene");
    }
    const bool was = IsLive();
    // Read before detaching, since world values are computed through the current parent chain.
    const glm::vec3 worldPosition = _transform.Position();
    const glm::quat worldRotation = _transform.Rotation();
    const glm::vec3 worldScale = _transform.WorldScale();

    std::unique_ptr<SceneObject> self = DetachFromParent();
    _parent = parent;
    if (parent) {
        parent->_children.push_back(std::move(self));
    } else {
        targetScene->_roots.push_back(std::move(self));
    }
    if (targetScene != _scene) {
        SetSceneRecursive(targetScene);
    }
    if (keepWorld) {
        _transform.SetPosition(worldPosition);
        _transform.SetRotation(worldRotation);
        const glm::vec3 parentScale = parent ? parent->_transform.WorldScale() : glm::vec3(1.0f);
        glm::vec3 local = worldScale;
        // Divides out the new parent's scale: world 6 under parent 2 gives local 3. An axis where
        // the parent is 0 keeps the world value, avoiding a division by zero.
        for (int axis = 0; axis < 3; ++axis) {
            if (parentScale[axis] != 0.0f) {
                local[axis] /= parentScale[axis];
            }
        }
        _transform.SetLocalScale(local);
    }
    // Hooks come last, so they see the final parent, scene and transform.
    const bool now = IsLive();
    if (was != now) {
        now ? Lifecycle::Activate(*this) : Lifecycle::Deactivate(*this);
    }
}

int SceneObject::IndexInParent() const {
    const auto* siblings = _parent ? &_parent->_children : (_scene ? &_scene->_roots : nullptr);
    if (!siblings) {
        return 0;
    }
    for (size_t i = 0; i < siblings->size(); ++i) {
        if ((*siblings)[i].get() == this) {
            return static_cast<int>(i);
        }
    }
    return 0;
}

void SceneObject::MoveToIndex(int index) {
    auto* siblings = _parent ? &_parent->_children : (_scene ? &_scene->_roots : nullptr);
    if (!siblings) {
        return;
    }
    const int from = IndexInParent();
    // With three siblings, 1 << 30 from MoveToLast becomes 2. The index is the final position:
    // moving A to 2 in A, B, C erases it, then inserts it after B and C.
    const int to = std::clamp(index, 0, static_cast<int>(siblings->size()) - 1);
    if (from == to) {
        return;
    }
    auto self = std::move((*siblings)[static_cast<size_t>(from)]);
    siblings->erase(siblings->begin() + from);
    siblings->insert(siblings->begin() + to, std::move(self));
}

Component& SceneObject::Attach(std::unique_ptr<Component> component) {
    Component& ref = *component;
    ref._owner = this;
    _components.push_back(std::move(component));
    if (IsLive()) {
        Lifecycle::ActivateComponent(ref);
    }
    return ref;
}

SceneObject& SceneObject::AdoptChild(std::unique_ptr<SceneObject> child) {
    SceneObject& ref = *child;
    const bool was = ref.IsLive();
    child->_parent = this;
    child->SetSceneRecursive(_scene);
    _children.push_back(std::move(child));
    // A child still marked as building is not live after adoption, so nothing runs for it here.
    if (!was && ref.IsLive()) {
        Lifecycle::Activate(ref);
    }
    return ref;
}

SceneObject& SceneObject::Root() {
    SceneObject* o = this;
    while (o->_parent) {
        o = o->_parent;
    }
    return *o;
}

std::string SceneObject::Path() const {
    std::string path;
    // Built from the leaf up by prepending: "/C", then "/B/C", then the scene name in front.
    for (const SceneObject* o = this; o; o = o->_parent) {
        path.insert(0, "/" + o->Name());
    }
    if (_scene) {
        path.insert(0, _scene->Name() + ":");
    }
    return path;
}

void SceneObject::Destroy() {
    if (_destroyPending || !IsAlive()) {
        return;
    }
    _destroyPending = true;
    if (_scene) {
        _scene->Host().QueueDestroy(*this);
    }
}

}  // namespace qm::engine
