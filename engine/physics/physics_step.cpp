/*
 * Advances the simulation by a fixed time and answers raycasts against it. Step brings pending
 * changes and hand-moved transforms into Bullet, runs the substeps, writes the resulting poses
 * back to the scene and updates the triggers last. The synced pose in BodyState links the two
 * directions: PushTransforms records what it wrote, and PullTransforms treats any difference from
 * that as a move made from outside.
 */
#include <cmath>

#include "engine/core/engine_services.h"
#include "engine/core/scene_object.h"
#include "engine/physics/collider.h"
#include "engine/physics/internal/bullet_math.h"
#include "engine/physics/internal/physics_core.h"
#include "engine/physics/internal/poses.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/time/time.h"

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

namespace qm::engine {

using internal::BodyState;
using internal::ColliderState;

void PhysicsWorld::RunPhase(FramePhase) {
    Step(static_cast<float>(_engine.GetTime().FixedDeltaTime()));
}

void PhysicsWorld::Step(float seconds) {
    if (seconds <= 0.0f) {
        return;
    }
    // Must come before PullTransforms and FollowBodies, which use the objects in _statics and
    // _riders unchecked. Flush refills both lists after removals.
    Flush();
    PullTransforms();
    // A step of 0.02 s with 4 substeps gives parts of 0.005 s. SetSubsteps keeps the divisor
    // between 1 and 16.
    const float part = seconds / static_cast<float>(_substeps);
    for (int i = 0; i < _substeps; ++i) {
        // Repeated in each substep so that the force acts for the whole step: 10 N over 4 parts of
        // 0.005 s adds up to 0.2 N s, as it would in one part of 0.02 s.
        ApplyForces();
        FollowBodies();
        // No substeps of Bullet's own: exactly `part` seconds, whatever the frame took. A world
        // with nothing in it has nothing to step.
        if (_core || !_preStepActions.empty()) {
            Core().world.stepSimulation(part, 0, part);
        }
    }
    // Cleared only after the last substep has used them. Kinematic bodies are included, so forces
    // that ApplyForces skipped do not pile up.
    for (Rigidbody* body : _bodies) {
        body->State().force = body->State().torque = glm::vec3(0.0f);
    }
    // Brings the riding triggers to where the last substep left their bodies.
    FollowBodies();
    PushTransforms();
    ++_steps;
    // Runs after PushTransforms, so listeners read the new poses from the scene.
    UpdateTriggers();
}

void PhysicsWorld::PullTransforms() {
    for (Rigidbody* body : _bodies) {
        BodyState& s = body->State();
        const Transform& t = body->GetTransform();
        const glm::vec3 position = t.Position();
        const glm::quat rotation = t.Rotation();
        // Exact comparison works because PushTransforms stores the values read back from the
        // transform, not the ones it passed in.
        if (position == s.syncedPosition && rotation == s.syncedRotation) {
            continue;
        }
        s.syncedPosition = position;
        s.syncedRotation = rotation;
        const btTransform pose = internal::ToBt(position, rotation);
        s.body->setWorldTransform(pose);
        // A kinematic body keeps its old interpolation pose, because Bullet derives its velocity
        // from the distance between the two: 0.1 m in a part of 0.01 s gives 10 m/s, which pushes
        // what it touches.
        if (!body->IsKinematic()) {
            // A teleport, not a motion: nothing to interpolate or push with.
            s.body->setInterpolationWorldTransform(pose);
            s.body->activate(true);
        }
    }
    for (Collider* collider : _statics) {
        ColliderState& s = collider->State();
        const Transform& t = collider->GetTransform();
        if (t.LocalPosition() == s.placedPosition && t.LocalRotation() == s.placedRotation) {
            continue;
        }
        s.placedPosition = t.LocalPosition();
        s.placedRotation = t.LocalRotation();
        s.object->setWorldTransform(internal::ColliderPose(*collider));
        // Static objects sleep and Bullet does not refresh their bounds by itself, so without this
        // the broadphase would keep looking for the object at its old place.
        Core().world.updateSingleAabb(s.object.get());
    }
}

// Places each riding trigger from its body's Bullet pose and the fixed offset: a body at (5, 0, 0)
// turned 90 degrees about Y, with offset (0, 0, 2), puts it at (7, 0, 0). Bounds need no update
// here, since these objects never sleep and Bullet refreshes them in each substep.
void PhysicsWorld::FollowBodies() {
    for (Collider* collider : _riders) {
        ColliderState& s = collider->State();
        s.object->setWorldTransform(s.attached->State().body->getWorldTransform() * s.offset);
    }
}

void PhysicsWorld::ApplyForces() {
    for (Rigidbody* body : _bodies) {
        BodyState& s = body->State();
        // Bodies without a force are skipped so that they are not woken, otherwise none could come
        // to rest.
        if (body->IsKinematic() || (s.force == glm::vec3(0.0f) && s.torque == glm::vec3(0.0f))) {
            continue;
        }
        s.body->activate(true);
        s.body->applyCentralForce(internal::ToBt(s.force));
        s.body->applyTorque(internal::ToBt(s.torque));
    }
}

void PhysicsWorld::PushTransforms() {
    for (Rigidbody* body : _bodies) {
        BodyState& s = body->State();
        // Kinematic bodies are driven by their transform, so writing back would reverse the flow.
        // Sleeping ones have not moved.
        if (body->IsKinematic() || !s.body->isActive()) {
            continue;
        }
        const btTransform& pose = s.body->getWorldTransform();
        Transform& t = body->GetTransform();
        t.SetPose(internal::ToGlm(pose.getOrigin()), internal::ToGlm(pose.getRotation()));
        // What the transform holds after its own rounding, so an untouched object is not a teleport.
        s.syncedPosition = t.Position();
        s.syncedRotation = t.Rotation();
    }
}

namespace {

// The nearest hit that the options allow, with the collider it names.
struct NearestRay final : btCollisionWorld::RayResultCallback {
    const RaycastOptions* options = nullptr;
    btVector3 from;
    btVector3 to;
    RaycastHit hit;

