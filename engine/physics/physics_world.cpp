#include "engine/physics/physics_world.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/physics/collider.h"
#include "engine/physics/internal/bullet_math.h"
#include "engine/physics/internal/physics_core.h"
#include "engine/physics/rigidbody.h"
#include "engine/platform/log.h"

namespace qm::engine {

namespace internal {

bool OverlapFilter::MasksCollide(uint32_t a, uint32_t b) const {
    for (int layer = 0; layer < 32; ++layer) {
        if ((a & (1u << layer)) && (_collidesWith[static_cast<size_t>(layer)] & b)) {
            return true;
        }
    }
    return false;
}

bool OverlapFilter::needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const {
    const ObjectTag* ta = TagOf(static_cast<const btCollisionObject*>(a->m_clientObject));
    const ObjectTag* tb = TagOf(static_cast<const btCollisionObject*>(b->m_clientObject));
    if (!ta || !tb) {
        return true;
    }
    if (ta->isStatic && tb->isStatic) {
        return false;
    }
    if (ta->body && ta->body == tb->body) {
        return false;
    }
    return MasksCollide(ta->layers, tb->layers);
}

PhysicsCore::PhysicsCore(const std::array<uint32_t, 32>& collidesWith)
    : dispatcher(&configuration),
      world(&dispatcher, &broadphase, &solver, &configuration),
      filter(collidesWith) {
    world.getPairCache()->setOverlapFilterCallback(&filter);
    // Static objects sleep and are re-bounded by hand when they move; everything else is active.
    world.setForceUpdateAllAabbs(false);
}

PhysicsCore::~PhysicsCore() {
    for (int i = world.getNumCollisionObjects() - 1; i >= 0; --i) {
        world.removeCollisionObject(world.getCollisionObjectArray()[i]);
    }
}

namespace {
glm::vec3 ColliderPosition(const Collider& collider) {
    const Transform& t = collider.GetTransform();
    return t.Position() + t.Rotation() * (collider.Center() * t.LossyScale());
}

btTransform ColliderPose(const Collider& collider) {
    return ToBt(ColliderPosition(collider), collider.GetTransform().Rotation());
}
}  // namespace

btTransform ObjectPose(const SceneObject& object) {
    return ToBt(object.GetTransform().Position(), object.GetTransform().Rotation());
}

}  // namespace internal

using internal::BodyState;
using internal::ColliderState;

PhysicsWorld::PhysicsWorld(Engine& engine) : _engine(engine) {
    _collidesWith.fill(kAllLayers);
    _core = std::make_unique<internal::PhysicsCore>(_collidesWith);
    _core->world.setGravity(btVector3(0.0f, -9.81f, 0.0f));
}

PhysicsWorld::~PhysicsWorld() {
    _shuttingDown = true;
    while (!_colliders.empty()) {
        Remove(*_colliders.back());
    }
    while (!_bodies.empty()) {
        Remove(*_bodies.back());
    }
}

void PhysicsWorld::OnShutdown() { _shuttingDown = true; }

glm::vec3 PhysicsWorld::Gravity() const { return internal::ToGlm(_core->world.getGravity()); }

void PhysicsWorld::SetGravity(const glm::vec3& gravity) {
    _core->world.setGravity(internal::ToBt(gravity));
    for (Rigidbody* body : _bodies) {
        Changed(*body);
    }
}

void PhysicsWorld::SetSubsteps(int substeps) { _substeps = std::clamp(substeps, 1, 16); }

uint32_t PhysicsWorld::LayerBit(int layer) const { return 1u << std::clamp(layer, 0, kLayerCount - 1); }

void PhysicsWorld::SetLayerCollision(int a, int b, bool collide) {
    a = std::clamp(a, 0, kLayerCount - 1);
    b = std::clamp(b, 0, kLayerCount - 1);
    auto set = [&](int from, int to) {
        uint32_t& mask = _collidesWith[static_cast<size_t>(from)];
        mask = collide ? (mask | LayerBit(to)) : (mask & ~LayerBit(to));
    };
    set(a, b);
    set(b, a);
    // Pairs already found stay until their objects re-enter the broadphase.
    for (Collider* collider : _colliders) {
        Changed(*collider);
    }
}

bool PhysicsWorld::LayersCollide(int a, int b) const {
    return (_collidesWith[static_cast<size_t>(std::clamp(a, 0, kLayerCount - 1))] & LayerBit(b)) != 0;
}

bool PhysicsWorld::MasksCollide(uint32_t a, uint32_t b) const { return _core->filter.MasksCollide(a, b); }

btDiscreteDynamicsWorld& PhysicsWorld::NativeWorld() {
    Flush();
    return _core->world;
}

void PhysicsWorld::Add(Collider& collider) {
    collider._world = this;
    collider._serial = _nextSerial++;
    collider.State().shapeDirty = true;
    _colliders.push_back(&collider);
    _dirty = true;
}

void PhysicsWorld::Changed(Collider& collider) {
    collider.State().shapeDirty = true;
    _dirty = true;
}

void PhysicsWorld::Remove(Collider& collider, bool announceExits) {
    ColliderState& s = collider.State();
    if (s.inCompound && s.attached) {
        s.attached->State().compoundDirty = true;
        _dirty = true;
    }
    s.inCompound = false;
    s.attached = nullptr;
    RemoveObject(collider);
    Bury(s.shape);
    s.shapeDirty = true;
    _colliders.erase(std::find(_colliders.begin(), _colliders.end(), &collider));
    collider._world = nullptr;
    // By index: a listener may remove more colliders, which only marks pairs dead.
    for (size_t i = 0; i < _pairs.size(); ++i) {
        TriggerPair& pair = _pairs[i];
        if (!pair.alive || (pair.trigger != &collider && pair.other != &collider)) {
            continue;
        }
        pair.alive = false;
        if (announceExits && pair.other == &collider && pair.announced && !_shuttingDown &&
            Registered(pair.trigger, pair.triggerSerial)) {
            Deliver(*pair.trigger, collider, TriggerEvent::Exited);
        }
    }
}

void PhysicsWorld::Add(Rigidbody& body) {
    BodyState& s = body.State();
    if (!s.body) {
        s.compound = std::make_unique<btCompoundShape>();
        btRigidBody::btRigidBodyConstructionInfo info(body.Mass(), nullptr, s.compound.get());
        s.body = std::make_unique<btRigidBody>(info);
        s.tag.body = &body;
        s.tag.children = &s.children;
        s.tag.isStatic = false;
        s.body->setUserPointer(&s.tag);
    }
    body._world = this;
    _bodies.push_back(&body);
    const Transform& t = body.GetTransform();
    s.syncedPosition = t.Position();
    s.syncedRotation = t.Rotation();
    const btTransform pose = internal::ToBt(s.syncedPosition, s.syncedRotation);
    s.body->setWorldTransform(pose);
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
            _dirty = true;
        }
    }
    // Its compound must not keep pointing at shapes it no longer owns.
    s.children.clear();
    auto empty = std::make_unique<btCompoundShape>();
    s.body->setCollisionShape(empty.get());
    s.compound = std::move(empty);
    s.compoundDirty = true;
    _bodies.erase(std::find(_bodies.begin(), _bodies.end(), &body));
    body._world = nullptr;
}

