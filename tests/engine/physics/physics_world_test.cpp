/*
 * Checks the physics world through whole engine frames: stepping, body motion, force modes,
 * constraints, ray casts, mesh colliders and loading from a scene file. Tests build a small scene
 * with the fixture's helpers, run a number of frames and compare transforms and velocities with
 * values worked out by hand. A frame advances game time by 1/60 s, so with the default settings it
 * takes one physics step and 60 frames make one second.
 */
#include <cstring>

#include <gtest/gtest.h>

#include "engine/physics/capsule_collider.h"
#include "engine/physics/mesh_collider.h"
#include "engine/time/time.h"
#include "tests/engine/physics/physics_fixture.h"

namespace qm::test {
namespace {

class PhysicsWorldTest : public PhysicsFixture {
  protected:
    // The box is 1 m thick and centred at -0.5, which puts its upper face at y = 0. Expected
    // resting heights are measured from there.
    engine::SceneObject& Ground() {
        engine::SceneObject& ground = Object("Ground", {0, -0.5f, 0});
        Box(ground, {100, 1, 100});
        return ground;
    }
    engine::Rigidbody& Crate(const std::string& name, const glm::vec3& position, float mass = 1.0f) {
        engine::SceneObject& o = Object(name, position);
        Box(o, {1, 1, 1});
        auto& body = o.Attach<engine::Rigidbody>();
        body.SetMass(mass);
        return body;
    }
    // Poses of 12 bodies made by `make`, frame by frame.
    std::vector<float> RunPile(const std::function<engine::Rigidbody&(int)>& make, int frames) {
        std::vector<engine::Rigidbody*> bodies;
        bodies.reserve(12);
        // The bodies are made before the first frame and in index order, since the order in which
        // bodies enter a simulation can change its result.
        for (int i = 0; i < 12; ++i) {
            bodies.push_back(&make(i));
        }
        std::vector<float> poses;
        for (int f = 0; f < frames; ++f) {
            E().RunFrame();
            for (engine::Rigidbody* body : bodies) {
                const glm::vec3 p = body->GetTransform().Position();
                const glm::quat r = body->GetTransform().Rotation();
                // Seven floats for each of 12 bodies make 84 per frame, so the height of body 0 in
                // frame f is at index 84 f + 1.
                poses.insert(poses.end(), {p.x, p.y, p.z, r.w, r.x, r.y, r.z});
            }
        }
        return poses;
    }
};

TEST_F(PhysicsWorldTest, EachFixedStepAdvancesExactlyOneStepOfGameTime) {
    engine::Rigidbody& ball = Ball("Ball", {0, 0, 0});
    // Ball switches gravity off, so a falling ball has to ask for it again.
    ball.SetUseGravity(true);
    Frames(60);
    EXPECT_EQ(world->StepCount(), 60u);
    // Semi-implicit Euler from rest: after n steps of h, the drop is g h² n (n + 1) / 2.
    const double h = 1.0 / 60.0;
    // With n = 60 this is 9.81 * 60 * 61 / (2 * 3600), about 4.987 m. The exact parabola would
    // give 4.905 m, which the tolerance tells apart.
    EXPECT_NEAR(ball.GetTransform().Position().y, -9.81 * h * h * 60 * 61 / 2, 1e-3);
    EXPECT_NEAR(ball.Velocity().y, -9.81, 1e-3);

    const glm::vec3 held = ball.GetTransform().Position();
    E().GetTime().SetTimeScale(0.0f);
    Frames(10);
    EXPECT_EQ(world->StepCount(), 60u) << "paused game time takes no step";
    EXPECT_EQ(ball.GetTransform().Position(), held);

    E().GetTime().SetTimeScale(1.0f);
    E().GetTime().SetFixedDeltaTime(1.0 / 120.0);
    Frames(10);
    // Ten frames of 1/60 s hold two steps of 1/120 s each, so 20 steps join the earlier 60.
    EXPECT_EQ(world->StepCount(), 80u);
}

// The Bullet world is made only when the first collider or body arrives; what was set before holds.
TEST_F(PhysicsWorldTest, AWorldWithNothingInItStepsAndKeepsItsSettingsForTheFirstBody) {
    world->SetGravity({0, -2, 0});
    Frames(30);
    // Steps are counted even while there is nothing to simulate.
    EXPECT_EQ(world->StepCount(), 30u);
    EXPECT_EQ(world->Gravity(), glm::vec3(0, -2, 0));
    EXPECT_FALSE(world->Raycast({0, 10, 0}, {0, -1, 0}, 100.0f)) << "nothing to hit";

    engine::Rigidbody& ball = Ball("Ball", {0, 0, 0});
    ball.SetUseGravity(true);
    Frames(60);
    // One second at 2 m/s² shows that the gravity set before the first body was carried over.
    EXPECT_NEAR(ball.Velocity().y, -2.0f, 1e-3f);
    engine::RaycastHit hit;
    ASSERT_TRUE(world->Raycast({0, 10, 0}, {0, -1, 0}, 100.0f, &hit));
    EXPECT_EQ(&hit.collider->Owner(), &ball.Owner());
}

TEST_F(PhysicsWorldTest, TwoRunsFromTheSameSceneAreIdentical) {
    // Captures the fixture and not the scene itself, so after the restart it builds in the new
    // scene. Crate 4, for example, starts at (0.3, 5.4, 0), turned by 20 and 28 degrees; the
    // offsets make the pile topple.
    auto make = [&](int i) -> engine::Rigidbody& {
        engine::Rigidbody& crate = Crate("Crate" + std::to_string(i), {0.3f * static_cast<float>(i % 3),
                                                                       1.0f + 1.1f * static_cast<float>(i),
                                                                       0.2f * static_cast<float>(i % 2)});
        crate.GetTransform().SetLocalEulerDegrees(
            {5.0f * static_cast<float>(i), 7.0f * static_cast<float>(i), 0});
        return crate;
    };
    Ground();
    const std::vector<float> first = RunPile(make, 240);
    RestartEngine();
    // The restart leaves the scene and world pointers stale, so SetUp is called by hand to boot
    // again and fetch them anew.
    SetUp();
    Ground();
    const std::vector<float> second = RunPile(make, 240);
    ASSERT_EQ(first.size(), second.size());
    // Compares bits and not values within a tolerance, so the smallest drift between the runs
    // fails the test.
    EXPECT_EQ(std::memcmp(first.data(), second.data(), first.size() * sizeof(float)), 0);
    // Something happened: the pile fell and tumbled.
    EXPECT_NE(first[1], first[first.size() - size_t{7} * 12 + 1]);
}

TEST_F(PhysicsWorldTest, DynamicBodyFallsOntoStaticGroundAndRests) {
    Ground();
    engine::Rigidbody& crate = Crate("Crate", {0, 3, 0}, 20.0f);
    Frames(240);
    // Half the height of the 1 m crate above ground level; the tolerance leaves room for the
    // contact margin.
    EXPECT_NEAR(crate.GetTransform().Position().y, 0.5f, 0.02f);
    EXPECT_LT(glm::length(crate.Velocity()), 0.05f);
}

TEST_F(PhysicsWorldTest, MovingTheObjectByHandTeleportsTheBody) {
    engine::Rigidbody& ball = Ball("Ball", {0, 0, 0}, {1, 0, 0});
    Frames(30);
    ball.GetTransform().SetLocalPosition({10, 5, 0});
    Frames(1);
    // The body takes over the new place but keeps its velocity, so one step at 1 m/s adds 1/60 m
    // to x = 10.
    EXPECT_NEAR(ball.GetTransform().Position().x, 10.0f + 1.0f / 60.0f, 1e-4);
    EXPECT_FLOAT_EQ(ball.GetTransform().Position().y, 5.0f);
}

TEST_F(PhysicsWorldTest, BodyDeactivatedAndActivatedAgainStartsAtRest) {
    engine::Rigidbody& ball = Ball("Ball", {0, 0, 0}, {3, 0, 0});
    Frames(10);
    ball.Owner().SetActive(false);
    ball.GetTransform().SetLocalPosition({-4, 0, 0});
    ball.Owner().SetActive(true);
    Frames(10);
    // The earlier 3 m/s is gone. With neither speed nor gravity nothing moves the ball, so exact
    // comparison is fine here, and the position set while it was inactive holds.
    EXPECT_EQ(ball.Velocity(), glm::vec3(0.0f));
    EXPECT_EQ(ball.GetTransform().Position(), glm::vec3(-4, 0, 0));
}

TEST_F(PhysicsWorldTest, KinematicBodyFollowsItsTransformAndIgnoresGravityAndForces) {
    engine::SceneObject& lift = Object("Lift", {0, 2, 0});
    Box(lift, {1, 1, 1});
    auto& body = lift.Attach<engine::Rigidbody>();
    body.SetKinematic(true);
    body.AddForce({0, 100, 0}, engine::ForceMode::Impulse);
    Frames(30);
    EXPECT_EQ(lift.GetTransform().Position(), glm::vec3(0, 2, 0));
    lift.GetTransform().SetLocalPosition({0, 3, 0});
    Frames(1);
    EXPECT_EQ(lift.GetTransform().Position(), glm::vec3(0, 3, 0));
    // The velocity is derived from the change of the transform: 1 m in 1/60 s is 60 m/s.
    EXPECT_NEAR(body.Velocity().y, 60.0f, 1e-3) << "moved 1 m in one step";
}

struct ForceCase {
    engine::ForceMode mode;
    float expectedSpeed;  // after one step, mass 2 kg, push of 10
};

class ForceModes : public PhysicsWorldTest, public ::testing::WithParamInterface<ForceCase> {};

TEST_P(ForceModes, PushChangesVelocityByItsMode) {
    engine::Rigidbody& ball = Ball("Ball", {0, 0, 0});
    ball.SetMass(2.0f);
    Frames(1);
    ball.AddForce({10, 0, 0}, GetParam().mode);
    Frames(1);
    EXPECT_NEAR(ball.Velocity().x, GetParam().expectedSpeed, 1e-4);
    Frames(1);
    // Without a further push the speed must stay the same; a force applied again in the second
    // step would double the gain.
    EXPECT_NEAR(ball.Velocity().x, GetParam().expectedSpeed, 1e-4) << "a force lasts one step";
}

// Force divides by mass and scales by the step, 10 / 2 / 60 = 0.083 m/s. Acceleration skips the
// mass, 10 / 60 = 0.167. Impulse skips the time, 10 / 2 = 5. VelocityChange skips both and gives
// 10.
INSTANTIATE_TEST_SUITE_P(All, ForceModes,
                         ::testing::Values(ForceCase{engine::ForceMode::Force, 10.0f / 2 / 60},
                                           ForceCase{engine::ForceMode::Acceleration, 10.0f / 60},
                                           ForceCase{engine::ForceMode::Impulse, 10.0f / 2},
                                           ForceCase{engine::ForceMode::VelocityChange, 10.0f}));

TEST_F(PhysicsWorldTest, FrozenAxesNeitherMoveNorTurn) {
    engine::Rigidbody& crate = Crate("Crate", {0, 0, 0}, 1.0f);
    crate.SetUseGravity(false);
    // Without this the spin about y would decay and miss the expected 3 rad/s.
    crate.SetAngularDrag(0.0f);
    engine::RigidbodyConstraints c;
    c.freezePositionY = true;
    c.freezeRotationX = c.freezeRotationZ = true;
    crate.SetConstraints(c);
    crate.AddForce({1, 1, 0}, engine::ForceMode::VelocityChange);
    crate.AddTorque({3, 3, 3}, engine::ForceMode::VelocityChange);
    Frames(30);
    EXPECT_FLOAT_EQ(crate.GetTransform().Position().y, 0.0f);
    // Half a second at 1 m/s is about 0.5 m; the lower bound shows that the free axis still moves.
    EXPECT_GT(crate.GetTransform().Position().x, 0.4f);
    EXPECT_FLOAT_EQ(crate.AngularVelocity().x, 0.0f);
    EXPECT_FLOAT_EQ(crate.AngularVelocity().z, 0.0f);
    EXPECT_NEAR(crate.AngularVelocity().y, 3.0f, 1e-3);
}

TEST_F(PhysicsWorldTest, DragTakesItsShareOfSpeedEachSecond) {
    engine::Rigidbody& ball = Ball("Ball", {0, 0, 0}, {10, 0, 0});
    ball.SetDrag(0.5f);
    Frames(60);
    // A drag of 0.5 leaves half the speed after one second, compounded over the steps. Plain
    // exponential decay would leave 10 * e^-0.5, about 6.07, and fail.
    EXPECT_NEAR(ball.Velocity().x, 5.0f, 0.05f);
}

TEST_F(PhysicsWorldTest, RaycastFindsTheNearestColliderItMayHit) {
    Ground();
    Box(Object("Zone", {0, 2, 0}), {4, 1, 4}, true);
    engine::SceneObject& crate = Object("Crate", {0, 4, 0});
    // The lid is a child at local height 0.6 and 0.2 thick, so it spans 4.5 to 4.7 and lies right
    // on the crate's upper face at 4.5.
    Object("Lid", {0, 0.6f, 0}, &crate).Attach<engine::BoxCollider>().SetSize({1, 0.2f, 1});
    Box(crate, {1, 1, 1});
    crate.Attach<engine::Rigidbody>().SetKinematic(true);

    engine::RaycastHit hit;
    ASSERT_TRUE(world->Raycast({0, 10, 0}, {0, -2, 0}, 100.0f, &hit));
    EXPECT_EQ(hit.collider->Owner().Name(), "Lid") << "the child of a compound is named";
    // The direction passed in has length 2, yet the distance is in metres along the ray: from 10
    // down to the lid's top at 4.7 is 5.3.
    EXPECT_NEAR(hit.distance, 10.0f - 4.7f, 1e-3);
    EXPECT_NEAR(hit.normal.y, 1.0f, 1e-4);

    engine::RaycastOptions options;
    // Ignoring the body leaves out the lid as well, because child colliders belong to their
    // parent's body.
    options.ignore = crate.Find<engine::Rigidbody>();
    ASSERT_TRUE(world->Raycast({0, 10, 0}, {0, -1, 0}, 100.0f, &hit, options));
    EXPECT_EQ(hit.collider->Owner().Name(), "Ground") << "triggers are left out unless asked for";
    EXPECT_NEAR(hit.point.y, 0.0f, 1e-3);
    options.hitTriggers = true;
    ASSERT_TRUE(world->Raycast({0, 10, 0}, {0, -1, 0}, 100.0f, &hit, options));
    EXPECT_EQ(hit.collider->Owner().Name(), "Zone");

    crate.Find<engine::BoxCollider>()->SetLayer(4);
    crate.Find("Lid")->Find<engine::BoxCollider>()->SetLayer(4);
    // Also clears the ignored body and the trigger flag, so the layer mask alone must keep the
    // crate and the lid out.
    options = {};
    options.layerMask = ~(1u << 4);
    ASSERT_TRUE(world->Raycast({0, 10, 0}, {0, -1, 0}, 100.0f, &hit, options));
    EXPECT_EQ(hit.collider->Owner().Name(), "Ground");
    EXPECT_FALSE(world->Raycast({0, 10, 0}, {0, 1, 0}, 100.0f));
    // The ray ends at y = 5, well above the ground, and passing null for the hit asks just for yes
    // or no.
    EXPECT_FALSE(world->Raycast({0, 10, 0}, {0, -1, 0}, 5.0f, nullptr, options)) << "beyond its length";
}

TEST_F(PhysicsWorldTest, MeshCollidersFromShapesAndTriangleLists) {
    auto& road = Object("Road", {0, 0, 0}).Attach<engine::MeshCollider>();
    engine::MeshShape plane;
    plane.kind = engine::MeshKind::Plane;
    plane.size = {10, 1, 10};
    road.SetShape(plane);
    // A ramp rising 1 m over 4 m along +x, with an index out of range that is left out.
    Object("Ramp", {20, 0, 0})
        .Attach<engine::MeshCollider>()
        .SetTriangles({{0, 0, -2}, {4, 1, -2}, {4, 1, 2}, {0, 0, 2}}, {0, 1, 2, 0, 2, 3, 0, 1, 9});

    engine::RaycastHit hit;
    ASSERT_TRUE(world->Raycast({1, 5, 1}, {0, -1, 0}, 10.0f, &hit));
    EXPECT_EQ(hit.collider, &road);
    EXPECT_NEAR(hit.point.y, 0.0f, 1e-4);
    ASSERT_TRUE(world->Raycast({22, 5, 0}, {0, -1, 0}, 10.0f, &hit));
    // At x = 22 the ray is 2 m along the ramp, and 2 / 4 gives a height of 0.5 m.
    EXPECT_NEAR(hit.point.y, 0.5f, 1e-4);
    // The plane reaches 5 m to either side of its centre, so x = 8 and z = 8 are past its edge.
    EXPECT_FALSE(world->Raycast({8, 5, 8}, {0, -1, 0}, 10.0f)) << "outside the plane";

    engine::Rigidbody& ball = Ball("Ball", {23, 3, 0});
    ball.SetUseGravity(true);
    Frames(60);
    // The ramp is 0.75 m high where the ball lands, and lower down the slope; its centre stays about half a
    // metre above the surface.
    const glm::vec3 at = ball.GetTransform().Position();
    // A ball of radius 0.5 touches a slope of 1 in 4 off to the side of its lowest point, so its
    // centre is 0.5 * sqrt(1 + 1/16), about 0.515 m, straight above the surface.
    EXPECT_NEAR(at.y, (at.x - 20.0f) / 4.0f + 0.515f, 0.03f) << "the ramp holds the ball up";
    EXPECT_LT(ball.Velocity().x, -0.1f) << "and it rolls down the slope";
}

TEST_F(PhysicsWorldTest, CollidersAndBodiesLoadFromAScene) {
    WriteBuildList({"Main", "Yard"});
    WriteContent("scenes/Yard.scene.json", R"({"objects": [
      {"id": 1, "name": "Ground", "transform": {"position": [0, -0.5, 0]},
       "components": [{"type": "BoxCollider", "fields": {"size": [50, 1, 50]}}]},
      {"id": 2, "name": "Barrel", "transform": {"position": [0, 4, 0], "rotation": [0, 0, 90]},
       "components": [
         {"type": "CapsuleCollider", "fields": {"radius": 0.4, "height": 1.6, "direction": "Y", "center": [0, 0, 0]}},
         {"type": "Rigidbody", "fields": {"mass": 30, "angularDrag": 0.5,
                                          "constraints": {"freezeRotationY": true}}}]},
      {"id": 3, "name": "Pad", "transform": {"position": [5, 0, 0]},
       "components": [{"type": "SphereCollider", "fields": {"radius": 2, "isTrigger": true, "layer": 2}}]}
    ]})");
    // The files are written first and the engine restarted afterwards, so that booting reads the
    // new build list.
    RestartEngine();
    ASSERT_TRUE(E().Boot());
    ASSERT_NE(E().Scenes().LoadSceneNow("Yard"), nullptr);
    // Fetched again because the restart replaced the engine that the old pointer belonged to.
    world = E().FindExtension<engine::PhysicsWorld>();
    Frames(240);
    engine::SceneObject* barrel = E().FindByPath("//Barrel");
    ASSERT_NE(barrel, nullptr);
    // Turned 90 degrees about z, the capsule lies down and rests on its radius of 0.4 m.
    EXPECT_NEAR(barrel->GetTransform().Position().y, 0.4f, 0.03f) << "lying on its side";
    EXPECT_FLOAT_EQ(barrel->Find<engine::Rigidbody>()->Mass(), 30.0f);
    EXPECT_EQ(E().FindByPath("//Pad")->Find<engine::SphereCollider>()->Layer(), 2);
    // The trigger pad counts as a collider, while only the barrel has a body.
    EXPECT_EQ(world->ColliderCount(), 3u);
    EXPECT_EQ(world->BodyCount(), 1u);
}

}  // namespace
}  // namespace qm::test
