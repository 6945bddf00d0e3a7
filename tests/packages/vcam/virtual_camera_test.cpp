/*
 * Checks which virtual camera drives the view and how a camera places and turns itself. The
 * table-driven part plays short scripts of activations, disablings and priority changes, and after
 * each step compares the director's choice with the brain's and with the real camera's position.
 * The remaining tests cover inactive parents, destroyed cameras, following a target and looking at
 * one. Cameras made by the fixture start inactive, so a test has to activate them before they
 * count.
 */
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "tests/packages/vcam/vcam_fixture.h"

namespace qm::test {
namespace {

// One step on the cameras A (priority 10), B (10) and C (5), which start inactive: "+A" activates
// A's object, "-A" deactivates it, "A off" / "A on" disables / enables only the component, "A=20"
// sets the priority. After each step the camera that drives the view ("" for none).
struct Step {
    std::string action;
    // Owner name of the expected camera, compared with what the director returns.
    std::string current;
};

struct PriorityCase {
    std::string name;
    std::vector<Step> steps;
};

void PrintTo(const PriorityCase& c, std::ostream* os) {
    *os << c.name;
}

class PriorityTest : public VcamTest, public ::testing::WithParamInterface<PriorityCase> {};

TEST_P(PriorityTest, HighestPriorityThenMostRecentDrivesTheView) {
    std::map<std::string, vcam::VirtualCamera*> cameras{
        {"A", &Camera("A", 10)}, {"B", &Camera("B", 10)}, {"C", &Camera("C", 5)}};
    engine::SceneObject& real = Object("Real");
    vcam::CameraBrain& brain = real.Attach<vcam::CameraBrain>();
    // With no blend time the view cuts at once, so one frame after a step the real camera must
    // already stand where the chosen one does.
    brain.blendTime = 0.0f;
    Frames(1);
    for (const Step& step : GetParam().steps) {
        const std::string& a = step.action;
        // The camera's letter comes second after a sign and first otherwise: "+A" and "A=20" both
        // give "A". An unknown letter makes at() throw.
        vcam::VirtualCamera& camera = *cameras.at(a.substr(a[0] == '+' || a[0] == '-' ? 1 : 0, 1));
        if (a[0] == '+' || a[0] == '-') {
            camera.Owner().SetActive(a[0] == '+');
        } else if (a.find('=') != std::string::npos) {
            // The value starts at the third character, so "A=20" gives 20; in the same way "B off"
            // gives "off" below.
            camera.priority = std::stoi(a.substr(2));
        } else {
            camera.SetEnabled(a.substr(2) == "on");
        }
        Frames(1);
        // Read after the frame, so director and brain are compared once both have had the chance
        // to take in the step.
        vcam::VirtualCamera* current = Director().Current();
        EXPECT_EQ(current ? current->Owner().Name() : "", step.current) << "after " << a;
        EXPECT_EQ(brain.ActiveCamera(), current) << "after " << a;
        if (current) {
            EXPECT_EQ(real.GetTransform().Position(), current->GetTransform().Position()) << "after " << a;
        }
    }
}

// Recency dates from activation, not from a priority change. In the rerank case A rises to 20 and
// takes over from B, but back at 10 it ties with B and loses, since B was activated later. C at 5
// then changes nothing until it is raised to 11.
INSTANTIATE_TEST_SUITE_P(
    Table, PriorityTest,
    ::testing::Values(
        PriorityCase{"NoneLive", {{"+A", "A"}, {"-A", ""}}},
        PriorityCase{"LaterOfEqualPriorityWins", {{"+A", "A"}, {"+B", "B"}, {"-B", "A"}}},
        PriorityCase{"EarlierOfEqualPriorityWinsWhenLaterGoes", {{"+B", "B"}, {"+A", "A"}, {"-A", "B"}}},
        PriorityCase{"HigherPriorityBeatsRecency", {{"+A", "A"}, {"+C", "A"}, {"-A", "C"}, {"+A", "A"}}},
        PriorityCase{"ReactivatingMakesMostRecent", {{"+A", "A"}, {"+B", "B"}, {"-A", "B"}, {"+A", "A"}}},
        PriorityCase{"DisablingTheComponentHandsOver",
                     {{"+A", "A"}, {"+B", "B"}, {"B off", "A"}, {"B on", "B"}}},
        PriorityCase{"PriorityChangeReranksWithoutReactivating",
                     {{"+A", "A"}, {"+B", "B"}, {"A=20", "A"}, {"A=10", "B"}, {"+C", "B"}, {"C=11", "C"}}},
        PriorityCase{"HandsDownTheChain",
                     {{"+C", "C"}, {"+A", "A"}, {"+B", "B"}, {"-B", "A"}, {"-A", "C"}, {"-C", ""}}}));

TEST_F(VcamTest, CameraUnderAnInactiveParentIsNotLive) {
    engine::SceneObject& parent = Object("Parent");
    parent.SetActive(false);
    engine::SceneObject& child = Object("Child", glm::vec3(0.0f), &parent);
    child.Attach<vcam::VirtualCamera>();
    Frames(1);
    EXPECT_EQ(Director().Current(), nullptr);
    parent.SetActive(true);
    // No frame runs between activating the parent and this check, so the child's camera must go
    // live straight away.
    EXPECT_EQ(Director().Current(), child.Find<vcam::VirtualCamera>());
    EXPECT_EQ(Director().LiveCount(), 1u);
}

TEST_F(VcamTest, DestroyedCameraHandsOverAtTheNextFrame) {
    vcam::VirtualCamera& a = Camera("A", 10);
    vcam::VirtualCamera& b = Camera("B", 10);
    a.Owner().SetActive(true);
    b.Owner().SetActive(true);
    // B was activated last and would win the tie, so finding A afterwards shows that B has left
    // the live list.
    b.Owner().Destroy();
    Frames(1);
    EXPECT_EQ(Director().Current(), &a);
    EXPECT_EQ(Director().LiveCount(), 1u);
}

TEST_F(VcamTest, FollowsWithAnOffsetInTheTargetsAxesAndLooksAtItsTarget) {
    engine::SceneObject& target = Object("Target", {1.0f, 2.0f, 3.0f});
    // A quarter turn about +y carries the target's +z forward to +x. The offset (0, 0, -5) turns
    // with it into (-5, 0, 0), which puts the camera at x = 1 - 5 = -4.
    target.GetTransform().SetRotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(0.0f, 1.0f, 0.0f)));
    vcam::VirtualCamera& camera = Camera("Chase", 10, {50.0f, 50.0f, 50.0f});
    camera.follow = &target;
    camera.followOffset = {0.0f, 0.0f, -5.0f};
    camera.lookAt = &target;
    camera.Owner().SetActive(true);
    // One frame must bring the camera all the way from (50, 50, 50), with no easing in.
    Frames(1);
    const engine::Transform& t = camera.GetTransform();
    // The target's forward is world +x, so five units behind it is 5 along -x.
    EXPECT_NEAR(glm::distance(t.Position(), glm::vec3(-4.0f, 2.0f, 3.0f)), 0.0f, 1e-5f);
    EXPECT_NEAR(glm::distance(t.Forward(), glm::vec3(1.0f, 0.0f, 0.0f)), 0.0f, 1e-5f);
    EXPECT_NEAR(glm::distance(t.Up(), glm::vec3(0.0f, 1.0f, 0.0f)), 0.0f, 1e-5f);

