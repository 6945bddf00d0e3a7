#pragma once

namespace qm::engine {

class Component;
class Engine;
class EngineServices;
class Routine;
class SceneObject;
struct RoutineHandle;

// What scene objects and components need of whoever runs them: the hook lists a frame walks, the
// start and destruction queues, and the routines. The Engine is the one host; the object model knows
// it only through this, so it sits below every subsystem.
class ObjectHost {
  public:
    virtual ~ObjectHost() = default;

    // The whole engine, for the code above the subsystems that reaches it through its components.
    virtual Engine& WholeEngine() = 0;
    virtual EngineServices& Services() = 0;

    virtual void QueueStart(Component& component) = 0;
    virtual void QueueDestroy(SceneObject& object) = 0;
    // A component became live (joins the fixed-step and frame lists its type takes part in) or stopped.
    virtual void JoinHookLists(Component& component) = 0;
    virtual void LeaveHookLists(Component& component) = 0;

    virtual RoutineHandle StartRoutine(Routine routine, Component& owner) = 0;
    virtual void StopRoutine(RoutineHandle handle) = 0;
    virtual void StopRoutinesOwnedBy(const Component& owner) = 0;
};

}  // namespace qm::engine
