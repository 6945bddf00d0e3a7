/*
 * Checks the triggers that decide a level: parking bays, finish and fail zones, traffic sign
 * zones, checkpoints and coins. Each test builds its trigger away from the car, moves the car into
 * it with a chosen velocity and steps the physics so that the entry is noticed. Outcomes are read
 * from the trigger's own fields, from the objects it shows or hides and from the level reports
 * counted by the fixture. The manager stands between trigger and report and keeps the first
 * result, so a zone can react without a new report appearing.
 */
#include <gtest/gtest.h>

#include "engine/platform/log.h"
#include "game/gameplay/checkpoint.h"
#include "game/gameplay/coin.h"
#include "game/gameplay/level_complete_trigger.h"
#include "game/gameplay/parking_spot_trigger.h"
#include "game/gameplay/traffic_sign_trigger.h"
#include "packages/vehicle/vehicle.h"
#include "packages/vehicle/vehicle_manager.h"
#include "tests/game/gameplay/gameplay_fixture.h"

namespace qm::test {
namespace {

using game::TrafficSigns;

// A started Parking level 0 with its car parked far from everything; triggers are placed at 50 m.
class ObjectivesTest : public GameplayFixture {
  protected:
    void SetUp() override {
        GameplayFixture::SetUp();
        BuildManager(1);
        Frames(1);
        PlaceCar({0.0f, 0.0f, -50.0f});
    }
    // Counts both outcomes together, so 0 means that nothing was decided and 1 that exactly one
    // result was reported.
    int Results() { return Reports("Level Complete") + Reports("Level Fail"); }
    // Each Frames(1) is one fixed step of 1/60 s.
    void EnterAt(glm::vec3 velocity) { PlaceCar({50.0f, 0.0f, 0.0f}, velocity); }
    void Leave() { PlaceCar({0.0f, 0.0f, -50.0f}); }
};

class ParkingTest : public ObjectivesTest {
  protected:
    void SetUp() override {
        ObjectivesTest::SetUp();
        // The bar and the effect start inactive, so finding either active later shows that the bay
        // switched it on.
        engine::SceneObject& bar = Make("Progress", nullptr, false);
        slider = &bar.Attach<engine::Slider>();
        vfx = &Make("Vfx", nullptr, false);
        bay = &MakeTrigger<game::ParkingSpotTrigger>("Bay", {50.0f, 0.0f, 0.0f}, {6.0f, 4.0f, 8.0f});
        bay->_progressSlider.Reset(slider);
        bay->_vfx.Reset(vfx);
        Frames(1);
    }
    engine::Slider* slider = nullptr;
    engine::SceneObject* vfx = nullptr;
    game::ParkingSpotTrigger* bay = nullptr;
};

TEST_F(ParkingTest, LeavingAfterTwoPointNineSecondsHidesTheBarAndStartsOver) {
    EnterAt({});
    Frames(1);
    EXPECT_TRUE(slider->Owner().ActiveFlag());
    // With the frame above this makes 175 frames, about 2.92 s of the 3 s wait, so the slider,
    // which runs from 0 to 1, stands near 0.97.
    Frames(174);  // 2.9 s inside
    EXPECT_NEAR(slider->Value(), 2.9f / 3.0f, 0.02f);
    Leave();
    Frames(1);
    EXPECT_FALSE(slider->Owner().ActiveFlag());
    // Two seconds outside: progress that went on running after the exit would pass 3 s here and
    // report a result.
    Frames(120);
    EnterAt({});
    Frames(2);
    // Two frames of a new visit give about 0.03 s / 3 s = 0.01, whereas a resumed visit would show
    // about 0.97.
    EXPECT_LT(slider->Value(), 0.05f);
    EXPECT_EQ(Results(), 0);
}

TEST_F(ParkingTest, ThreeSecondsInsideCompletesOnceAndShowsTheEffect) {
    EnterAt({});
    Frames(180);
    // After 180 frames, nominally 3 s, there is no result yet; it comes within the next two
    // frames. The 300 frames after that keep the car in the bay and must not bring a second
    // report.
    EXPECT_EQ(Results(), 0);
    Frames(2);
    EXPECT_EQ(Reports("Level Complete"), 1);
    EXPECT_FALSE(slider->Owner().ActiveFlag());
    EXPECT_TRUE(vfx->ActiveFlag());
    Frames(300);
    EXPECT_EQ(Reports("Level Complete"), 1);
}

TEST_F(ParkingTest, PauseFreezesTheBar) {
    EnterAt({});
    Frames(60);
    const float before = slider->Value();
    manager->Pause();
    // Five seconds of frames would fill the bar if the routine ran on real time; it has to stay at
    // the value it had after one second.
    Frames(300);
    EXPECT_FLOAT_EQ(slider->Value(), before);
    EXPECT_EQ(Results(), 0);
    manager->Resume();
    Frames(10);
    EXPECT_GT(slider->Value(), before);
}

TEST_F(ParkingTest, AWaitTimeOfZeroCompletesDuringTheEntry) {
    // The wait ends in the same step as the entry, so the bar must not be left showing behind the
    // result.
    bay->_parkingWaitTime = 0.0f;
    EnterAt({});
    Frames(1);
    EXPECT_EQ(Reports("Level Complete"), 1);
    EXPECT_FALSE(slider->Owner().ActiveFlag());
}

TEST_F(ParkingTest, OtherCollidersAreIgnored) {
    engine::SceneObject& box = Make("Crate");
    box.GetTransform().SetPosition({50.0f, 0.0f, 0.0f});
    // Without gravity the untagged crate stays in the middle of the bay for 240 frames, 4 s, which
    // is longer than the 3 s wait.
    box.Attach<engine::Rigidbody>().SetUseGravity(false);
    box.Attach<engine::BoxCollider>();
    Frames(240);
    EXPECT_FALSE(slider->Owner().ActiveFlag());
    EXPECT_EQ(Results(), 0);
}

// The bumper is a child of the car with its own tagged collider, so one arrival brings two
// colliders into the bay and one departure takes two out. The bay must treat them as a single
// visit: after 60 frames the bar stands at 1/3, and the 4 s after leaving would expose a second
// routine still counting.
TEST_F(ParkingTest, ACarWithTwoTaggedCollidersMakesOneVisit) {
    engine::SceneObject& bumper = Make("Bumper", &Car());
    bumper.SetTag("Car");
    bumper.GetTransform().SetLocalPosition({0.0f, 0.0f, 1.8f});
    bumper.Attach<engine::BoxCollider>().SetSize({1.6f, 0.4f, 0.6f});
    Frames(1);
    EnterAt({});
    Frames(60);
    EXPECT_NEAR(slider->Value(), 1.0f / 3.0f, 0.02f);
    Leave();
    Frames(1);
    EXPECT_FALSE(slider->Owner().ActiveFlag());
    Frames(240);
    EXPECT_EQ(Results(), 0) << "no progress routine outlived the visit";
    EnterAt({});
    Frames(182);
    EXPECT_EQ(Reports("Level Complete"), 1);
}

TEST_F(ParkingTest, ABaySwitchedOffWhileFillingEndsTheVisit) {
    EnterAt({});
    Frames(60);
    // The car stays inside while the bay is switched off with a third of the wait done; the 240
    // frames that follow would cover the remaining 2 s twice over.
    bay->SetEnabled(false);
    Frames(1);
    EXPECT_FALSE(slider->Owner().ActiveFlag());
    Frames(240);
    EXPECT_EQ(Results(), 0);
}

// Zones look for a vehicle at the root of what enters; checkpoints, coins and bays for the tag "Car"
// on the entering object itself. Each entrant goes into each kind of trigger.
struct EntrantCase {
    // In the table, finishReacts follows the vehicle flag and checkpointReacts follows the tag, so
    // the two mixed rows tell the rules apart.
    const char* name;
    bool tagged;
    bool vehicle;
    bool finishReacts;
    bool checkpointReacts;
};

class CarRecognitionTest : public ObjectivesTest, public ::testing::WithParamInterface<EntrantCase> {};

TEST_P(CarRecognitionTest, EachTriggerKnowsTheCarByItsOwnRule) {
    const EntrantCase& c = GetParam();
    auto& finish = MakeTrigger<game::LevelCompleteTrigger>("Finish", {50.0f, 0.0f, 0.0f});
    auto& checkpoint = MakeTrigger<game::Checkpoint>("Checkpoint", {-50.0f, 0.0f, 0.0f});
    engine::SceneObject& bar = Make("Progress", nullptr, false);
    auto& bay = MakeTrigger<game::ParkingSpotTrigger>("Bay", {0.0f, 0.0f, 50.0f}, {6.0f, 4.0f, 8.0f});
    bay._progressSlider.Reset(&bar.Attach<engine::Slider>());

    engine::SceneObject& entrant = Make("Entrant");
    // Starts 150 m or more from the three triggers, so the first contact is the one made by the
    // loop below.
    entrant.GetTransform().SetPosition({0.0f, 0.0f, 200.0f});
    if (c.tagged) {
        entrant.SetTag("Car");
    }
    entrant.Attach<engine::Rigidbody>().SetUseGravity(false);
    if (c.vehicle) {
        entrant.Attach<vehicle::Vehicle>().controllable = false;
    }
    entrant.Attach<engine::BoxCollider>().SetSize({1.8f, 1.4f, 4.2f});
    Frames(2);
    // The bay comes last because its bar shows during a visit and hides on leaving; the entrant is
    // still inside when the bar is checked. Two frames there are far short of the 3 s wait, so a
    // "Level Complete" report can come from the finish zone alone.
    for (const glm::vec3 place :
         {glm::vec3(50.0f, 0.0f, 0.0f), glm::vec3(-50.0f, 0.0f, 0.0f), glm::vec3(0.0f, 0.0f, 50.0f)}) {
        entrant.GetTransform().SetPosition(place);
        Frames(2);
    }
    EXPECT_EQ(finish._car.Get() != nullptr, c.finishReacts);
    EXPECT_EQ(Reports("Level Complete"), c.finishReacts ? 1 : 0);
    EXPECT_EQ(checkpoint.Owner().ActiveFlag(), !c.checkpointReacts);
    EXPECT_EQ(bar.ActiveFlag(), c.checkpointReacts) << "the bay's progress shows for a tagged entrant";
}

INSTANTIATE_TEST_SUITE_P(Table, CarRecognitionTest,
                         ::testing::Values(EntrantCase{"TaggedBodyWithoutVehicle", true, false, false, true},
                                           EntrantCase{"VehicleWithoutTag", false, true, true, false},
                                           EntrantCase{"TaggedVehicle", true, true, true, true},
                                           EntrantCase{"Neither", false, false, false, false}),
                         [](const auto& tc) { return std::string(tc.param.name); });

TEST_F(ObjectivesTest, WithoutAPlayerVehicleASignZoneJudgesNothing) {
    auto& zone = MakeTrigger<game::TrafficSignTrigger>("Limit", {50.0f, 0.0f, 0.0f});
    Frames(1);
    // The car is still a tagged vehicle, so the zone sees it enter, but no vehicle is the player's.
    vehicle::Vehicles(E()).SetActivePlayerVehicle(nullptr);
    // 5 m/s is 18 km/h, well under the limit, so the sign would count as followed if the zone
    // judged the entry.
    EnterAt({0.0f, 0.0f, 5.0f});
    Frames(2);
    EXPECT_TRUE(zone._car);
    EXPECT_EQ(Results(), 0);
    EXPECT_FALSE(zone._signFollowed);
}

struct SpeedCase {
    float kmh;
    const char* result;
};

class SpeedLimitTest : public ObjectivesTest, public ::testing::WithParamInterface<SpeedCase> {};

TEST_P(SpeedLimitTest, EntrySpeedDecides) {
    auto& zone = MakeTrigger<game::TrafficSignTrigger>("Limit", {50.0f, 0.0f, 0.0f});
    zone._trafficSign = TrafficSigns::SpeedLimit;
    Frames(1);
    // The body's velocity is in metres per second: 50 km/h becomes about 13.89 m/s. The limit
    // itself already counts as too fast, so 49.9 completes and 50 fails.
    EnterAt({0.0f, 0.0f, GetParam().kmh / 3.6f});
    // The car's velocity is read while the entry is decided; no damping acts on the body.
    Frames(1);
    EXPECT_EQ(Reports(GetParam().result), 1);
    // Together with the line above this proves that the expected report came and the opposite one
    // did not.
    EXPECT_EQ(Results(), 1);
    EXPECT_EQ(zone._signFollowed, std::string(GetParam().result) == "Level Complete");
}

INSTANTIATE_TEST_SUITE_P(Table, SpeedLimitTest,
                         ::testing::Values(SpeedCase{49.9f, "Level Complete"}, SpeedCase{50.0f, "Level Fail"},
                                           SpeedCase{10.0f, "Level Complete"},
                                           SpeedCase{80.0f, "Level Fail"}));

TEST_F(ObjectivesTest, SpeedLimitJudgesEveryEntry) {
    auto& zone = MakeTrigger<game::TrafficSignTrigger>("Limit", {50.0f, 0.0f, 0.0f});
    Frames(1);
    // 10 m/s is 36 km/h, so the first entry follows the sign. The flag belongs to the latest
    // entry, and the second one turns it back to false.
    EnterAt({0.0f, 0.0f, 10.0f});
    Frames(1);
    EXPECT_TRUE(zone._signFollowed);
    Leave();
    Frames(2);
    EnterAt({0.0f, 0.0f, 20.0f});  // 72 km/h: judged again, and broken
    Frames(1);
    EXPECT_FALSE(zone._signFollowed);
    EXPECT_TRUE(zone._car);
    // The manager keeps the first result of the visit.
    EXPECT_EQ(Reports("Level Complete"), 1);
    EXPECT_EQ(Reports("Level Fail"), 0);
}

TEST_F(ObjectivesTest, StopZoneCompletesOnceBelowOneMetrePerSecondAndNeverFails) {
    auto& zone = MakeTrigger<game::TrafficSignTrigger>("Stop", {50.0f, 0.0f, 0.0f}, {8.0f, 4.0f, 8.0f});
    zone._trafficSign = TrafficSigns::Stop;
    Frames(1);
    EnterAt({0.0f, 0.0f, 1.0f});  // exactly 1 m/s is not below
    // At 1 m/s the car moves about 0.33 m in 20 frames and is still inside the 8 m zone.
    Frames(20);
    EXPECT_FALSE(zone._signFollowed);
    EXPECT_EQ(Results(), 0);
    // The car slows while already inside, so the zone has to keep watching the speed after the
    // entry and not judge it once on arrival.
    CarBody().SetVelocity({0.0f, 0.0f, 0.5f});
    Frames(2);
    EXPECT_TRUE(zone._signFollowed);
    EXPECT_EQ(Reports("Level Complete"), 1);
    // Staying slow for another second and then driving out must neither repeat the completion nor
    // turn it into a failure.
    Frames(60);
    Leave();
    Frames(5);
    EXPECT_EQ(Results(), 1);
    EXPECT_EQ(Reports("Level Fail"), 0);
}

TEST_F(ObjectivesTest, CheckpointsAndCoinsVanishForTheCarOnly) {
    auto& checkpoint = MakeTrigger<game::Checkpoint>("Checkpoint", {50.0f, 0.0f, 0.0f});
    auto& coin = MakeTrigger<game::Coin>("Coin", {50.0f, 0.0f, 8.0f});
    engine::SceneObject& crate = Make("Crate");
    crate.GetTransform().SetPosition({50.0f, 0.0f, 8.0f});
    crate.Attach<engine::Rigidbody>().SetUseGravity(false);
    crate.Attach<engine::BoxCollider>().SetTrigger(false);
    Frames(3);
    EXPECT_TRUE(coin.Owner().ActiveFlag());
    // Clears the road: at 10 m/s the car covers 10 m in the 60 frames below, passing the
    // checkpoint at z = 0 and the coin at z = 8, where the crate stood.
    crate.SetActive(false);
    const int coins = game::CoinsManager::TotalCoins();
    EnterAt({0.0f, 0.0f, 10.0f});
    Frames(60);
    EXPECT_FALSE(checkpoint.Owner().ActiveFlag());
    EXPECT_FALSE(coin.Owner().ActiveFlag());
    // Taking the coin hides it but leaves the total as it was before the car came.
    EXPECT_EQ(game::CoinsManager::TotalCoins(), coins);
    EXPECT_EQ(Results(), 0);
}

TEST_F(ObjectivesTest, FinishAndFailZones) {
    auto& finish = MakeTrigger<game::LevelCompleteTrigger>("Finish", {50.0f, 0.0f, 0.0f});
    auto& fail = MakeTrigger<game::LevelCompleteTrigger>("Fail", {50.0f, 0.0f, 20.0f});
    fail._isFailTrigger = true;
    Frames(1);
    EnterAt({});
    Frames(1);
    EXPECT_EQ(Reports("Level Complete"), 1);
    EXPECT_TRUE(finish._car);
    PlaceCar({50.0f, 0.0f, 20.0f});
    Frames(2);
    // The fail zone reports, but a completed visit cannot turn into a failure.
    EXPECT_TRUE(fail._car);
    EXPECT_EQ(Reports("Level Fail"), 0);
    // The result screen follows the report after a delay; 90 frames give it 1.5 s to appear.
    Frames(90);
    EXPECT_TRUE(complete->ActiveFlag());
    EXPECT_FALSE(failed->ActiveFlag());
}

TEST_F(ObjectivesTest, FailZoneFailsTheLevel) {
    auto& fail = MakeTrigger<game::LevelCompleteTrigger>("Fail", {50.0f, 0.0f, 0.0f});
    fail._isFailTrigger = true;
    Frames(1);
    EnterAt({});
    Frames(91);
    EXPECT_EQ(Reports("Level Fail"), 1);
    EXPECT_TRUE(failed->ActiveFlag());
}

}  // namespace
}  // namespace qm::test
