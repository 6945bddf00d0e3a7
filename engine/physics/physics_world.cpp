/*
 * Registers colliders and bodies and keeps the Bullet world in line with them. Add, Changed and
 * Remove mostly update lists and mark things dirty; Flush then finds the body for each collider,
 * lets Attach build its shape and object, rebuilds the dirty compounds and refills _statics and
 * _riders. Replaced shapes wait in a graveyard until no compound points at them. The Bullet world
 * itself is made by Core on first need, so settings are also kept here and applied when it
 * appears.
 */
#include "engine/physics/physics_world.h"

#include <algorithm>

#include "engine/core/engine_services.h"
#include "engine/core/scene_object.h"
#include "engine/physics/collider.h"
#include "engine/physics/internal/bullet_math.h"
#include "engine/physics/internal/physics_core.h"
#include "engine/physics/internal/poses.h"
#include "engine/physics/rigidbody.h"
#include "engine/platform/log.h"

namespace qm::engine {

namespace internal {

// Looks for a layer in a whose row allows a layer in b: with a = 5 (layers 0 and 2) and b = 8
// (layer 3), row 0 or row 2 must contain bit 3. One direction is enough because SetLayerCollision
// writes both rows.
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
    // An object without a tag collides with everything.
    if (!ta || !tb) {
        return true;
    }
    if (ta->isStatic && tb->isStatic) {
        return false;
    }
    // Keeps a trigger that rides on a body from reporting that body's own colliders.
    if (ta->body && ta->body == tb->body) {
        return false;
    }
    return MasksCollide(ta->layers, tb->layers);
}

namespace {

// Bullet's default pools (4 096 contact manifolds and pair algorithms, 4.4 MB written through at
// once) are sized for far busier worlds than a driving lesson; past these Bullet takes the heap.
btDefaultCollisionConstructionInfo PoolSizes() {
    btDefaultCollisionConstructionInfo info;
    info.m_defaultMaxPersistentManifoldPoolSize = 512;
    info.m_defaultMaxCollisionAlgorithmPoolSize = 512;
    return info;
}

}  // namespace

PhysicsCore::PhysicsCore(const std::array<uint32_t, 32>& collidesWith)
    : configuration(PoolSizes()),
      dispatcher(&configuration),
      world(&dispatcher, &broadphase, &solver, &configuration),
      filter(collidesWith) {
    world.getPairCache()->setOverlapFilterCallback(&filter);
    // Static objects sleep and are re-bounded by hand when they move; everything else is active.
    world.setForceUpdateAllAabbs(false);
}

PhysicsCore::~PhysicsCore() {
    // Counts down because Bullet fills a removed slot with the last object, which has already been
    // visited on the way. The objects are only unlinked here; the collider and body states own
    // them.
    for (int i = world.getNumCollisionObjects() - 1; i >= 0; --i) {
        world.removeCollisionObject(world.getCollisionObjectArray()[i]);
    }
}

}  // namespace internal

using internal::BodyState;
using internal::ColliderState;

PhysicsWorld::PhysicsWorld(EngineServices& engine) : _engine(engine) {
    _collidesWith.fill(kAllLayers);
}

// Made when the first collider, body or package needs it: a screen without physics (the menus)
// carries no Bullet world, its pools or the code that builds them.
internal::PhysicsCore& PhysicsWorld::Core() {
    if (!_core) {
        _core = std::make_unique<internal::PhysicsCore>(_collidesWith);
        _core->world.setGravity(internal::ToBt(_gravity));
        // The final true asks for the call before each internal tick, and passing this makes it
        // available as the world's user info. Step asks Bullet for one tick per substep, so
        // actions run once in each with its length.
        _core->world.setInternalTickCallback(
            [](btDynamicsWorld* world, btScalar step) {
                auto* self = static_cast<PhysicsWorld*>(world->getWorldUserInfo());
                for (btActionInterface* action : self->_preStepActions) {
                    action->updateAction(world, step);
                }
            },
            this, true);
    }
    return *_core;
}

// Only the address is kept, so the action must be removed before it is destroyed.
void PhysicsWorld::AddPreStepAction(btActionInterface& action) {
    _preStepActions.push_back(&action);
}

