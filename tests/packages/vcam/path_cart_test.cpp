/*
 * Checks how a cart moves along a path as frames pass and on which frame it reports the end. The
 * fixture builds one path and one cart and records the frame number of each arrival, so tests can
 * compare the event with AtEnd(). A test sets speed or position, runs some frames and checks where
 * the cart stands. The expected numbers rest on 60 frames to a second of game time.
 */
#include <string>
#include <vector>

#include "engine/time/time.h"
#include "tests/packages/vcam/vcam_fixture.h"

namespace qm::test {
namespace {

// A cart on a straight path 10 units long along +x.
class CartTest : public VcamTest {
  protected:
    void SetUp() override {
        VcamTest::SetUp();
        path = &Path({{0, 0, 0}, {10, 0, 0}}, vcam::PathInterpolation::Linear);
        cart = &Object("Cart").Attach<vcam::PathCart>();
        cart->path = path;
        // Keeps the frame number, not just a count, so a test can tell when the event came as well
        // as how often.
        cart->onReachedEnd.Add([this] { arrivals.push_back(E().GetTime().FrameCount()); });
    }
    float X() const { return cart->GetTransform().Position().x; }

    vcam::CameraPath* path = nullptr;
    vcam::PathCart* cart = nullptr;
    std::vector<uint64_t> arrivals;
};

struct CartCase {
    float speed;
    float start;
    uint64_t endsOnFrame;  // 0: not within 600 frames
};

void PrintTo(const CartCase& c, std::ostream* os) {
    *os << "speed " << c.speed << " from " << c.start;
}

class CartTimingTest : public CartTest, public ::testing::WithParamInterface<CartCase> {};

TEST_P(CartTimingTest, ReachesTheEndOnTheFrameTheClockSays) {
    const CartCase& c = GetParam();
    cart->speed = c.speed;
    cart->position = c.start;
    uint64_t endedOn = 0;
    // Ends at the first frame that finds the cart at the end. Zero can mean "not yet" because a
    // frame has run before the count is read.
    for (int frame = 0; frame < 600 && !endedOn; ++frame) {
        Frames(1);
        if (cart->AtEnd()) {
            endedOn = E().GetTime().FrameCount();
        }
    }
    EXPECT_EQ(endedOn, c.endsOnFrame);
    // The event must come once, on the frame found above, even for a cart that starts at or beyond
    // the end. A cart that does not arrive must raise none.
    EXPECT_EQ(arrivals, endedOn ? std::vector<uint64_t>{endedOn} : std::vector<uint64_t>{});
    if (endedOn) {
        EXPECT_FLOAT_EQ(cart->position, 10.0f);
        EXPECT_FLOAT_EQ(X(), 10.0f);
    }
}

INSTANTIATE_TEST_SUITE_P(Table, CartTimingTest,
                         ::testing::Values(CartCase{5.0f, 0.0f, 120},   // 10 units at 5 per second: 2 s
                                           CartCase{1.0f, 0.0f, 600},   // 10 s
                                           CartCase{3.0f, 0.0f, 200},   // 10/3 s, not whole in binary
                                           CartCase{5.0f, 5.0f, 60},    // half way already
                                           CartCase{5.0f, 10.0f, 1},    // at the end already
                                           CartCase{5.0f, 25.0f, 1},    // beyond it
                                           CartCase{0.0f, 0.0f, 0},     // parked
                                           CartCase{-5.0f, 5.0f, 0}));  // running back

TEST_F(CartTest, CartAtOrBeyondTheEndIsAtTheEndBeforeAnyFrame) {
    cart->position = 12.0f;
    EXPECT_TRUE(cart->AtEnd());
    EXPECT_FLOAT_EQ(cart->PathLength(), 10.0f);
}

TEST_F(CartTest, MovesOnGameTime) {
    cart->speed = 6.0f;
    Frames(30);
    EXPECT_NEAR(cart->position, 3.0f, 1e-5f);
    EXPECT_NEAR(X(), 3.0f, 1e-5f);
    E().GetTime().SetTimeScale(0.0f);
    Frames(30);
    EXPECT_NEAR(cart->position, 3.0f, 1e-5f);
    // At half scale 60 frames make 0.5 s of game time: 6 × 0.5 adds 3 units to the 3 already
    // covered.
    E().GetTime().SetTimeScale(0.5f);
    Frames(60);
    EXPECT_NEAR(cart->position, 6.0f, 1e-5f);
}

TEST_F(CartTest, RunningBackStopsAtTheStart) {
    cart->speed = -5.0f;
    cart->position = 2.0f;
    // The start is 2 / 5 = 0.4 s away, which is 24 frames; for the other 36 the cart must hold at
    // 0.
    Frames(60);
    EXPECT_FLOAT_EQ(cart->position, 0.0f);
    EXPECT_FALSE(cart->AtEnd());
}

TEST_F(CartTest, PositionWrittenFromOutsideIsWhereItGoesOnFrom) {
    cart->speed = 6.0f;
    Frames(30);
    cart->position = 8.0f;
    Frames(10);
    EXPECT_NEAR(cart->position, 9.0f, 1e-5f);
}

TEST_F(CartTest, FacesAlongThePath) {
    path->waypoints = {{0, 0, 0}, {0, 0, -10}};
    cart->speed = 1.0f;
    Frames(1);
    EXPECT_NEAR(glm::distance(cart->GetTransform().Forward(), glm::vec3(0, 0, -1)), 0.0f, 1e-5f);
    cart->alignToPath = false;
    // The identity rotation faces +z, against the path, so a cart that still aligned itself would
    // be noticed.
    cart->GetTransform().SetRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    Frames(1);
    EXPECT_NEAR(glm::distance(cart->GetTransform().Forward(), glm::vec3(0, 0, 1)), 0.0f, 1e-5f);
}

TEST_F(CartTest, LoopedPathWrapsAndNeverEnds) {
    // The loop closes from the last waypoint to the first, giving four sides of 10; 45 units
    // therefore wrap to 5.
    path->waypoints = {{0, 0, 0}, {10, 0, 0}, {10, 0, 10}, {0, 0, 10}};
    path->looped = true;
    cart->speed = 30.0f;
    Frames(90);  // 45 units round a 40-unit loop
    EXPECT_NEAR(cart->position, 5.0f, 1e-3f);
    EXPECT_FALSE(cart->AtEnd());
    EXPECT_TRUE(arrivals.empty());
}

TEST_F(CartTest, ArrivesAgainAfterBeingSentBack) {
    cart->speed = 10.0f;
    Frames(60);
    ASSERT_EQ(arrivals.size(), 1u);
    cart->position = 5.0f;
    Frames(30);
    EXPECT_EQ(arrivals.size(), 2u);
}

TEST_F(CartTest, CartWithoutAPathStaysPut) {
    cart->path.Reset();
    cart->speed = 5.0f;
    cart->GetTransform().SetPosition({1.0f, 1.0f, 1.0f});
    Frames(10);
    EXPECT_FLOAT_EQ(cart->position, 0.0f);
    EXPECT_EQ(cart->GetTransform().Position(), glm::vec3(1.0f));
    EXPECT_FALSE(cart->AtEnd());
    EXPECT_EQ(Log().Count("", engine::LogLevel::Error), 0u);
}

}  // namespace
}  // namespace qm::test
