#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include <btBulletDynamicsCommon.h>

#include "engine/physics/internal/physics_state.h"

namespace qm::engine::internal {

// Decides which Bullet objects may form pairs: never two static ones, never two parts of one body,
// and only layers that collide. Objects without a tag (added by packages) pair with everything.
class OverlapFilter final : public btOverlapFilterCallback {
  public:
    explicit OverlapFilter(const std::array<uint32_t, 32>& collidesWith) : _collidesWith(collidesWith) {}
    bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override;
    bool MasksCollide(uint32_t a, uint32_t b) const;

  private:
    const std::array<uint32_t, 32>& _collidesWith;
};

inline const ObjectTag* TagOf(const btCollisionObject* object) {
    return static_cast<const ObjectTag*>(object->getUserPointer());
}

// The collider of a tagged object that a contact point or ray hit names (`childIndex` is the child
// of a compound); null when it names none.
inline Collider* ColliderOf(const ObjectTag& tag, int childIndex) {
    if (tag.collider) {
        return tag.collider;
    }
    if (tag.children && childIndex >= 0 && static_cast<size_t>(childIndex) < tag.children->size()) {
        return (*tag.children)[static_cast<size_t>(childIndex)];
    }
    return nullptr;
}

struct PhysicsCore {
    explicit PhysicsCore(const std::array<uint32_t, 32>& collidesWith);
    ~PhysicsCore();
    PhysicsCore(const PhysicsCore&) = delete;
    PhysicsCore& operator=(const PhysicsCore&) = delete;

    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher;
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world;
    OverlapFilter filter;
    // Shapes a compound may still point at, freed once the compounds are rebuilt.
    std::vector<BuiltShape> graveyard;
};

}  // namespace qm::engine::internal
