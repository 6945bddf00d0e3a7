/*
 * Runs a physics world for a set number of frames and checks the notes a listener on a trigger
 * zone has collected. Tests build a scene through the PhysicsFixture helpers, step it with Frames
 * and read the notes, which hold the hook, the other object's name and the step number in order of
 * arrival. One frame is one step of 1/60 s here, so frame counts can be worked out from speeds and
 * distances. A react callback, where set, runs inside the notification and may change the scene
 * there.
 */
#include <gtest/gtest.h>

#include "tests/engine/physics/physics_fixture.h"

namespace qm::test {
namespace {

using engine::Collider;

class TriggerTest : public PhysicsFixture {};

TEST_F(TriggerTest, GlidingBallEntersOnceStaysEveryStepAndExitsOnce) {
    TriggerListener& zone = TriggerZone("Zone", {0, 0, 0}, {2, 2, 2});
    Ball("Ball", {-5, 0, 0}, {5, 0, 0});
    // The ball first touches the zone with its centre at x = -1.5, about 42 steps after the start,
    // and leaves it at 1.5, about step 78. In 150 frames it travels 12.5 m, far enough for the
    // exit to be seen.
    Frames(150);

    // These must end the test on failure, since front and back of an empty list are undefined.
    ASSERT_EQ(zone.Count("Entered"), 1);
    ASSERT_EQ(zone.Count("Exited"), 1);
    EXPECT_EQ(zone.notes.front().hook, "Entered");
    EXPECT_EQ(zone.notes.back().hook, "Exited");
    const uint64_t entered = zone.notes.front().step;
    const uint64_t exited = zone.notes.back().step;
    // The ball's 1 m plus the zone's 2 m at 5 m/s: 0.6 s, 36 steps of 1/60 s.
    EXPECT_NEAR(static_cast<double>(exited - entered), 36.0, 2.0);
    // Staying comes in the entry step too, but not in the exit step: entry at 42 and exit at 78
    // would give 36 notes, for steps 42 to 77. Hence note i carries step entered + i - 1.
    ASSERT_EQ(zone.Count("Staying"), static_cast<int>(exited - entered));
    for (size_t i = 1; i + 1 < zone.notes.size(); ++i) {
        EXPECT_EQ(zone.notes[i], (TriggerNote{"Staying", "Ball", entered + i - 1})) << i;
    }
}

TEST_F(TriggerTest, EveryColliderInsideIsReportedAtEveryStep) {
    TriggerListener& zone = TriggerZone("Zone", {0, 0, 0}, {6, 2, 2});
    Ball("A", {-2, 0, 0});
    Ball("B", {2, 0, 0});
    // One body with two colliders: each is a collider inside the zone of its own.
    engine::SceneObject& twin = Object("Twin", {0, 0, 0});
    // The two spheres span x from -1.0 to -0.2 and from 0.2 to 1.0, clear of each other and of
    // both balls, so no contact pushes anything during the run.
    Object("Left", {-0.6f, 0, 0}, &twin).Attach<engine::SphereCollider>().SetRadius(0.4f);
    Object("Right", {0.6f, 0, 0}, &twin).Attach<engine::SphereCollider>().SetRadius(0.4f);
    twin.Attach<engine::Rigidbody>().SetUseGravity(false);

    Frames(5);

    for (const char* name : {"A", "B", "Left", "Right"}) {
        EXPECT_EQ(zone.Count("Entered", name), 1) << name;
        EXPECT_EQ(zone.Count("Staying", name), 5) << name;
        EXPECT_EQ(zone.Count("Exited", name), 0) << name;
    }
    // The same order at every step.
    std::vector<std::string> first;
    std::vector<std::string> last;
    for (const TriggerNote& note : zone.notes) {
        if (note.hook == "Staying" && note.step == zone.notes.front().step) {
            first.push_back(note.other);
        }
        if (note.hook == "Staying" && note.step == zone.notes.back().step) {
            last.push_back(note.other);
        }
    }
    EXPECT_EQ(first.size(), 4u);
    EXPECT_EQ(first, last);
}

TEST_F(TriggerTest, ObjectDeactivatedOrDestroyedInsideIsReportedAsExitedAtOnce) {
    TriggerListener& zone = TriggerZone("Zone", {0, 0, 0}, {2, 2, 2});
    engine::Rigidbody& ball = Ball("Ball", {0, 0, 0});
    Frames(3);
    ASSERT_EQ(zone.Count("Entered"), 1);
    ASSERT_EQ(zone.Count("Staying"), 3);

    // The exit is reported from within SetActive, without another step, so it carries the number
    // of the last step done. The five notes are one Entered, three Staying and this Exited.
    ball.Owner().SetActive(false);
    ASSERT_EQ(zone.Count("Exited"), 1) << "reported inside SetActive, while the collider exists";
    EXPECT_EQ(zone.notes.back().step, world->StepCount());
    Frames(3);
    EXPECT_EQ(zone.notes.size(), 5u) << "nothing more about an inactive ball";

    ball.Owner().SetActive(true);
    Frames(1);
    EXPECT_EQ(zone.Count("Entered"), 2);

    zone.notes.clear();
    // Destroy takes effect after the frame's step: the ball still gets its Staying there, and
    // Exited follows with the same step number.
    ball.Owner().Destroy();
    Frames(1);
    EXPECT_EQ(zone.notes, (std::vector<TriggerNote>{{"Staying", "Ball", world->StepCount()},
                                                    {"Exited", "Ball", world->StepCount()}}));
    Frames(3);
    EXPECT_EQ(zone.notes.size(), 2u);
}

TEST_F(TriggerTest, ListenerThatHidesItsOwnZoneHearsNothingMore) {
    TriggerListener& zone = TriggerZone("Checkpoint", {0, 0, 0}, {2, 2, 2});
    zone.react = [&](const std::string& hook, Collider&) {
        if (hook == "Entered") {
            // Deactivating the zone inside its own callback drops the pair at once, so neither the
            // Staying of that step nor an Exited follows.
            zone.Owner().SetActive(false);
        }
    };
    Ball("Car", {-3, 0, 0}, {5, 0, 0});
    Frames(120);
    EXPECT_EQ(zone.notes.size(), 1u);
    EXPECT_EQ(zone.Count("Entered"), 1);
    EXPECT_EQ(world->TriggerPairCount(), 0u);
}

TEST_F(TriggerTest, ListenerThatDeactivatesTheEnteringObjectHearsItLeave) {
    TriggerListener& zone = TriggerZone("Coin", {0, 0, 0}, {2, 2, 2});
    zone.react = [&](const std::string& hook, Collider& other) {
        if (hook == "Entered") {
            // The zone itself stays active here, so it does hear the exit, in the entry step and
            // with no Staying in between.
            other.Owner().SetActive(false);
        }
    };
    Ball("Car", {-3, 0, 0}, {5, 0, 0});
    Frames(60);
    ASSERT_EQ(zone.notes.size(), 2u);
    EXPECT_EQ(zone.notes[0].hook, "Entered");
    EXPECT_EQ(zone.notes[1].hook, "Exited");
    EXPECT_EQ(zone.notes[0].step, zone.notes[1].step);
}

TEST_F(TriggerTest, CollidersOnChildrenOfABodyNameTheBodyAndTheRoot) {
    TriggerListener& zone = TriggerZone("Zone", {4, 0, 0}, {2, 2, 2});
    engine::SceneObject& car = Object("Car", {0, 0, 0});
    engine::SceneObject& bumper = Object("Bumper", {0.5f, 0, 0}, &car);
    Box(bumper, {0.5f, 0.5f, 0.5f});
    // A sensor riding along at the side, where a static post stands in the car's way.
    engine::SceneObject& sensor = Object("Sensor", {0, 0, 3}, &car);
    Box(sensor, {1, 1, 1}, true);
    TriggerListener& sensorListener = sensor.Attach<TriggerListener>();
    Box(Object("Post", {4, 0, 3}), {0.5f, 2, 0.5f});
    engine::Rigidbody& body = car.Attach<engine::Rigidbody>();
    body.SetUseGravity(false);
    // In 90 frames at 5 m/s the car covers 7.5 m. The sensor meets the post after 3.25 m, so a car
    // stopped by that contact would not get past x = 6.
    body.SetVelocity({5, 0, 0});

    bool named = false;
    zone.react = [&](const std::string& hook, Collider& other) {
        if (hook == "Entered") {
            named = other.AttachedRigidbody() == &body && &other.Owner().Root() == &car &&
                    other.Owner().Name() == "Bumper";
        }
    };
    Frames(90);
    EXPECT_EQ(zone.Count("Entered", "Bumper"), 1);
    EXPECT_TRUE(named);
    EXPECT_EQ(sensorListener.Count("Entered", "Post"), 1);
    EXPECT_EQ(sensorListener.Count("Exited", "Post"), 1);
    EXPECT_EQ(sensorListener.Count("Entered", "Bumper"), 0) << "a body's own parts never pair";
    EXPECT_GT(car.GetTransform().Position().x, 6.0f) << "a trigger takes part in no collision";
}

TEST_F(TriggerTest, StaticCollidersNeverPairButKinematicBodiesDo) {
    TriggerListener& zone = TriggerZone("Zone", {0, 0, 0}, {4, 2, 2});
    Box(Object("Kerb", {-1, 0, 0}), {1, 1, 1});
    engine::SceneObject& lift = Object("Lift", {6, 0, 0});
    Box(lift, {1, 1, 1});
    lift.Attach<engine::Rigidbody>().SetKinematic(true);
    Frames(3);
    EXPECT_TRUE(zone.notes.empty());

    // The lift now spans x from 0.5 to 1.5, inside the zone's -2 to 2. It was moved through its
    // transform alone, with no velocity.
    lift.GetTransform().SetLocalPosition({1, 0, 0});
    Frames(2);
    EXPECT_EQ(zone.Count("Entered", "Lift"), 1);
    EXPECT_EQ(zone.Count("Entered", "Kerb"), 0);
}

TEST_F(TriggerTest, LayersThatDoNotCollideReportNothing) {
    world->SetLayerCollision(0, 3, false);
    TriggerListener& zone = TriggerZone("Zone", {0, 0, 0}, {4, 2, 2});
    engine::Rigidbody& ghost = Ball("Ghost", {-1, 0, 0});
    // Both balls start inside the zone, so the note about the one on layer 2 shows that the
    // silence about layer 3 comes from the layer rule. That rule is set for 0 and 3 and read back
    // as 3 and 0, so it holds both ways.
    ghost.Owner().Find<engine::SphereCollider>()->SetLayer(3);
    engine::Rigidbody& ball = Ball("Ball", {1, 0, 0});
    ball.Owner().Find<engine::SphereCollider>()->SetLayer(2);
    Frames(2);
    EXPECT_EQ(zone.Count("Entered", "Ghost"), 0);
    EXPECT_EQ(zone.Count("Entered", "Ball"), 1);
    EXPECT_TRUE(world->LayersCollide(2, 0));
    EXPECT_FALSE(world->LayersCollide(3, 0));
}

}  // namespace
}  // namespace qm::test