Rigidbody* PhysicsWorld::BodyFor(const Collider& collider) const {
    for (const SceneObject* o = &collider.Owner(); o; o = o->Parent()) {
        for (size_t i = 0; i < o->ComponentCount(); ++i) {
            auto* body = dynamic_cast<Rigidbody*>(o->ComponentAt(i));
            if (body && body->_world == this) {
                return body;
            }
        }
    }
    return nullptr;
}

void PhysicsWorld::Bury(internal::BuiltShape& shape) {
    if (shape.shape) {
        _core->graveyard.push_back(std::move(shape));
        shape = {};
    }
}

void PhysicsWorld::RemoveObject(Collider& collider) {
    ColliderState& s = collider.State();
    if (s.object) {
        _core->world.removeCollisionObject(s.object.get());
        s.object.reset();
    }
}

void PhysicsWorld::Flush() {
    if (!_dirty) {
        return;
    }
    _dirty = false;
    for (Collider* collider : _colliders) {
        Rigidbody* body = BodyFor(*collider);
        if (body && !collider->CanMove()) {
            ColliderState& s = collider->State();
            if (!s.warnedStatic) {
                s.warnedStatic = true;
                _engine.GetLog().Warning(collider->DebugPath() + ": a mesh collider cannot move with a rigidbody; it stays static");
            }
            body = nullptr;
        }
        if (body != collider->State().attached || collider->State().shapeDirty) {
            Attach(*collider, body);
        }
    }
    for (Rigidbody* body : _bodies) {
        if (body->State().compoundDirty) {
            RebuildCompound(*body);
        }
    }
    _core->graveyard.clear();
}