void PhysicsWorld::RemovePreStepAction(btActionInterface& action) {
    std::erase(_preStepActions, &action);
}

// Colliders go first, while the bodies they are attached to are still registered. Each Remove
// takes one entry off its list, which ends the loops, and _shuttingDown keeps Remove from calling
// listeners.
PhysicsWorld::~PhysicsWorld() {
    _shuttingDown = true;
    while (!_colliders.empty()) {
        Remove(*_colliders.back());
    }
    while (!_bodies.empty()) {
        Remove(*_bodies.back());
    }
}

void PhysicsWorld::OnShutdown() {
    _shuttingDown = true;
}

glm::vec3 PhysicsWorld::Gravity() const {
    return _gravity;
}

void PhysicsWorld::SetGravity(const glm::vec3& gravity) {
    _gravity = gravity;
    if (_core) {
        _core->world.setGravity(internal::ToBt(gravity));
    }
    // Bullet passes new world gravity only to bodies that are awake. Marking each one sends it
    // through Configure at the next Flush, which sets its gravity and wakes it.
    for (Rigidbody* body : _bodies) {
        Changed(*body);
    }
}

void PhysicsWorld::SetSubsteps(int substeps) {
    // At least 1, because Step divides by it.
    _substeps = std::clamp(substeps, 1, 16);
}

// The clamp keeps the shift in range: layer 5 gives 32, and layer -3 counts as layer 0 and gives
// 1.
uint32_t PhysicsWorld::LayerBit(int layer) const {
    return 1u << std::clamp(layer, 0, kLayerCount - 1);
}

