/*
 * Boots an engine with an empty scene for the camera tests and offers helpers that build objects,
 * cameras and paths in it. Object() is the base of the other builders, which attach a component
 * and fill in its fields. SetUp() must have run before a builder is called, since they go through
 * the scene pointer it sets.
 */
#pragma once

#include <string>

#include <gtest/gtest.h>
#include <glm/glm.hpp>

#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/scene/scene_manager.h"
#include "packages/vcam/camera_brain.h"
#include "packages/vcam/camera_director.h"
#include "packages/vcam/camera_path.h"
#include "packages/vcam/path_cart.h"
#include "packages/vcam/virtual_camera.h"
#include "tests/support/engine_fixture.h"

namespace qm::test {

// A headless engine with one empty, loaded scene to build cameras, paths and carts in.
class VcamTest : public EngineFixture {
  protected:
    void SetUp() override {
        EngineFixture::SetUp();
        ASSERT_TRUE(BootEmptyScene());
        scene = E().Scenes().ActiveScene();
        ASSERT_NE(scene, nullptr);
    }

    engine::SceneObject& Object(const std::string& name, const glm::vec3& position = glm::vec3(0.0f),
                                engine::SceneObject* parent = nullptr) {
        engine::SceneObject& object = scene->CreateObject(name, parent);
        object.GetTransform().SetPosition(position);
        return object;
    }

    vcam::VirtualCamera& Camera(const std::string& name, int priority,
                                const glm::vec3& position = glm::vec3(0.0f)) {
        engine::SceneObject& object = Object(name, position);
        // Deactivated before the component is attached, so the camera does not go live on
        // creation. Tests then activate cameras in the order they choose, which matters because
        // the most recent one wins among equal priorities.
        object.SetActive(false);
        auto& camera = object.Attach<vcam::VirtualCamera>();
        camera.priority = priority;
        return camera;
    }

    vcam::CameraPath& Path(std::vector<glm::vec3> points, vcam::PathInterpolation interpolation,
                           bool looped = false) {
        auto& path = Object("Path").Attach<vcam::CameraPath>();
        path.waypoints = std::move(points);
        path.interpolation = interpolation;
        path.looped = looped;
        return path;
    }

    vcam::CameraDirector& Director() { return vcam::Director(E()); }

    // Null until SetUp() has booted the scene.
    engine::Scene* scene = nullptr;
};

}  // namespace qm::test
