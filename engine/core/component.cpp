/*
 * Reaches the engine through the owning object and its host, so a component must be attached
 * before it asks for its transform, services or a new routine.
 */
#include "engine/core/component.h"

#include "engine/core/lifecycle.h"
#include "engine/core/object_host.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/core/type_name.h"

namespace qm::engine {

Component::~Component() {
    // A component freed while still listed must leave now, or the host's lists would keep a
    // pointer to freed memory.
    if (_listedIn) {
        _listedIn->LeaveHookLists(*this);
    }
}

Transform& Component::GetTransform() const {
    return _owner->GetTransform();
}

Engine& Component::GetEngine() const {
    return _owner->GetEngine();
}

EngineServices& Component::Services() const {
    return _owner->Host().Services();
}

void Component::SetEnabled(bool enabled) {
    if (_enabled == enabled) {
        return;
    }
    // Stored before the hooks run, because ActivateComponent reads it and a hook may call
    // SetEnabled again.
    _enabled = enabled;
    if (enabled) {
        Lifecycle::ActivateComponent(*this);
    } else {
        Lifecycle::DeactivateComponent(*this);
    }
}

RoutineHandle Component::StartRoutine(Routine routine) {
    return _owner->Host().StartRoutine(std::move(routine), *this);
}

void Component::StopRoutine(RoutineHandle handle) {
    _owner->Host().StopRoutine(handle);
}

void Component::StopAllRoutines() {
    if (_routineCount > 0) {
        _owner->Host().StopRoutinesOwnedBy(*this);
    }
}

std::string Component::DebugPath() const {
    std::string path = _owner ? _owner->Path() : std::string("(detached)");
    path += " (";
    path += TypeNameOf(*this);
    path += ")";
    return path;
}

}  // namespace qm::engine
