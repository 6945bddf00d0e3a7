/*
 * Keeps one Bullet rigid body for each Rigidbody and carries settings, shapes and velocities into
 * it. Add and Changed mostly mark work; the next Flush calls RebuildCompound, which gathers the
 * attached colliders, takes the object out of the world, swaps its shape, runs Configure and puts
 * it back. BodyState owns the Bullet object and its compound, and both stay there after Remove, so
 * a later Add reuses them.
 */
#include <algorithm>

#include "engine/core/scene_object.h"
#include "engine/physics/collider.h"
#include "engine/physics/internal/bullet_math.h"
#include "engine/physics/internal/physics_core.h"
#include "engine/physics/internal/poses.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"

namespace qm::engine {

using internal::BodyState;
using internal::ColliderState;

// The object does not enter the Bullet world here. It is marked dirty, and the next Flush adds it
// through RebuildCompound once its shape and mass are known.
void PhysicsWorld::Add(Rigidbody& body) {
    BodyState& s = body.State();
    if (!s.body) {
        s.compound = std::make_unique<btCompoundShape>();
        // The construction info keeps a raw pointer to the compound, so the compound is made
        // first. The mass given here is provisional: Configure sets mass and inertia before the
        // body enters the world.
        btRigidBody::btRigidBodyConstructionInfo info(body.Mass(), nullptr, s.compound.get());
        s.body = std::make_unique<btRigidBody>(info);
        s.tag.body = &body;
        s.tag.children = &s.children;
        s.tag.isStatic = false;
        // Bullet holds the address of the tag, and the tag that of the children list, so the
        // BodyState must not move while the object exists.
        s.body->setUserPointer(&s.tag);
    }
    body._world = this;
    _bodies.push_back(&body);
    const Transform& t = body.GetTransform();
    s.syncedPosition = t.Position();
    s.syncedRotation = t.Rotation();
    const btTransform pose = internal::ToBt(s.syncedPosition, s.syncedRotation);
    s.body->setWorldTransform(pose);
    // With equal world and interpolation poses, Bullet sees no movement between an old pose and
    // this one, which it would read as velocity on a kinematic body.
    s.body->setInterpolationWorldTransform(pose);
    s.body->setLinearVelocity(internal::ToBt(s.velocity));
    s.body->setAngularVelocity(internal::ToBt(s.angularVelocity));
    s.body->setInterpolationLinearVelocity(internal::ToBt(s.velocity));
    s.body->setInterpolationAngularVelocity(internal::ToBt(s.angularVelocity));
    s.compoundDirty = true;
    // Colliders below it that were static (or on an outer body) now move with it.
    _dirty = true;
}

void PhysicsWorld::Changed(Rigidbody& body) {
    body.State().compoundDirty = true;
    _dirty = true;
}

// The body must be registered, since the erase below needs a real element. RemoveFromWorld comes
// first because it saves the current velocities into the state, where they are then zeroed.
void PhysicsWorld::Remove(Rigidbody& body) {
    BodyState& s = body.State();
    RemoveFromWorld(body);
    s.velocity = glm::vec3(0.0f);
    s.angularVelocity = glm::vec3(0.0f);
    s.force = s.torque = glm::vec3(0.0f);
    for (Collider* collider : _colliders) {
        ColliderState& cs = collider->State();
        if (cs.attached == &body) {
            cs.attached = nullptr;
            cs.inCompound = false;
            RemoveObject(*collider);
        }
    }
    // _riders may still list triggers whose objects were just destroyed. Flush has to refill it
    // before FollowBodies reads it again.
    _dirty = true;
    // Its compound must not keep pointing at shapes it no longer owns.
    s.children.clear();
    // The Bullet body holds a raw pointer to its shape, so it is given the empty compound before
    // the assignment below frees the old one.
    auto empty = std::make_unique<btCompoundShape>();
    s.body->setCollisionShape(empty.get());
    s.compound = std::move(empty);
    s.compoundDirty = true;
    _bodies.erase(std::find(_bodies.begin(), _bodies.end(), &body));
    body._world = nullptr;
}

void PhysicsWorld::RebuildCompound(Rigidbody& body) {
    BodyState& s = body.State();
    s.compoundDirty = false;
    auto compound = std::make_unique<btCompoundShape>();
    s.children.clear();
    uint32_t layers = 0;
    // Child offsets are relative to the body: with the body unrotated at (10, 0, 0) and a collider
    // at (10, 1, 0), the offset is (0, 1, 0).
    const btTransform toBody = internal::ObjectPose(body.Owner()).inverse();
    for (Collider* collider : _colliders) {
        ColliderState& cs = collider->State();
        if (cs.attached == &body && cs.inCompound) {
            cs.offset = toBody * internal::ColliderPose(*collider);
            // The child shape and the collider are appended together, so child i of the compound
            // matches children[i], which is how contacts and ray hits find their collider.
            compound->addChildShape(cs.offset, cs.shape.shape.get());
            s.children.push_back(collider);
            layers |= LayerBit(collider->Layer());
        }
    }
    // The shape is swapped while the object is outside the world, so no cached pair or contact
    // still refers to the old children.
    RemoveFromWorld(body);
    s.body->setCollisionShape(compound.get());
    s.compound = std::move(compound);
    // Children on layers 2 and 5 give the mask 36. With no children the body counts as layer 0,
    // because an empty mask would match nothing.
    s.tag.layers = layers ? layers : LayerBit(0);
    // Needs the new compound and children for the inertia, and must run before AddToWorld, where
    // Bullet reads the flags.
    Configure(body);
    AddToWorld(body);
}

void PhysicsWorld::Configure(Rigidbody& body) {
    BodyState& s = body.State();
    btRigidBody& rb = *s.body;
    // Bullet takes a mass of zero to mean static, so a dynamic body gets at least 0.0001.
    const float mass = std::max(body.Mass(), 1e-4f);
    btVector3 inertia(0.0f, 0.0f, 0.0f);
    if (!body.IsKinematic()) {
        if (s.children.empty()) {
            // A shapeless body turns like a ball of half a metre.
            inertia = btVector3(1.0f, 1.0f, 1.0f) * (0.1f * mass);
        } else {
            s.compound->calculateLocalInertia(mass, inertia);
        }
    }
    rb.setMassProps(body.IsKinematic() ? 0.0f : mass, inertia);
    // Read after setMassProps, which marks a massless object as static. Clearing both bits also
    // lets a body that was kinematic become dynamic again.
    int flags = rb.getCollisionFlags() &
                ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
    if (body.IsKinematic()) {
        flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    }
    rb.setCollisionFlags(flags);
    rb.updateInertiaTensor();
    rb.setDamping(std::clamp(body.Drag(), 0.0f, 1.0f), std::clamp(body.AngularDrag(), 0.0f, 1.0f));
    const RigidbodyConstraints& c = body.Constraints();
    // Each factor multiplies motion along one world axis: freezing rotation on X and Z gives (0,
    // 1, 0), so the body turns about Y only.
    rb.setLinearFactor(btVector3(c.freezePositionX ? 0.0f : 1.0f, c.freezePositionY ? 0.0f : 1.0f,
                                 c.freezePositionZ ? 0.0f : 1.0f));
    rb.setAngularFactor(btVector3(c.freezeRotationX ? 0.0f : 1.0f, c.freezeRotationY ? 0.0f : 1.0f,
                                  c.freezeRotationZ ? 0.0f : 1.0f));
    if (body.UseGravity()) {
        // Without the disable flag, Bullet overwrites a body's own gravity when the body is added
        // or the world's gravity changes.
        rb.setFlags(rb.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        rb.setGravity(internal::ToBt(_gravity));
    } else {
        rb.setFlags(rb.getFlags() | BT_DISABLE_WORLD_GRAVITY);
        rb.setGravity(btVector3(0.0f, 0.0f, 0.0f));
    }
    if (body.IsKinematic() || !body._sleepAllowed) {
        rb.forceActivationState(DISABLE_DEACTIVATION);
    } else if (rb.getActivationState() == DISABLE_DEACTIVATION) {
        // setActivationState does not leave DISABLE_DEACTIVATION, so the state has to be forced.
        rb.forceActivationState(ACTIVE_TAG);
    }
    rb.activate(true);
}

void PhysicsWorld::AddToWorld(Rigidbody& body) {
    BodyState& s = body.State();
    if (!s.inWorld) {
        // The overlap filter decides every pair; groups and masks let everything through.
        Core().world.addRigidBody(s.body.get(), 1, -1);
        if (!body.UseGravity()) {
            s.body->setGravity(btVector3(0.0f, 0.0f, 0.0f));
        }
        s.inWorld = true;
    }
}

// The inWorld check makes a second call harmless: it keeps the velocities saved by the first.
void PhysicsWorld::RemoveFromWorld(Rigidbody& body) {
    BodyState& s = body.State();
    if (s.inWorld) {
        s.velocity = internal::ToGlm(s.body->getLinearVelocity());
        s.angularVelocity = internal::ToGlm(s.body->getAngularVelocity());
        Core().world.removeRigidBody(s.body.get());
        s.inWorld = false;
    }
}

}  // namespace qm::engine
