#include "engine/core/component.h"

#include "engine/core/lifecycle.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/core/type_name.h"
#include "engine/runtime/engine.h"

namespace qm::engine {

Component::~Component() {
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
    return _owner->GetEngine();
}

void Component::SetEnabled(bool enabled) {
    if (_enabled == enabled) {
        return;
    }
    _enabled = enabled;
    if (enabled) {
        Lifecycle::ActivateComponent(*this);
    } else {
        Lifecycle::DeactivateComponent(*this);
    }
}

RoutineHandle Component::StartRoutine(Routine routine) {
    return GetEngine().Routines().Start(std::move(routine), *this);
}

void Component::StopRoutine(RoutineHandle handle) {
    GetEngine().Routines().Stop(handle);
}

void Component::StopAllRoutines() {
    if (_routineCount > 0) {
        GetEngine().Routines().StopAllOwnedBy(*this);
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
