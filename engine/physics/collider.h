#pragma once

#include <cstdint>
#include <memory>

#include <glm/glm.hpp>

#include "engine/core/component.h"
#include "engine/reflect/type_registry.h"

namespace qm::engine {

class PhysicsWorld;
class Rigidbody;
namespace internal {
struct BuiltShape;
struct ColliderState;
}  // namespace internal

// Base of the collision shapes. A collider moves with the nearest enabled Rigidbody on its object or
// an ancestor; without one it is static. A trigger takes part in no collision response: it reports the
// colliders that touch it to the components of its own object (WhenTriggerEntered /
// WhileTriggerStaying / WhenTriggerExited), provided at least one of the two moves with a rigidbody.
// Sizes are in metres before the object's scale, which is read when the collider is enabled or
// changed (call Refresh() after scaling an object at run time).
class Collider : public Component {
  public:
    Collider();
    ~Collider() override;

    bool IsTrigger() const { return _isTrigger; }
    void SetTrigger(bool trigger);
    // Offset of the shape's centre from the object's origin, in the object's local space.
    const glm::vec3& Center() const { return _center; }
    void SetCenter(const glm::vec3& center);
    // Collision layer 0..31; see PhysicsWorld::SetLayerCollision.
    int Layer() const { return _layer; }
    void SetLayer(int layer);

    // The rigidbody this collider moves with, or null when it is static.
    Rigidbody* AttachedRigidbody() const;
    // Rebuilds the shape from the current fields and scale before the next step or query.
    void Refresh();

    void WhenEnabled() override;
    void WhenDisabled() override;

    static void Reflect(TypeBuilder<Collider>& t) {
        t.Field("isTrigger", &Collider::_isTrigger)
            .Field("center", &Collider::_center)
            .Field("layer", &Collider::_layer);
    }

    // Engine use (physics world): the Bullet shape centred on the origin at `scale`.
    virtual void BuildShape(const glm::vec3& scale, internal::BuiltShape& out) const = 0;
    // Engine use: false for shapes that cannot move with a body (triangle meshes).
    virtual bool CanMove() const { return true; }
    internal::ColliderState& State() { return *_state; }
    uint64_t Serial() const { return _serial; }

  protected:
    void Changed();

  private:
    friend class PhysicsWorld;

    bool _isTrigger = false;
    glm::vec3 _center{0.0f};
    int _layer = 0;
    PhysicsWorld* _world = nullptr;
    uint64_t _serial = 0;
    std::unique_ptr<internal::ColliderState> _state;
};

}  // namespace qm::engine
