/*
 * Turns activity changes in the object tree into component hooks. Activate and Deactivate visit an
 * object's components before its children, while Destroy deactivates the subtree first and then
 * runs the destroy hooks children first. The state flags change before the matching hook is
 * called, so a hook that re-enters this code finds the new state and does not run twice.
 */
#include "engine/core/lifecycle.h"

#include "engine/core/component.h"
#include "engine/core/engine_services.h"
#include "engine/core/guard.h"
#include "engine/core/object_host.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"

namespace qm::engine {

namespace {

Log* LogOf(const SceneObject& object) {
    Scene* scene = object.GetScene();
    return scene ? &scene->Host().Services().GetLog() : nullptr;
}

template <class F>
void RunHook(Component& component, const char* hook, F&& f) {
    Log* log = LogOf(component.Owner());
    // Without a scene there is no log to report to, so the hook runs unguarded and its exceptions
    // reach the caller.
    if (!log) {
        f();
        return;
    }
    Guarded(
        *log, [&] { return component.DebugPath(); }, hook, f);
}

}  // namespace

void Lifecycle::ActivateComponent(Component& component) {
    SceneObject& owner = component.Owner();
    if (!owner.IsLive() || component._destroyed) {
        return;
    }
    if (!component._created) {
        component._created = true;
        RunHook(component, "WhenCreated", [&] { component.WhenCreated(); });
    }
    // Tested afresh, since WhenCreated may have disabled the component or deactivated its owner.
    if (component._enabled && !component._live && owner.IsLive()) {
        component._live = true;
        if (Scene* scene = owner.GetScene()) {
            // Joins before the hook, so a WhenEnabled that disables the component also takes it
            // off the lists.
            scene->Host().JoinHookLists(component);
        }
        RunHook(component, "WhenEnabled", [&] { component.WhenEnabled(); });
        if (!component._started && component._live) {
            if (Scene* scene = owner.GetScene()) {
                scene->Host().QueueStart(component);
            }
        }
    }
}

void Lifecycle::DeactivateComponent(Component& component) {
    if (!component._live) {
        return;
    }
    component._live = false;
    if (component._listedIn) {
        component._listedIn->LeaveHookLists(component);
    }
    RunHook(component, "WhenDisabled", [&] { component.WhenDisabled(); });
}

void Lifecycle::Activate(SceneObject& object) {
    // Indexed with the size re-read each turn, because a hook may add components and invalidate
    // iterators.
    for (size_t i = 0; i < object._components.size(); ++i) {
        if (!object.IsLive()) {
            return;
        }
        ActivateComponent(*object._components[i]);
    }
    for (size_t i = 0; i < object._children.size(); ++i) {
        if (!object.IsLive()) {
            return;
        }
        SceneObject& child = *object._children[i];
        if (child._activeFlag) {
            Activate(child);
        }
    }
}

void Lifecycle::Deactivate(SceneObject& object) {
    for (size_t i = 0; i < object._components.size(); ++i) {
        Component& component = *object._components[i];
        // Routines end here rather than in DeactivateComponent: switching the object off stops
        // them, disabling one component does not.
        if (component._routineCount > 0) {
            if (Scene* scene = object.GetScene()) {
                scene->Host().StopRoutinesOwnedBy(component);
            }
        }
        DeactivateComponent(component);
    }
    for (size_t i = 0; i < object._children.size(); ++i) {
        SceneObject& child = *object._children[i];
        if (child._activeFlag) {
            Deactivate(child);
        }
    }
}

void Lifecycle::Destroy(SceneObject& object) {
    if (!object.IsAlive()) {
        return;
    }
    object._destroyPending = true;
    if (object.IsLive()) {
        // Deactivate as if the object were switched off, without changing its authored flag.
        object._activeFlag = false;
        Deactivate(object);
    }
    for (size_t i = 0; i < object._children.size(); ++i) {
        Destroy(*object._children[i]);
    }
    for (size_t i = 0; i < object._components.size(); ++i) {
        Component& component = *object._components[i];
        // Catches routines that Deactivate did not stop, such as one started from WhenDisabled.
        if (component._routineCount > 0) {
            if (Scene* scene = object.GetScene()) {
                scene->Host().StopRoutinesOwnedBy(component);
            }
        }
        if (component._created && !component._destroyed) {
            component._destroyed = true;
            RunHook(component, "WhenDestroyed", [&] { component.WhenDestroyed(); });
        }
        // Also marks components that were never created, so ActivateComponent ignores them from
        // now on.
        component._destroyed = true;
        component.Expire();
    }
    // Expires last, so weak references to the object still resolve during its components'
    // WhenDestroyed.
    object.Expire();
}

}  // namespace qm::engine
