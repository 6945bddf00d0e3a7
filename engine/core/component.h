#pragma once

#include <cstdint>
#include <string>

#include "engine/core/object.h"
#include "engine/core/routine.h"

namespace qm::engine {

class Collider;
class Engine;
class EngineServices;
class ObjectHost;
class SceneObject;
class Transform;

// A behaviour attached to a scene object. Hooks, in the order the engine calls them:
// WhenCreated once (first time the object is active in the hierarchy, even if the component is
// disabled); WhenEnabled each time it becomes enabled and active; WhenStarted once, at the next start
// pass after the first enable; EveryFixedStep / EveryFrame while enabled and active; WhenDisabled each
// time it stops being enabled and active; WhenDestroyed once, at destruction, if it was created.
// The engine calls EveryFixedStep and EveryFrame only on components whose type overrides them: the
// base bodies tell it the component has nothing to do there.
class Component : public Object {
  public:
    Component() = default;
    ~Component() override;

    SceneObject& Owner() const { return *_owner; }
    Transform& GetTransform() const;
    Engine& GetEngine() const;
    // What a subsystem's component needs of the engine, without the Engine itself.
    EngineServices& Services() const;

    bool Enabled() const { return _enabled; }
    void SetEnabled(bool enabled);
    // Enabled and its object active in the hierarchy: the component hears hooks and channels.
    bool IsRunning() const { return _live; }
    bool HasStarted() const { return _started; }

    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(RoutineHandle handle);
    void StopAllRoutines();

    // "Scene:/Root/Child (Type)" for log messages.
    std::string DebugPath() const;

    virtual void WhenCreated() {}
    virtual void WhenEnabled() {}
    virtual void WhenStarted() {}
    virtual void EveryFixedStep() { _noFixedStep = true; }
    virtual void EveryFrame() { _noEveryFrame = true; }
    virtual void WhenDisabled() {}
    virtual void WhenDestroyed() {}
    virtual void WhenTriggerEntered(Collider&) {}
    virtual void WhileTriggerStaying(Collider&) {}
    virtual void WhenTriggerExited(Collider&) {}
    virtual void WhenFocusChanged(bool) {}

  private:
    friend class SceneObject;
    friend class Lifecycle;
    friend class RoutineScheduler;
    friend class Engine;

    SceneObject* _owner = nullptr;
    bool _enabled = true;
    bool _created = false;
    bool _live = false;
    bool _started = false;
    bool _destroyed = false;
    bool _noFixedStep = false;
    bool _noEveryFrame = false;
    int _routineCount = 0;
    // Places in the engine's per-frame hook lists while running (-1: not listed).
    int32_t _fixedSlot = -1;
    int32_t _frameSlot = -1;
    ObjectHost* _listedIn = nullptr;
    // Bumped when the owner stops all its routines; older routines then end.
    uint32_t _routineEpoch = 0;
};

}  // namespace qm::engine
