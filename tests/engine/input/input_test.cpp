/*
 * Tests the input state on its own, without a window or an engine. Events go in through the Feed
 * calls, and the tests read back keys, named axes and pointers. BeginFrame marks the frame
 * boundary: it drops the press and release edges and the pointer events of the previous frame but
 * keeps what is still held. Axis values combine keys and gamepad, unless an override replaces
 * them.
 */
#include <gtest/gtest.h>

#include "engine/input/input.h"

namespace qm::test {
namespace {

TEST(InputTest, KeyEdgesLastOneFrame) {
    engine::Input input;
    input.BeginFrame();
    input.FeedKey(engine::Key::W, true);
    EXPECT_TRUE(input.KeyPressed(engine::Key::W));
    EXPECT_TRUE(input.KeyHeld(engine::Key::W));
    input.BeginFrame();
    // A repeat from the keyboard is not a new press.
    input.FeedKey(engine::Key::W, true);
    EXPECT_FALSE(input.KeyPressed(engine::Key::W));
    EXPECT_TRUE(input.KeyHeld(engine::Key::W));
    input.BeginFrame();
    input.FeedKey(engine::Key::W, false);
    EXPECT_TRUE(input.KeyReleased(engine::Key::W));
    EXPECT_FALSE(input.KeyHeld(engine::Key::W));
    // The release edge ends with a new frame, even though no further event was fed.
    input.BeginFrame();
    EXPECT_FALSE(input.KeyReleased(engine::Key::W));
}

TEST(InputTest, DrivingAxesFromKeysAndGamepad) {
    struct Case {
        const char* name;
        std::vector<engine::Key> keys;
        float leftX, leftTrigger, rightTrigger;
        bool south;
        float throttle, brake, steer, handbrake;
    };
    const Case cases[] = {
        {"nothing", {}, 0, 0, 0, false, 0, 0, 0, 0},
        {"arrow up", {engine::Key::Up}, 0, 0, 0, false, 1, 0, 0, 0},
        {"W and D", {engine::Key::W, engine::Key::D}, 0, 0, 0, false, 1, 0, 1, 0},
        {"A and right", {engine::Key::A, engine::Key::Right}, 0, 0, 0, false, 0, 0, 0, 0},
        {"S and space", {engine::Key::S, engine::Key::Space}, 0, 0, 0, false, 0, 1, 0, 1},
        {"half trigger", {}, 0, 0, 0.5f, false, 0.5f / 0.95f - 0.05f / 0.95f, 0, 0, 0},
        {"stick in the dead zone", {}, 0.1f, 0, 0, false, 0, 0, 0, 0},
        {"stick left", {}, -1.0f, 0, 0, false, 0, 0, -1, 0},
        {"stick and key add up but stay in range", {engine::Key::Right}, 1.0f, 0, 0, false, 0, 0, 1, 0},
        {"brake trigger and south button", {}, 0, 1.0f, 0, true, 0, 1, 0, 1},
    };
    for (const Case& c : cases) {
        // A fresh Input for each row keeps held keys from leaking into the next one.
        engine::Input input;
        input.BeginFrame();
        input.FeedGamepadConnected(true);
        for (engine::Key key : c.keys) {
            input.FeedKey(key, true);
        }
        input.FeedGamepadAxis(engine::GamepadAxis::LeftX, c.leftX);
        input.FeedGamepadAxis(engine::GamepadAxis::LeftTrigger, c.leftTrigger);
        input.FeedGamepadAxis(engine::GamepadAxis::RightTrigger, c.rightTrigger);
        input.FeedGamepadButton(engine::GamepadButton::South, c.south);
        EXPECT_NEAR(input.Axis("throttle"), c.throttle, 1e-4f) << c.name;
        EXPECT_NEAR(input.Axis("brake"), c.brake, 1e-4f) << c.name;
        EXPECT_NEAR(input.Axis("steer"), c.steer, 1e-4f) << c.name;
        EXPECT_NEAR(input.Axis("handbrake"), c.handbrake, 1e-4f) << c.name;
    }
}

TEST(InputTest, AScriptOverrideWinsUntilCleared) {
    engine::Input input;
    input.FeedKey(engine::Key::Left, true);
    EXPECT_FLOAT_EQ(input.Axis("steer"), -1.0f);
    EXPECT_TRUE(input.SetAxisOverride("steer", 0.25f));
    // The override replaces the key's -1 and is not added to it.
    EXPECT_FLOAT_EQ(input.Axis("steer"), 0.25f);
    EXPECT_TRUE(input.SetAxisOverride("throttle", 7.0f));
    EXPECT_FLOAT_EQ(input.Axis("throttle"), 1.0f) << "clamped to its range";
    EXPECT_TRUE(input.SetAxisOverride("brake", -1.0f));
    // The brake range starts at 0, so a negative override ends there and not at -1.
    EXPECT_FLOAT_EQ(input.Axis("brake"), 0.0f);
    // An unknown axis name is refused, and reading it gives 0 instead of failing.
    EXPECT_FALSE(input.SetAxisOverride("nitro", 1.0f));
    EXPECT_FLOAT_EQ(input.Axis("nitro"), 0.0f);
    input.ClearAxisOverride("steer");
    // Left is still held, so the axis falls back to the key's value as soon as the override goes.
    EXPECT_FLOAT_EQ(input.Axis("steer"), -1.0f);
    input.ClearAxisOverrides();
    EXPECT_FLOAT_EQ(input.Axis("throttle"), 0.0f);
}

TEST(InputTest, FingersAreTrackedByIdAndLetGoOnFocusLoss) {
    engine::Input input;
    input.BeginFrame();
    input.FeedPointer({engine::PointerInput::Kind::Down, 0, {10, 20}});
    input.FeedPointer({engine::PointerInput::Kind::Down, 7, {300, 40}});
    input.FeedPointer({engine::PointerInput::Kind::Move, 7, {310, 45}});
    input.FeedKey(engine::Key::Up, true);
    ASSERT_EQ(input.Pointers().size(), 2u);
    // Finger 7 sits at index 1: the list follows the order of the presses, and the id is not an
    // index. A move updates the position but leaves pressPosition where the finger went down.
    EXPECT_EQ(input.Pointers()[1].position, glm::vec2(310, 45));
    EXPECT_EQ(input.Pointers()[1].pressPosition, glm::vec2(300, 40));
    EXPECT_TRUE(input.PointerPressed());
    EXPECT_EQ(input.PointerEvents().size(), 3u);

    input.BeginFrame();
    EXPECT_TRUE(input.PointerEvents().empty());
    // Lets go of both fingers and the held key. Each finger leaves a Cancel event, hence two, and
    // the key gets a normal release edge, so code waiting for a release still sees one.
    input.ReleaseAll();
    EXPECT_TRUE(input.Pointers().empty());
    EXPECT_TRUE(input.PointerReleased());
    EXPECT_FALSE(input.KeyHeld(engine::Key::Up));
    EXPECT_TRUE(input.KeyReleased(engine::Key::Up));
    ASSERT_EQ(input.PointerEvents().size(), 2u);
    EXPECT_EQ(input.PointerEvents()[0].kind, engine::PointerInput::Kind::Cancel);
}

TEST(InputTest, KeyNamesRoundTrip) {
    // Relies on the key values being contiguous up to Count. Value 0 is left out, and two keys
    // sharing one name would fail here, since a name can lead back to one key only.
    for (int i = 1; i < static_cast<int>(engine::Key::Count); ++i) {
        const auto key = static_cast<engine::Key>(i);
        EXPECT_EQ(engine::KeyFromName(engine::KeyName(key)), key) << engine::KeyName(key);
    }
    // Lookup ignores case, and a name that matches nothing gives Unknown.
    EXPECT_EQ(engine::KeyFromName("space"), engine::Key::Space);
    EXPECT_EQ(engine::KeyFromName("f11"), engine::Key::F11);
    EXPECT_EQ(engine::KeyFromName("Hyper"), engine::Key::Unknown);
}

}  // namespace
}  // namespace qm::test
