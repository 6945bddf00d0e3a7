#pragma once

namespace qm::engine {

class Component;
class SceneObject;

// The one place that runs lifecycle hooks as hierarchy state changes. Every loop re-checks the
// state after each hook, since a hook may deactivate, re-parent or destroy what is being walked.
class Lifecycle {
  public:
    // `object` just became active in the hierarchy.
    static void Activate(SceneObject& object);
    // `object` just stopped being active in the hierarchy.
    static void Deactivate(SceneObject& object);
    // A component was attached to, or enabled on, an object that is active in the hierarchy.
    static void ActivateComponent(Component& component);
    static void DeactivateComponent(Component& component);
    // Deactivates `object` if needed, then runs the destroy hooks below it and ends every life.
    static void Destroy(SceneObject& object);
};

}  // namespace qm::engine