void PhysicsWorld::Attach(Collider& collider, Rigidbody* body) {
    ColliderState& s = collider.State();
    if (s.inCompound && s.attached) {
        s.attached->State().compoundDirty = true;
    }
    s.inCompound = false;
    RemoveObject(collider);
    if (s.shapeDirty || !s.shape.shape) {
        Bury(s.shape);
        collider.BuildShape(collider.GetTransform().LossyScale(), s.shape);
        s.shapeDirty = false;
    }
    s.attached = body;
    s.tag = {};
    s.tag.collider = &collider;
    s.tag.body = body;
    s.tag.layers = LayerBit(collider.Layer());
    s.tag.isStatic = body == nullptr;
    s.tag.isTrigger = collider.IsTrigger();
    if (body && !collider.IsTrigger()) {
        s.inCompound = true;
        body->State().compoundDirty = true;
        return;
    }
    s.object = std::make_unique<btCollisionObject>();
    s.object->setCollisionShape(s.shape.shape.get());
    s.object->setUserPointer(&s.tag);
    int flags = body ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
    if (collider.IsTrigger()) {
        flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    }
    s.object->setCollisionFlags(flags);
    const btTransform pose = internal::ColliderPose(collider);
    if (body) {
        s.offset = internal::ObjectPose(body->Owner()).inverse() * pose;
        s.object->setWorldTransform(body->State().body->getWorldTransform() * s.offset);
        s.object->forceActivationState(DISABLE_DEACTIVATION);
    } else {
        s.object->setWorldTransform(pose);
        s.object->forceActivationState(ISLAND_SLEEPING);
        s.placedPosition = collider.GetTransform().LocalPosition();
        s.placedRotation = collider.GetTransform().LocalRotation();
    }
    _core->world.addCollisionObject(s.object.get(), 1, -1);
    _core->world.updateSingleAabb(s.object.get());
}

void PhysicsWorld::RebuildCompound(Rigidbody& body) {
    BodyState& s = body.State();
    s.compoundDirty = false;
    auto compound = std::make_unique<btCompoundShape>();
    s.children.clear();
    uint32_t layers = 0;
    const btTransform toBody = internal::ObjectPose(body.Owner()).inverse();
    for (Collider* collider : _colliders) {
        ColliderState& cs = collider->State();
        if (cs.attached == &body && cs.inCompound) {
            cs.offset = toBody * internal::ColliderPose(*collider);
            compound->addChildShape(cs.offset, cs.shape.shape.get());
            s.children.push_back(collider);
            layers |= LayerBit(collider->Layer());
        }
    }
    RemoveFromWorld(body);
    s.body->setCollisionShape(compound.get());
    s.compound = std::move(compound);
    s.tag.layers = layers ? layers : LayerBit(0);
    Configure(body);
    AddToWorld(body);
}

void PhysicsWorld::Configure(Rigidbody& body) {
    BodyState& s = body.State();
    btRigidBody& rb = *s.body;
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
    int flags = rb.getCollisionFlags() & ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
    if (body.IsKinematic()) {
        flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    }
    rb.setCollisionFlags(flags);
    rb.updateInertiaTensor();
    rb.setDamping(std::clamp(body.Drag(), 0.0f, 1.0f), std::clamp(body.AngularDrag(), 0.0f, 1.0f));
    const RigidbodyConstraints& c = body.Constraints();
    rb.setLinearFactor(btVector3(c.freezePositionX ? 0.0f : 1.0f, c.freezePositionY ? 0.0f : 1.0f,
                                 c.freezePositionZ ? 0.0f : 1.0f));
    rb.setAngularFactor(btVector3(c.freezeRotationX ? 0.0f : 1.0f, c.freezeRotationY ? 0.0f : 1.0f,
                                  c.freezeRotationZ ? 0.0f : 1.0f));
    if (body.UseGravity()) {
        rb.setFlags(rb.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        rb.setGravity(_core->world.getGravity());
    } else {
        rb.setFlags(rb.getFlags() | BT_DISABLE_WORLD_GRAVITY);
        rb.setGravity(btVector3(0.0f, 0.0f, 0.0f));
    }
    if (body.IsKinematic() || !body._sleepAllowed) {
        rb.forceActivationState(DISABLE_DEACTIVATION);
    } else if (rb.getActivationState() == DISABLE_DEACTIVATION) {
        rb.forceActivationState(ACTIVE_TAG);
    }
    rb.activate(true);
}

void PhysicsWorld::AddToWorld(Rigidbody& body) {
    BodyState& s = body.State();
    if (!s.inWorld) {
        // The overlap filter decides every pair; groups and masks let everything through.
        _core->world.addRigidBody(s.body.get(), 1, -1);
        if (!body.UseGravity()) {
            s.body->setGravity(btVector3(0.0f, 0.0f, 0.0f));
        }
        s.inWorld = true;
    }
}

void PhysicsWorld::RemoveFromWorld(Rigidbody& body) {
    BodyState& s = body.State();
    if (s.inWorld) {
        s.velocity = internal::ToGlm(s.body->getLinearVelocity());
        s.angularVelocity = internal::ToGlm(s.body->getAngularVelocity());
        _core->world.removeRigidBody(s.body.get());
        s.inWorld = false;
    }
}

}  // namespace qm::engine