    // A coarse test on whole objects. A compound's mask joins the layers of its children, so one
    // with layers 2 and 5 passes a mask for layer 2, and addSingleResult must still reject hits on
    // the layer 5 child.
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const internal::ObjectTag* tag =
            internal::TagOf(static_cast<const btCollisionObject*>(proxy->m_clientObject));
        if (!tag || (tag->isTrigger && !options->hitTriggers)) {
            return false;
        }
        // Riding triggers carry their body in the tag too, so ignoring a body also ignores them.
        if (options->ignore && tag->body == options->ignore) {
            return false;
        }
        return (tag->layers & options->layerMask) != 0;
    }

    btScalar addSingleResult(btCollisionWorld::LocalRayResult& result, bool normalInWorldSpace) override {
        if (result.m_hitFraction > m_closestHitFraction) {
            // Returning the unchanged fraction drops this hit without shortening the ray, so other
            // hits can still count.
            return m_closestHitFraction;
        }
        const internal::ObjectTag* tag = internal::TagOf(result.m_collisionObject);
        // For a compound, Bullet reports the index of the child in m_triangleIndex.
        const int child = result.m_localShapeInfo ? result.m_localShapeInfo->m_triangleIndex : -1;
        Collider* collider = tag ? internal::ColliderOf(*tag, child) : nullptr;
        if (!collider || ((1u << collider->Layer()) & options->layerMask) == 0) {
            return m_closestHitFraction;
        }
        m_closestHitFraction = result.m_hitFraction;
        m_collisionObject = result.m_collisionObject;
        const btVector3 normal =
            normalInWorldSpace
                ? result.m_hitNormalLocal
                : result.m_collisionObject->getWorldTransform().getBasis() * result.m_hitNormalLocal;
        hit.point = internal::ToGlm(from.lerp(to, result.m_hitFraction));
        hit.normal = internal::ToGlm(normal.normalized());
        hit.collider = collider;
        return result.m_hitFraction;
    }
};

}  // namespace

bool PhysicsWorld::Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                           RaycastHit* hit, const RaycastOptions& options) {
    const float length = glm::length(direction);
    // A zero direction cannot be normalised. The negated comparison also turns away a NaN
    // distance, and an infinite one would give no usable end point.
    if (length <= 0.0f || !(maxDistance > 0.0f) || !std::isfinite(maxDistance)) {
        return false;
    }
    // Brings in added and changed colliders, but not transforms moved by hand; those wait for
    // PullTransforms in the next Step.
    Flush();
    if (!_core) {
        return false;
    }
    NearestRay ray;
    // The default convex cast drifts by decimetres on shapes hundreds of metres across.
    ray.m_flags |= btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
    ray.options = &options;
    ray.from = internal::ToBt(origin);
    ray.to = internal::ToBt(origin + direction / length * maxDistance);
    _core->world.rayTest(ray.from, ray.to, ray);
    if (!ray.hasHit()) {
        return false;
    }
    if (hit) {
        *hit = ray.hit;
        // The ray is exactly maxDistance long whatever the length of direction, so a fraction of
        // 0.2 on a 50 m ray means 10 m.
        hit->distance = ray.m_closestHitFraction * maxDistance;
    }
    return true;
}

}  // namespace qm::engine