void PhysicsWorld::SetLayerCollision(int a, int b, bool collide) {
    a = std::clamp(a, 0, kLayerCount - 1);
    b = std::clamp(b, 0, kLayerCount - 1);
    // Called for both directions, so the table stays symmetric.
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

// Before a Bullet world exists, a temporary filter over the same table answers without creating
// one.
bool PhysicsWorld::MasksCollide(uint32_t a, uint32_t b) const {
    return _core ? _core->filter.MasksCollide(a, b)
                 : internal::OverlapFilter(_collidesWith).MasksCollide(a, b);
}

// Flushes first, so the caller gets a world that holds the pending colliders and bodies.
btDiscreteDynamicsWorld& PhysicsWorld::NativeWorld() {
    Flush();
    return Core().world;
}

void PhysicsWorld::Add(Collider& collider) {
    collider._world = this;
    // A new number for each registration; trigger pairs use it to recognise colliders that have
    // left and come back.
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
    // The body's compound still holds a raw pointer to this shape, so it must be rebuilt before
    // the shape is freed.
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
    _dirty = true;
    // By index: a listener may remove more colliders, which only marks pairs dead.
    for (size_t i = 0; i < _pairs.size(); ++i) {
        TriggerPair& pair = _pairs[i];
        if (!pair.alive || (pair.trigger != &collider && pair.other != &collider)) {
            continue;
        }
        // Marked dead before the call below, so a listener that removes more colliders cannot
        // cause a second exit for this pair.
        pair.alive = false;
        // An exit is sent only when the collider leaving is the other one. When the trigger itself
        // goes, its components are not called.
        if (announceExits && pair.other == &collider && pair.announced && !_shuttingDown &&
            Registered(pair.trigger, pair.triggerSerial)) {
            Deliver(*pair.trigger, collider, TriggerEvent::Exited);
        }
    }
}

// Searches the collider's own object and then its parents, so the nearest registered body wins.
// Bodies that are not registered with this world are passed over.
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

// Delays freeing a shape until Flush has rebuilt the compounds. The triangle data moves along with
// it, since a mesh shape reads that data for as long as it lives.
void PhysicsWorld::Bury(internal::BuiltShape& shape) {
    if (shape.shape) {
        Core().graveyard.push_back(std::move(shape));
        shape = {};
    }
}

void PhysicsWorld::RemoveObject(Collider& collider) {
    ColliderState& s = collider.State();
    if (s.object) {
        // Unlinked before it is freed, as Bullet keeps raw pointers to it in its lists and cached
        // pairs.
        Core().world.removeCollisionObject(s.object.get());
        s.object.reset();
    }
}

void PhysicsWorld::Flush() {
    if (!_dirty) {
        return;
    }
    // Cleared before the work, so a change marked while it runs is kept for the next Flush.
    _dirty = false;
    for (Collider* collider : _colliders) {
        Rigidbody* body = BodyFor(*collider);
        if (body && !collider->CanMove()) {
            ColliderState& s = collider->State();
            if (!s.warnedStatic) {
                s.warnedStatic = true;
                _engine.GetLog().Warning(collider->DebugPath() +
                                         ": a mesh collider cannot move with a rigidbody; it stays static");
            }
            body = nullptr;
        }
        // A collider is attached again when its body has changed or its shape is out of date; the
        // rest keep their objects.
        if (body != collider->State().attached || collider->State().shapeDirty) {
            Attach(*collider, body);
        }
    }
    // Runs after all the Attach calls, because they decide which colliders belong to a compound
    // and mark the compounds that gain or lose one.
    for (Rigidbody* body : _bodies) {
        if (body->State().compoundDirty) {
            RebuildCompound(*body);
        }
    }
    // Only now has every compound dropped its old children, so the buried shapes can be freed.
    if (_core) {
        _core->graveyard.clear();
    }
    _statics.clear();
    _riders.clear();
    for (Collider* collider : _colliders) {
        if (collider->State().object) {
            (collider->State().attached ? _riders : _statics).push_back(collider);
        }
    }
}

void PhysicsWorld::Attach(Collider& collider, Rigidbody* body) {
    ColliderState& s = collider.State();
    // The previous body has to drop this child, even if the collider returns to the same body with
    // a new shape.
    if (s.inCompound && s.attached) {
        s.attached->State().compoundDirty = true;
    }
    s.inCompound = false;
    RemoveObject(collider);
    if (s.shapeDirty || !s.shape.shape) {
        Bury(s.shape);
        // The world scale is built into the shape, which is why the poses leave it out.
        collider.BuildShape(collider.GetTransform().WorldScale(), s.shape);
        s.shapeDirty = false;
    }
    s.attached = body;
    s.tag = {};
    s.tag.collider = &collider;
    s.tag.body = body;
    s.tag.layers = LayerBit(collider.Layer());
    s.tag.isStatic = body == nullptr;
    s.tag.isTrigger = collider.IsTrigger();
    // A solid collider becomes part of the body's compound. A trigger needs its own object,
    // because Bullet's no-response flag applies to a whole object and would switch off the solid
    // children too.
    if (body && !collider.IsTrigger()) {
        s.inCompound = true;
        body->State().compoundDirty = true;
        return;
    }
    s.object = std::make_unique<btCollisionObject>();
    s.object->setCollisionShape(s.shape.shape.get());
    s.object->setUserPointer(&s.tag);
    // Kinematic for a rider, because FollowBodies moves it and forces must not.
    int flags = body ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
    if (collider.IsTrigger()) {
        flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    }
    s.object->setCollisionFlags(flags);
    const btTransform pose = internal::ColliderPose(collider);
    if (body) {
        s.offset = internal::ObjectPose(body->Owner()).inverse() * pose;
        // Uses the body's pose in Bullet, as FollowBodies does, so the trigger starts where the
        // next update would put it.
        s.object->setWorldTransform(body->State().body->getWorldTransform() * s.offset);
        s.object->forceActivationState(DISABLE_DEACTIVATION);
    } else {
        s.object->setWorldTransform(pose);
        // Sleeping objects are left out when Bullet refreshes bounds, which saves work for scenery
        // that stays put.
        s.object->forceActivationState(ISLAND_SLEEPING);
        // The reference that PullTransforms compares with to notice a move by hand.
        s.placedPosition = collider.GetTransform().LocalPosition();
        s.placedRotation = collider.GetTransform().LocalRotation();
    }
    Core().world.addCollisionObject(s.object.get(), 1, -1);
    Core().world.updateSingleAabb(s.object.get());
}

}  // namespace qm::engine
