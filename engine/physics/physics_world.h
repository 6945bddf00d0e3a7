#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/engine_extension.h"
#include "engine/physics/raycast.h"

class btActionInterface;
class btDiscreteDynamicsWorld;

namespace qm::engine {

class Collider;
class EngineServices;
class Rigidbody;
namespace internal {
struct PhysicsCore;
struct BuiltShape;
}  // namespace internal

// The physics of the running game, on Bullet. The Engine adds it at construction. Each fixed step of
// game time it brings Bullet up to date with the colliders and bodies enabled or changed since the
// last step, teleports bodies whose objects were moved by hand, advances the simulation by exactly
// the engine's fixed step (in `Substeps()` equal parts; never by a variable time, so two runs from the
// same state give the same result), writes the dynamic bodies' poses to their objects, and then
// reports triggers.
//
// Triggers: a trigger and another collider are inside each other while Bullet has a contact point
// between the two at zero distance or less. For every such pair, in a fixed order, the components of
// the trigger's object hear WhenTriggerEntered(other) at the first step the pair is inside,
// WhileTriggerStaying(other) at every step it is inside (that first step included), and
// WhenTriggerExited(other) at the first step it no longer is. A collider that is disabled, or whose
// object is deactivated or destroyed, while inside a trigger is reported as exited at once, while it
// still exists; a trigger that goes away takes its pairs with it silently. Two static colliders never
// form a pair.
class PhysicsWorld final : public EngineExtension {
  public:
    static constexpr int kLayerCount = 32;

    explicit PhysicsWorld(EngineServices& engine);
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // m/s², (0, -9.81, 0) by default.
    glm::vec3 Gravity() const;
    void SetGravity(const glm::vec3& gravity);
    // Equal parts each fixed step is simulated in, 1 … 16 (1 by default).
    int Substeps() const { return _substeps; }
    void SetSubsteps(int substeps);

    // Whether colliders on layers `a` and `b` (0..31) touch and report triggers; all pairs do by
    // default. A body collides as the union of its colliders' layers.
    void SetLayerCollision(int a, int b, bool collide);
    bool LayersCollide(int a, int b) const;

    // The nearest collider along the ray from `origin` in `direction` (need not be unit length) within
    // `maxDistance` metres that `options` lets it hit.
    bool Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                 RaycastHit* hit = nullptr, const RaycastOptions& options = {});

    // Simulated steps so far.
    uint64_t StepCount() const { return _steps; }
    // Colliders and bodies taking part now.
    size_t ColliderCount() const { return _colliders.size(); }
    size_t BodyCount() const { return _bodies.size(); }
    // Trigger pairs inside each other after the last step.
    size_t TriggerPairCount() const;

    // One step of `seconds` (what each fixed step does with the engine's fixed step).
    void Step(float seconds);
    FramePhases Phases() const override { return {FramePhase::FixedStep}; }
    void RunPhase(FramePhase) override;
    void OnShutdown() override;

    // Packages use: Bullet's world, up to date (see Flush), for actions of their own such as ray-cast
    // vehicles. Objects a package adds carry no tag and are left alone by trigger reports.
    btDiscreteDynamicsWorld& NativeWorld();
    // Brings Bullet's objects up to date with the registered colliders and bodies now.
    void Flush();
    // An action run at the start of every internal step, before gravity and integration (unlike
    // Bullet's own actions, which run after them), so that the velocities a step leaves include the
    // impulses it applied. Owned by the caller, who removes it before it goes.
    void AddPreStepAction(btActionInterface& action);
    void RemovePreStepAction(btActionInterface& action);

    // Used by Collider and Rigidbody while they are live.
    void Add(Collider& collider);
    // With `announceExits`, the triggers it is inside hear it leave (not while it is being freed).
    void Remove(Collider& collider, bool announceExits = true);
    void Changed(Collider& collider);
    void Add(Rigidbody& body);
    void Remove(Rigidbody& body);
    void Changed(Rigidbody& body);

  private:
    struct TriggerPair {
        Collider* trigger;
        Collider* other;
        uint64_t triggerSerial;
        uint64_t otherSerial;
        bool announced;
        bool alive;
    };
    enum class TriggerEvent { Entered, Staying, Exited };
    struct PendingEvent {
        TriggerEvent kind;
        TriggerPair pair;
        size_t index;
    };

    Rigidbody* BodyFor(const Collider& collider) const;
    void Attach(Collider& collider, Rigidbody* body);
    void PlaceStandalone(Collider& collider);
    void RebuildCompound(Rigidbody& body);
    void Configure(Rigidbody& body);
    void AddToWorld(Rigidbody& body);
    void RemoveFromWorld(Rigidbody& body);
    void RemoveObject(Collider& collider);
    void Bury(internal::BuiltShape& shape);
    void PullTransforms();
    void FollowBodies();
    void ApplyForces();
    void PushTransforms();
    void CollectPairs();
    void UpdateTriggers();
    void Deliver(Collider& trigger, Collider& other, TriggerEvent kind);
    bool Registered(const Collider* collider, uint64_t serial) const;
    bool MasksCollide(uint32_t a, uint32_t b) const;
    uint32_t LayerBit(int layer) const;
    internal::PhysicsCore& Core();

    EngineServices& _engine;
    std::unique_ptr<internal::PhysicsCore> _core;
    glm::vec3 _gravity{0.0f, -9.81f, 0.0f};
    int _substeps = 1;
    uint64_t _steps = 0;
    uint64_t _nextSerial = 1;
    bool _dirty = false;
    bool _shuttingDown = false;
    std::array<uint32_t, kLayerCount> _collidesWith{};
    std::vector<Collider*> _colliders;
    // Of those, the ones with a collision object of their own: static, and riding a body. Rebuilt
    // by Flush, so valid only within a step.
    std::vector<Collider*> _statics;
    std::vector<Collider*> _riders;
    std::vector<Rigidbody*> _bodies;
    std::vector<TriggerPair> _pairs;
    std::vector<TriggerPair> _found;
    std::vector<PendingEvent> _events;
    std::vector<btActionInterface*> _preStepActions;
};

}  // namespace qm::engine
