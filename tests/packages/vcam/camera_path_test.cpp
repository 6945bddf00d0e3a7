/*
 * Checks the geometry of camera paths: length, position and tangent by distance, wrapping on
 * loops, and the two sources of waypoints, a list in local space or child objects. Most tests
 * build a path from points and compare it with shapes whose measures are known by hand. Distances
 * are in world units along the curve, not waypoint indices, so a query at 25 on a square of side
 * 10 lies half way along the third side.
 */
#include <string>
#include <vector>

#include "tests/packages/vcam/vcam_fixture.h"

namespace qm::test {
namespace {

using vcam::PathInterpolation;

struct LengthCase {
    std::string name;
    std::vector<glm::vec3> points;
    PathInterpolation interpolation;
    bool looped;
    float length;
};

void PrintTo(const LengthCase& c, std::ostream* os) {
    *os << c.name;
}

class PathLengthTest : public VcamTest, public ::testing::WithParamInterface<LengthCase> {};

TEST_P(PathLengthTest, MeasuresKnownShapes) {
    const LengthCase& c = GetParam();
    const vcam::CameraPath& path = Path(c.points, c.interpolation, c.looped);
    // The tolerance grows with the length, 0.004 for 40, and the floor of 1 keeps it at 1e-4 for
    // paths of length zero.
    EXPECT_NEAR(path.PathLength(), c.length, 1e-4f * std::max(1.0f, c.length));
}

// Corners are listed in walking order, each 10 from the next. The fourth side, back to the origin,
// exists only when the path is looped, hence 40 against 30.
const std::vector<glm::vec3> kSquare{{0, 0, 0}, {10, 0, 0}, {10, 0, 10}, {0, 0, 10}};

INSTANTIATE_TEST_SUITE_P(
    Table, PathLengthTest,
    ::testing::Values(
        LengthCase{"ClosedSquare", kSquare, PathInterpolation::Linear, true, 40.0f},
        LengthCase{"SquareBackToTheStart",
                   {{0, 0, 0}, {10, 0, 0}, {10, 0, 10}, {0, 0, 10}, {0, 0, 0}},
                   PathInterpolation::Linear,
                   false,
                   40.0f},
        LengthCase{"ThreeSidesOpen", kSquare, PathInterpolation::Linear, false, 30.0f},
        LengthCase{"Diagonal", {{0, 0, 0}, {3, 4, 0}, {3, 4, 12}}, PathInterpolation::Linear, false, 17.0f},
        // Evenly spaced points in a line make a smooth path that is the line itself.
        LengthCase{"SmoothStraight",
                   {{0, 0, 0}, {0, 0, 5}, {0, 0, 10}},
                   PathInterpolation::CatmullRom,
                   false,
                   10.0f},
        LengthCase{"OnePoint", {{4, 4, 4}}, PathInterpolation::CatmullRom, false, 0.0f},
        LengthCase{"NoPoint", {}, PathInterpolation::Linear, false, 0.0f},
        LengthCase{
            "Repeated", {{1, 0, 0}, {1, 0, 0}, {1, 0, 0}}, PathInterpolation::CatmullRom, false, 0.0f}));

TEST_F(VcamTest, SmoothSquareBulgesOutwardAndPassesThroughItsCorners) {
    vcam::CameraPath& path = Path(kSquare, PathInterpolation::CatmullRom, true);
    const float length = path.PathLength();
    // Longer than the square, shorter than the circle through its corners (10π√2 ≈ 44.4).
    EXPECT_GT(length, 40.5f);
    EXPECT_LT(length, 44.4f);
    // By symmetry each side is a quarter of the length and the corners lie at its multiples.
    for (int corner = 0; corner < 4; ++corner) {
        const glm::vec3 at = path.EvaluatePosition(length * static_cast<float>(corner) / 4.0f);
        EXPECT_NEAR(glm::distance(at, kSquare[static_cast<size_t>(corner)]), 0.0f, 1e-3f) << corner;
    }
    // An eighth of the length is the middle of the first side. The square lies towards positive z
    // from that side, so a negative z there means the curve bulges outward.
    const glm::vec3 middle = path.EvaluatePosition(length / 8.0f);
    EXPECT_NEAR(middle.x, 5.0f, 1e-3f);
    EXPECT_LT(middle.z, -0.1f);
}

TEST_F(VcamTest, EvaluatesByDistanceAlongTheSegments) {
    vcam::CameraPath& path = Path(kSquare, PathInterpolation::Linear, false);
    struct Probe {
        float distance;
        glm::vec3 position;
        glm::vec3 tangent;
    };
    // On the open path the sides cover 0 to 10, 10 to 20 and 20 to 30. The end at 30 has no
    // segment ahead, so it keeps the direction of the last one, and distances outside the range
    // give the nearer end.
    const std::vector<Probe> probes{
        {0.0f, {0, 0, 0}, {1, 0, 0}},      {2.5f, {2.5f, 0, 0}, {1, 0, 0}},
        {10.0f, {10, 0, 0}, {0, 0, 1}},  // a corner faces the segment ahead
        {12.5f, {10, 0, 2.5f}, {0, 0, 1}}, {25.0f, {5, 0, 10}, {-1, 0, 0}},
        {30.0f, {0, 0, 10}, {-1, 0, 0}},   {-3.0f, {0, 0, 0}, {1, 0, 0}},
        {99.0f, {0, 0, 10}, {-1, 0, 0}},  // clamped to the ends
    };
    for (const Probe& p : probes) {
        EXPECT_NEAR(glm::distance(path.EvaluatePosition(p.distance), p.position), 0.0f, 1e-5f) << p.distance;
        EXPECT_NEAR(glm::distance(path.EvaluateTangent(p.distance), p.tangent), 0.0f, 1e-5f) << p.distance;
    }
}

TEST_F(VcamTest, LoopedPathWrapsDistances) {
    vcam::CameraPath& path = Path(kSquare, PathInterpolation::Linear, true);
    // The loop is 40 long, so 45 becomes 5 and -5 becomes 35. Both position queries below
    // therefore meet on the closing side, 5 short of the origin.
    EXPECT_FLOAT_EQ(path.StandardizeDistance(45.0f), 5.0f);
    EXPECT_FLOAT_EQ(path.StandardizeDistance(-5.0f), 35.0f);
    EXPECT_NEAR(glm::distance(path.EvaluatePosition(35.0f), glm::vec3(0, 0, 5)), 0.0f, 1e-5f);
    EXPECT_NEAR(glm::distance(path.EvaluatePosition(-5.0f), glm::vec3(0, 0, 5)), 0.0f, 1e-5f);
}

TEST_F(VcamTest, WaypointListIsInThePathsLocalSpace) {
    vcam::CameraPath& path = Path({{0, 0, 0}, {10, 0, 0}}, PathInterpolation::Linear);
    engine::Transform& t = path.GetTransform();
    t.SetPosition({0.0f, 5.0f, 0.0f});
    t.SetLocalScale(glm::vec3(2.0f));
    t.SetRotation(glm::angleAxis(glm::radians(-90.0f), glm::vec3(0.0f, 1.0f, 0.0f)));
    // The scale of 2 doubles the local 10, and distances passed to the path count these scaled
    // units: 20 is its far end.
    EXPECT_NEAR(path.PathLength(), 20.0f, 1e-4f);
    // Turned -90° about y, local +x points along world +z.
    EXPECT_NEAR(glm::distance(path.EvaluatePosition(20.0f), glm::vec3(0.0f, 5.0f, 20.0f)), 0.0f, 1e-4f);
}

TEST_F(VcamTest, ChildObjectsAreTheWaypointsWhenTheListIsEmpty) {
    engine::SceneObject& holder = Object("Track");
    auto& path = holder.Attach<vcam::CameraPath>();
    path.interpolation = PathInterpolation::Linear;
    Object("W0", {0, 0, 0}, &holder);
    Object("W1", {0, 0, 6}, &holder);
    engine::SceneObject& w2 = Object("W2", {8, 0, 6}, &holder);
    w2.SetActive(false);  // still a waypoint
    EXPECT_EQ(path.WaypointCount(), 3u);
    // 6 from W0 to W1 and 8 from there to W2. Leaving out the inactive child would give 6.
    EXPECT_NEAR(path.PathLength(), 14.0f, 1e-5f);
    // Moving a waypoint reshapes the path at the next query.
    w2.GetTransform().SetPosition({0, 0, 16});
    // W2 now lies 10 beyond W1 on the same line, so the length is 6 + 10.
    EXPECT_NEAR(path.PathLength(), 16.0f, 1e-5f);
    // Sibling order is path order: W2, W0, W1 measures 16 + 6 = 22, and distance 0 is now at W2.
    w2.MoveToIndex(0);
    EXPECT_NEAR(path.PathLength(), 22.0f, 1e-5f);
    EXPECT_NEAR(glm::distance(path.EvaluatePosition(0.0f), glm::vec3(0, 0, 16)), 0.0f, 1e-5f);
}

}  // namespace
}  // namespace qm::test
