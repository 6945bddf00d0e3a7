#pragma once

#include <string>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/assets/asset_database.h"
#include "engine/assets/object_template.h"
#include "engine/core/scene.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/scene_manager.h"
#include "packages/vehicle/register_vehicle_types.h"
#include "packages/vehicle/vehicle.h"
#include "packages/vehicle/vehicle_manager.h"
#include "tests/support/engine_fixture.h"

namespace qm::test {

// A small car: a 1 200 kg body box on four wheels, with a visual on the front left one (a cylinder
// would stand along its y axis, so it is laid on its side).
inline constexpr const char* kTestCarTemplate = R"({
  "id": 1, "name": "TestCar", "tag": "Car",
  "components": [
    {"type": "Rigidbody", "fields": {"mass": 1200}},
    {"type": "Vehicle", "fields": {"mass": 1200, "wheels": [
      {"position": [-0.75, 0.3, 1.3], "steered": true, "driven": true, "visual": {"ref": 3}},
      {"position": [0.75, 0.3, 1.3], "steered": true, "driven": true},
      {"position": [-0.75, 0.3, -1.3], "handbrake": true},
      {"position": [0.75, 0.3, -1.3], "handbrake": true}]}}
  ],
  "children": [
    {"id": 2, "name": "Body", "transform": {"position": [0, 0.85, 0]},
     "components": [{"type": "BoxCollider", "fields": {"size": [1.7, 0.7, 4.1]}}]},
    {"id": 3, "name": "WheelFL", "transform": {"position": [-0.75, 0.22, 1.3], "rotation": [0, 0, 90]}}
  ]
})";

// A booted engine with one scene holding a flat ground 2 km across (its top at y = 0), and the test
// car's template.
class VehicleFixture : public EngineFixture {
  protected:
    void SetUp() override {
        vehicle::RegisterTypes();
        EngineFixture::SetUp();
        WriteBuildList({"Main"});
        WriteContent("scenes/Main.scene.json", R"({"objects": [
          {"name": "Ground", "transform": {"position": [0, -1, 0]},
           "components": [{"type": "BoxCollider", "fields": {"size": [2000, 2, 2000]}}]}]})");
        WriteContent("templates/TestCar.json", kTestCarTemplate);
        ASSERT_TRUE(E().Boot());
        scene = E().Scenes().ActiveScene();
        carTemplate = E().Assets().Load<engine::ObjectTemplate>("templates/TestCar");
        ASSERT_NE(carTemplate, nullptr);
    }

    vehicle::VehicleManager& Manager() { return vehicle::Vehicles(E()); }

    // The player's car at the origin facing +z, settled on its springs.
    vehicle::Vehicle& PlayerCar(const glm::vec3& position = {},
                                const glm::quat& rotation = glm::quat(1, 0, 0, 0)) {
        vehicle::Vehicle* car = Manager().SpawnPlayerVehicle(*carTemplate, position, rotation);
        EXPECT_NE(car, nullptr);
        Frames(60);
        return *car;
    }

    // Runs frames while `input` drives `car` until `until` holds or `maxSeconds` pass; returns the
    // simulated seconds it took (or maxSeconds).
    template <class F>
    double DriveUntil(vehicle::Vehicle& car, const vehicle::VehicleInput& input, F&& until,
                      double maxSeconds) {
        car.SetInputOverride(input);
        const int maxFrames = static_cast<int>(maxSeconds * 60.0);
        for (int f = 0; f < maxFrames; ++f) {
            if (until()) {
                return f / 60.0;
            }
            E().RunFrame();
        }
        return maxSeconds;
    }

    static float Heading(const vehicle::Vehicle& car) {
        const glm::vec3 forward = car.GetTransform().Forward();
        return glm::degrees(std::atan2(forward.x, forward.z));
    }

    engine::Scene* scene = nullptr;
    engine::ObjectTemplate* carTemplate = nullptr;
};

}  // namespace qm::test
