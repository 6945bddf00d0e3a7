/*
 * Tests the showroom spawner on content written by the tests themselves. SetUp writes the car
 * templates and the build list, a test adds its demo-vehicle list, and StartShowroom writes the
 * scene, boots the engine and finds the spawner. The list has to be written before StartShowroom,
 * since the spawning is over when that method returns. The cases cover order, placement and
 * display state, the index range, and a missing list or spawn point.
 */
#include <cmath>
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>
#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/scene_object.h"
#include "engine/runtime/engine.h"
#include "game/menus/vehicle_spawner.h"
#include "game/register_types.h"
#include "packages/vehicle/vehicle.h"
#include "packages/vehicle/vehicle_manager.h"
#include "tests/support/engine_fixture.h"

namespace qm::test {
namespace {

using game::VehicleSpawner;

// A showroom scene with a turned spawn point and a spawner authored against it, and small car
// templates (each a Vehicle with four wheels and a box body) for the demo-vehicle list.
class VehicleSpawnerTest : public EngineFixture {
  protected:
    void SetUp() override {
        EngineFixture::SetUp();
        game::RegisterTypes();
        for (const char* name : {"CarA", "CarB", "CarC"}) {
            // The name goes into both the file name and the root object, so a test can tell from a
            // car's owner which template it came from. The engine is authored off, so a running
            // engine must come from the spawner.
            WriteContent(std::string("templates/") + name + ".json",
                         std::string(R"({"name": ")") + name + R"(", "components": [
                {"type": "Vehicle", "fields": {"engineOnAtStart": false, "wheels": [
                  {"position": [-0.75, 0.3, 1.3], "steered": true, "driven": true},
                  {"position": [0.75, 0.3, 1.3], "steered": true, "driven": true},
                  {"position": [-0.75, 0.3, -1.3], "handbrake": true},
                  {"position": [0.75, 0.3, -1.3], "handbrake": true}]}}],
              "children": [{"name": "Body", "transform": {"position": [0, 0.85, 0]},
                "components": [{"type": "BoxCollider", "fields": {"size": [1.7, 0.7, 4.1]}}]}]})");
        }
        // A valid template that has no Vehicle component.
        WriteContent("templates/NotACar.json", R"({"name": "NotACar"})");
        WriteBuildList({"Showroom"});
    }

    // The entries are pasted between the brackets as they are, so each needs its own quotes, with
    // commas between them.
    void WriteDemoList(const std::string& entries) {
        WriteContent("assets/vehicles/DemoVehicles.json",
                     R"({"type": "DemoVehiclesSO", "fields": {"vehicles": [)" + entries + "]}}");
    }

