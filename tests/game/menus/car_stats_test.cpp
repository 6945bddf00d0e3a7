/*
 * Drives each of four cars on a simulated flat road and compares the figures stored in its
 * CarStats with what the car did. SetUp prepares the content and the road, Spawn puts one settled
 * car on it, and Drive makes a straight run and a cornering run and returns the results as a
 * Measured. One test checks those results against the stored figures and then against each other;
 * the other compares wheel positions with the body mesh. Time is counted in frames, sixty to the
 * second.
 */
#include <algorithm>
#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <glm/gtc/quaternion.hpp>
#include <nlohmann/json.hpp>

#include "engine/assets/asset_database.h"
#include "engine/assets/object_template.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/geometry/car_mesh.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/mesh_renderer.h"
#include "engine/runtime/engine.h"
#include "engine/scene/scene_manager.h"
#include "game/menus/car_stats.h"
#include "game/register_types.h"
#include "packages/vehicle/vehicle.h"
#include "packages/vehicle/vehicle_manager.h"
#include "tests/support/engine_fixture.h"

namespace qm::test {
namespace {

// A zero also means "not measured": Drive returns the defaults when a car cannot be spawned, and
// zeroToHundred stays 0 if 100 km/h is not reached.
struct Measured {
    float zeroToHundred = 0.0f;
    float topSpeed = 0.0f;
    float grip = 0.0f;
    float powerKw = 0.0f;
};

// The order matters: the first test collects its results in this order and compares the cars by
// index at its end.
constexpr const char* kCars[] = {"CarCompact", "CarSedan", "CarPickup", "CarRoadster"};

// Each shipped car driven on a long flat road: the showroom's figures are what the real vehicle
// does. The templates are the shipped ones without their engine note (its clip and mixer belong to
// the game's content, and sound plays no part in how a car drives).
class CarStatsTest : public EngineFixture {
  protected:
    // The build list, scene and templates are written before Boot(), so the engine starts with
    // them in place. The road is added last because it needs the active scene.
    void SetUp() override {
        EngineFixture::SetUp();
        game::RegisterTypes();
        WriteBuildList({"Road"});
        WriteContent("scenes/Road.scene.json", R"({"objects": []})");
        for (const char* base : kCars) {
            for (const std::string& name : {std::string(base), std::string(base) + "Night"}) {
                // A template that cannot be opened leaves the stream empty, and parse then throws,
                // so the test fails here rather than driving a wrong car.
                std::ifstream in(std::string(QM_CONTENT_DIR) + "/templates/" + name + ".json");
                nlohmann::json car = nlohmann::json::parse(in);
                nlohmann::json kept = nlohmann::json::array();
                for (const nlohmann::json& child : car["children"]) {
                    if (child["name"] != "EngineSound") {
                        kept.push_back(child);
                    }
                }
                car["children"] = kept;
                WriteContent("templates/" + name + ".json", car.dump());
            }
        }
        ASSERT_TRUE(E().Boot());
        // In slabs: the wheels' rays lose precision against one box kilometres long.
        for (int i = 0; i < 60; ++i) {
            engine::SceneObject& slab = E().Scenes().ActiveScene()->CreateObject("Road");
            slab.GetTransform().SetPosition({0.0f, -1.0f, -5900.0f + 200.0f * static_cast<float>(i)});
            slab.Attach<engine::BoxCollider>().SetSize({400.0f, 2.0f, 200.0f});
        }
    }

    // Runs one second of frames after spawning, so the car has dropped the last bit and settled on
    // its springs before a caller measures it. Returns null, with the failure already recorded,
    // when the template does not load; callers have to check for that.
    vehicle::Vehicle* Spawn(const std::string& name, glm::vec3 at) {
        const auto* templ = E().Assets().Load<engine::ObjectTemplate>("templates/" + name);
        EXPECT_NE(templ, nullptr) << name;
        if (!templ) {
            return nullptr;
        }
        vehicle::Vehicle* car = vehicle::Vehicles(E()).SpawnPlayerVehicle(*templ, at, glm::quat(1, 0, 0, 0));
        Frames(60);
        return car;
    }

