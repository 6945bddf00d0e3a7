#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <btBulletDynamicsCommon.h>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace qm::engine {
class Collider;
class Rigidbody;
}  // namespace qm::engine

namespace qm::engine::internal {

// A Bullet shape and the triangle data it reads (meshes only).
struct BuiltShape {
    // Declared first so that it outlives the shape that reads it.
    std::unique_ptr<btTriangleMesh> mesh;
    std::unique_ptr<btCollisionShape> shape;
};

// What a Bullet collision object stands for; its user pointer. A standalone object is one collider;
// a body's object is its compound, whose child i is children[i].
struct ObjectTag {
    Collider* collider = nullptr;
    Rigidbody* body = nullptr;
    const std::vector<Collider*>* children = nullptr;
    // Layers of the collider, or of all the compound's children.
    uint32_t layers = 1;
    bool isStatic = true;
    bool isTrigger = false;
};

struct ColliderState {
    BuiltShape shape;
    bool shapeDirty = true;
    // The body it moves with (child of the compound, or a trigger riding along), or null: static.
    Rigidbody* attached = nullptr;
    // Part of the attached body's compound.
    bool inCompound = false;
    // Set when the collider has its own collision object in the world (static, or a trigger).
    std::unique_ptr<btCollisionObject> object;
    ObjectTag tag;
    // Placement relative to the attached body's frame.
    btTransform offset = btTransform::getIdentity();
    // Local placement of a static collider's object when it was last placed, to notice a hand move.
    glm::vec3 placedPosition{0.0f};
    glm::quat placedRotation{1.0f, 0.0f, 0.0f, 0.0f};
    bool warnedStatic = false;
};

struct BodyState {
    std::unique_ptr<btRigidBody> body;
    std::unique_ptr<btCompoundShape> compound;
    ObjectTag tag;
    std::vector<Collider*> children;
    bool inWorld = false;
    bool compoundDirty = true;
    // Pose last written to (or read from) the object, to notice a teleport.
    glm::vec3 syncedPosition{0.0f};
    glm::quat syncedRotation{1.0f, 0.0f, 0.0f, 0.0f};
    // Kept while the body is not simulated.
    glm::vec3 velocity{0.0f};
    glm::vec3 angularVelocity{0.0f};
    // Forces of the current step, applied before each substep (Bullet clears its own per step).
    glm::vec3 force{0.0f};
    glm::vec3 torque{0.0f};
};

}  // namespace qm::engine::internal