    // `spawnerFields` are the spawner's authored fields; object 1 is the spawn point.
    void StartShowroom(const std::string& spawnerFields) {
        // The argument must be a whole JSON object; "{}" leaves the spawn point unset. The point
        // is moved and turned, so a car left at the origin without rotation would fail the
        // placement checks.
        WriteContent("scenes/Showroom.scene.json", R"({"objects": [
            {"id": 1, "name": "SpawnPoint", "transform": {"position": [3, 0.5, -7], "rotation": [0, 90, 0]}},
            {"id": 2, "name": "Spawner", "components": [{"type": "VehicleSpawner", "fields": )" +
                                                       spawnerFields + "}]}]}");
        ASSERT_TRUE(E().Boot());
        // Gives the spawner time to start before the tests read its list.
        Frames(2);
        spawner = E().FindInScenes<VehicleSpawner>();
        ASSERT_NE(spawner, nullptr);
    }

    VehicleSpawner* spawner = nullptr;
};

TEST_F(VehicleSpawnerTest, SpawnsEachDemoCarInOrderAtThePointAsADisplayCarWithOnlyTheFirstShown) {
    // A template without a car is refused by the package and leaves no gap.
    WriteDemoList(R"("asset:templates/CarB", "asset:templates/NotACar", "asset:templates/CarA",
                     "asset:templates/CarC")");
    StartShowroom(R"({"_vehicleSpawnPoint": {"ref": 1}})");

    // Four entries with one refused leave three cars, at indices 0 to 2 in list order: CarB, CarA,
    // CarC.
    ASSERT_EQ(spawner->_spawnedVehicles.size(), 3u);
    const engine::SceneObject* point = E().FindByPath("//SpawnPoint");
    ASSERT_NE(point, nullptr);
    const char* names[] = {"CarB", "CarA", "CarC"};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(names[i]);
        vehicle::Vehicle* car = spawner->GetVehicleFromIndex(i);
        ASSERT_NE(car, nullptr);
        EXPECT_EQ(car, spawner->_spawnedVehicles[static_cast<size_t>(i)].Get());
        EXPECT_EQ(car->Owner().Name(), names[i]);
        EXPECT_EQ(car->Owner().ActiveFlag(), i == 0);
        EXPECT_FALSE(car->IsControllable());
        EXPECT_FALSE(car->IsPlayerVehicle());
        // Authored with the engine off; a display car runs it anyway.
        EXPECT_TRUE(car->EngineOn());
        const glm::vec3 offset = car->GetTransform().Position() - point->GetTransform().Position();
        EXPECT_LT(glm::length(offset), 1e-4f);
        // A quaternion and its negative are the same rotation, so the absolute dot product is
        // compared; near 1 means equal.
        EXPECT_GT(std::abs(glm::dot(car->GetTransform().Rotation(), point->GetTransform().Rotation())),
                  0.9999f);
    }
    EXPECT_EQ(vehicle::Vehicles(E()).ActivePlayerVehicle(), nullptr);
    // Index 3 is one past the last car and -1 lies below the first; both must throw, not return
    // null.
    EXPECT_THROW(spawner->GetVehicleFromIndex(3), std::out_of_range);
    EXPECT_THROW(spawner->GetVehicleFromIndex(-1), std::out_of_range);

    // Shown later, a hidden car still has its engine running; the spawner does not spawn again.
    spawner->GetVehicleFromIndex(0)->Owner().SetActive(false);
    spawner->GetVehicleFromIndex(2)->Owner().SetActive(true);
    Frames(5);
    EXPECT_TRUE(spawner->GetVehicleFromIndex(2)->EngineOn());
    EXPECT_EQ(spawner->_spawnedVehicles.size(), 3u);
    // Car 0 was hidden and car 1 was never shown, so only car 2 is live, although the list still
    // holds three.
    EXPECT_EQ(vehicle::Vehicles(E()).LiveVehicles().size(), 1u);
}

// No DemoVehicles asset is written here, so the list stays empty and even index 0 is out of range.
TEST_F(VehicleSpawnerTest, WithoutADemoListNothingIsSpawned) {
    StartShowroom(R"({"_vehicleSpawnPoint": {"ref": 1}})");
    EXPECT_TRUE(spawner->_spawnedVehicles.empty());
    EXPECT_TRUE(vehicle::Vehicles(E()).LiveVehicles().empty());
    EXPECT_THROW(spawner->GetVehicleFromIndex(0), std::out_of_range);
}

TEST_F(VehicleSpawnerTest, AMissingSpawnPointIsReportedAndSpawnsNothing) {
    WriteDemoList(R"("asset:templates/CarA")");
    StartShowroom("{}");
    EXPECT_TRUE(spawner->_spawnedVehicles.empty());
    EXPECT_TRUE(vehicle::Vehicles(E()).LiveVehicles().empty());
    // The log names the field, so whoever edits the scene can see which reference is missing.
    EXPECT_TRUE(Log().Contains("_vehicleSpawnPoint"));
    // Further frames show that the spawner does not make up for it later.
    Frames(3);
    EXPECT_TRUE(spawner->_spawnedVehicles.empty());
}

}  // namespace
}  // namespace qm::test