    target.GetTransform().SetPosition({1.0f, 2.0f, 13.0f});
    Frames(1);
    EXPECT_NEAR(glm::distance(t.Position(), glm::vec3(-4.0f, 2.0f, 13.0f)), 0.0f, 1e-5f);

    // A target that goes away leaves the camera where it was.
    target.Destroy();
    // Both follow and lookAt still referred to the destroyed target, so the camera has to cope
    // with losing the two together.
    Frames(2);
    EXPECT_NEAR(glm::distance(t.Position(), glm::vec3(-4.0f, 2.0f, 13.0f)), 0.0f, 1e-5f);
}

// Straight down is parallel to the world's up axis, where a rotation built from a cross product of
// the two degenerates and can yield NaN. The check on Up() catches that case as well as a wrong
// forward.
TEST_F(VcamTest, LooksStraightDownWithoutLosingItsWay) {
    Object("Below", {0.0f, -10.0f, 0.0f});
    vcam::VirtualCamera& camera = Camera("Top", 10, {0.0f, 0.0f, 0.0f});
    camera.lookAt = scene->Find("Below");
    camera.Owner().SetActive(true);
    Frames(1);
    const glm::vec3 forward = camera.GetTransform().Forward();
    EXPECT_NEAR(glm::distance(forward, glm::vec3(0.0f, -1.0f, 0.0f)), 0.0f, 1e-5f);
    EXPECT_FALSE(glm::any(glm::isnan(camera.GetTransform().Up())));
}

}  // namespace
}  // namespace qm::test