    // Two separate cars are used, one for each run, so the cornering run does not inherit the
    // speed or position of the straight one. It starts near one end of the road to leave almost
    // twelve kilometres ahead.
    Measured Drive(const std::string& name) {
        Measured m;
        vehicle::Vehicle* car = Spawn(name, {0.0f, 0.3f, -5800.0f});
        if (!car) {
            return m;
        }
        car->SetInputOverride(1.0f, 0.0f, 0.0f, 0.0f);
        float best = 0.0f;
        int sinceBest = 0;
        // Ends after 120 seconds at most, or sooner once 6 seconds (360 frames) pass without a new
        // best speed.
        for (int frame = 1; frame <= 60 * 120 && sinceBest < 60 * 6; ++frame) {
            Frames(1);
            const float kmh = car->SpeedKmh();
            // Zero stands for "not there yet", which works because frames count from 1: the
            // earliest possible time is 1/60 s. Reaching 100 km/h on frame 600 gives 10.0 s.
            if (m.zeroToHundred == 0.0f && kmh >= 100.0f) {
                m.zeroToHundred = static_cast<float>(frame) / 60.0f;
            }
            // The margin keeps tiny ripples from restarting the count. Slow gains still add up,
            // since best stays put until it is beaten: from 180.00, a speed of 180.04 counts as no
            // gain, but 180.06 becomes the new best.
            if (kmh > best + 0.05f) {
                best = kmh;
                sinceBest = 0;
            } else {
                ++sinceBest;
            }
        }
        m.topSpeed = best;
        for (const vehicle::TorquePoint& p : car->engine.torqueCurve) {
            // Torque times angular speed gives watts, here turned into kilowatts: 200 Nm at 6000
            // rpm is about 125.7 kW. Peaks are looked for at the curve's points, not between them.
            // This has to come before the car is destroyed.
            m.powerKw = std::max(m.powerKw, p.torque * p.rpm * 2.0f * 3.14159265f / 60.0f / 1000.0f);
        }
        car->Owner().Destroy();
        Frames(1);
        // Cornering: full lock at a held 50 km/h on a circle, until it settles.
        car = Spawn(name, {0.0f, 0.3f, 0.0f});
        if (!car) {
            return m;
        }
        auto* body = car->Owner().Find<engine::Rigidbody>();
        float lateral = 0.0f;
        int samples = 0;
        for (int frame = 0; frame < 60 * 20; ++frame) {
            const float kmh = car->SpeedKmh();
            // The 20 seconds are split in three: 8 to reach speed in a straight line, 6 for the
            // turn to settle, and the rest for sampling.
            const bool turning = frame > 60 * 8;
            // Holds the speed by switching the throttle fully on below 50 km/h and off at or above
            // it, with no braking.
            car->SetInputOverride(kmh < 50.0f ? 1.0f : 0.0f, 0.0f, turning ? 1.0f : 0.0f, 0.0f);
            Frames(1);
            if (frame > 60 * 14) {
                const glm::vec3 v = body->Velocity();
                // On a steady circle, sideways acceleration is yaw rate times speed, divided by
                // 9.81 to give g. At 50 km/h (13.89 m/s) and 0.6 rad/s that is about 0.85 g.
                // Vertical speed is left out, and the absolute value makes the turning direction
                // irrelevant.
                lateral += std::abs(body->AngularVelocity().y) * glm::length(glm::vec2(v.x, v.z)) / 9.81f;
                ++samples;
            }
        }
        m.grip = lateral / static_cast<float>(std::max(samples, 1));
        car->Owner().Destroy();
        Frames(1);
        return m;
    }
};

TEST_F(CarStatsTest, TheShowroomFiguresAreWhatEachCarDoesOnTheRoad) {
    std::vector<Measured> all;
    for (const char* name : kCars) {
        const Measured m = Drive(name);
        const auto* templ = E().Assets().Load<engine::ObjectTemplate>(std::string("templates/") + name);
        ASSERT_NE(templ, nullptr);
        // A second copy is spawned just to read its CarStats, because Drive has already destroyed
        // the cars it measured.
        engine::SceneObject* shown = E().Spawn(*templ, {150.0f, 0.0f, 0.0f}, glm::quat(1, 0, 0, 0));
        ASSERT_NE(shown, nullptr);
        const auto* stats = shown->Find<game::CarStats>();
        ASSERT_NE(stats, nullptr) << name;
        const std::string measured =
            fmt::format("{}: measured 0-100 {:.1f} s, top {:.0f} km/h, grip {:.2f} g, {:.0f} kW", name,
                        m.zeroToHundred, m.topSpeed, m.grip, m.powerKw);
        // Checked first because the next tolerance is a share of this value and would shrink to
        // nothing at zero.
        EXPECT_GT(m.zeroToHundred, 0.0f) << measured;
        // Time and top speed get relative tolerances, so a measured 10 s accepts 9.5 to 10.5. Grip
        // and power get fixed ones.
        EXPECT_NEAR(stats->zeroToHundredSeconds, m.zeroToHundred, 0.05f * m.zeroToHundred) << measured;
        EXPECT_NEAR(stats->topSpeedKmh, m.topSpeed, 0.03f * m.topSpeed) << measured;
        EXPECT_NEAR(stats->corneringGrip, m.grip, 0.05f) << measured;
        EXPECT_NEAR(stats->peakPowerKw, m.powerKw, 1.0f) << measured;
        shown->Destroy();
        Frames(1);
        all.push_back(m);
    }
    // Four cars that drive differently: the sports car is the quickest and fastest, the hatchback
    // the slowest, and the SUV slides first.
    ASSERT_EQ(all.size(), 4u);
    // Index 3 is the sports car, 0 the hatchback and 2 the SUV of the comment above, following
    // kCars.
    EXPECT_LT(all[3].zeroToHundred,
              std::min({all[0].zeroToHundred, all[1].zeroToHundred, all[2].zeroToHundred}));
    EXPECT_GT(all[3].topSpeed, std::max({all[0].topSpeed, all[1].topSpeed, all[2].topSpeed}));
    EXPECT_LT(all[0].topSpeed, std::min({all[1].topSpeed, all[2].topSpeed}));
    EXPECT_LT(all[2].grip, std::min({all[0].grip, all[1].grip, all[3].grip}));
}

// Each car's wheels turn inside its body's arches, by day and by night.
TEST_F(CarStatsTest, EveryCarsWheelsSitInItsArches) {
    for (const char* base : kCars) {
        for (const std::string& name : {std::string(base), std::string(base) + "Night"}) {
            const auto* templ = E().Assets().Load<engine::ObjectTemplate>("templates/" + name);
            ASSERT_NE(templ, nullptr) << name;
            vehicle::Vehicle* car = Spawn(name, {0.0f, 0.3f, 200.0f});
            ASSERT_NE(car, nullptr);
            const engine::SceneObject* bodyObject = car->Owner().Find("Body");
            ASSERT_NE(bodyObject, nullptr) << name;
            const engine::MeshShape& shape = bodyObject->Find<engine::MeshRenderer>()->mesh;
            ASSERT_EQ(shape.kind, engine::MeshKind::CarBody) << name;
            // One arch centre serves all four wheels, so the signs of x and z are dropped below.
            // This also requires front and rear axles to lie equally far from the body's origin.
            const glm::vec3 arch = engine::CarWheelCentre(shape.style, shape.size, shape.radius);
            const glm::vec3 body = bodyObject->GetTransform().LocalPosition();
            for (const char* wheel : {"WheelFL", "WheelFR", "WheelRL", "WheelRR"}) {
                // Subtracting the body's own offset puts the wheel in the same frame as the arch
                // centre, which is relative to the body.
                const glm::vec3 at = car->Owner().Find(wheel)->GetTransform().LocalPosition() - body;
                EXPECT_NEAR(std::abs(at.x), std::abs(arch.x), 0.01f) << name << " " << wheel;
                EXPECT_NEAR(std::abs(at.z), arch.z, 0.01f) << name << " " << wheel;
                // Settled on its springs, the wheel's centre is within a few centimetres of the arch's.
                EXPECT_NEAR(at.y, arch.y, 0.04f) << name << " " << wheel;
            }
            // The next car spawns at the same spot, so this one has to be gone first.
            car->Owner().Destroy();
            Frames(1);
        }
    }
}

}  // namespace
}  // namespace qm::test
