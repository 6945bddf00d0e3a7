#pragma once

#include <functional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/scene.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/sphere_collider.h"
#include "engine/scene/scene_manager.h"
#include "tests/support/engine_fixture.h"

namespace qm::test {

// One trigger event as a listener heard it: the hook, the other collider's object and the step.
struct TriggerNote {
    std::string hook;
    std::string other;
    uint64_t step = 0;
    bool operator==(const TriggerNote&) const = default;
};

// Listens on a trigger's object and writes down every trigger event, optionally reacting to it.
class TriggerListener final : public engine::Component {
  public:
    std::vector<TriggerNote> notes;
    std::function<void(const std::string& hook, engine::Collider& other)> react;

    void WhenTriggerEntered(engine::Collider& other) override { Note("Entered", other); }
    void WhileTriggerStaying(engine::Collider& other) override { Note("Staying", other); }
    void WhenTriggerExited(engine::Collider& other) override { Note("Exited", other); }

    int Count(const std::string& hook, const std::string& other = {}) const {
        int n = 0;
        for (const TriggerNote& note : notes) {
            n += note.hook == hook && (other.empty() || note.other == other) ? 1 : 0;
        }
        return n;
    }

  private:
    void Note(const std::string& hook, engine::Collider& other) {
        const engine::PhysicsWorld* world = GetEngine().FindExtension<engine::PhysicsWorld>();
        notes.push_back({hook, other.Owner().Name(), world ? world->StepCount() : 0});
        if (react) {
            react(hook, other);
        }
    }
};

// A booted engine with one empty scene, and helpers that place colliders and bodies in it.
class PhysicsFixture : public EngineFixture {
  protected:
    void SetUp() override {
        EngineFixture::SetUp();
        ASSERT_TRUE(BootEmptyScene());
        scene = E().Scenes().ActiveScene();
        ASSERT_NE(scene, nullptr);
        world = E().FindExtension<engine::PhysicsWorld>();
        ASSERT_NE(world, nullptr);
    }

    engine::SceneObject& Object(const std::string& name, const glm::vec3& position,
                                engine::SceneObject* parent = nullptr) {
        engine::SceneObject& o = scene->CreateObject(name, parent);
        o.GetTransform().SetLocalPosition(position);
        return o;
    }
    engine::BoxCollider& Box(engine::SceneObject& o, const glm::vec3& size, bool trigger = false) {
        auto& box = o.Attach<engine::BoxCollider>();
        box.SetSize(size);
        box.SetTrigger(trigger);
        return box;
    }
    // A trigger box with a listener on its object.
    TriggerListener& TriggerZone(const std::string& name, const glm::vec3& position, const glm::vec3& size) {
        engine::SceneObject& o = Object(name, position);
        Box(o, size, true);
        return o.Attach<TriggerListener>();
    }
    // A weightless ball of radius 0.5 that glides at `velocity`.
    engine::Rigidbody& Ball(const std::string& name, const glm::vec3& position,
                            const glm::vec3& velocity = {}) {
        engine::SceneObject& o = Object(name, position);
        o.Attach<engine::SphereCollider>().SetRadius(0.5f);
        auto& body = o.Attach<engine::Rigidbody>();
        body.SetUseGravity(false);
        body.SetVelocity(velocity);
        return body;
    }

    engine::Scene* scene = nullptr;
    engine::PhysicsWorld* world = nullptr;
};

}  // namespace qm::test
