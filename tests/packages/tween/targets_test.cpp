/*
 * Checks what tweens do to their targets: transforms of scene objects, captured variables and the
 * fixture's dial. A test makes its tweens, steps the engine with Frames and compares the target
 * with a value worked out by hand. Sixty frames make one second here, so a 0.5 s tween takes 30
 * frames. Values part way are compared with a tolerance, while values at the end of absolute
 * tweens are compared exactly, because such a tween must land on its end value itself.
 */
#include "tests/packages/tween/tween_fixture.h"

namespace qm::test {
namespace {

using tween::Axis;

class TweenTargetTest : public TweenTest {};

TEST_F(TweenTargetTest, TransformTweensReachTheirEndsAndLeaveOtherAxesAlone) {
    // The three tweens last 18, 30 and 12 frames. After 6 frames x must be under way, and after 36
    // all have ended. Two of them write the same local position, so each must leave the other's
    // axis and the untouched y as they are.
    engine::SceneObject& box = Object("Box");
    box.GetTransform().SetLocalScale(glm::vec3(1.3f));
    box.GetTransform().SetLocalPosition({1.0f, 2.0f, 3.0f});
    tween::ScaleTo(box, glm::vec3(1.0f), 0.3f);
    tween::MoveLocalAxisTo(box, Axis::X, 10.0f, 0.5f);
    tween::MoveLocalAxisTo(box, Axis::Z, -3.0f, 0.2f).SetEase(tween::Ease::OutBack);
    Frames(6);
    const glm::vec3 mid = box.GetTransform().LocalPosition();
    EXPECT_GT(mid.x, 1.0f);
    EXPECT_LT(mid.x, 10.0f);
    EXPECT_EQ(mid.y, 2.0f);
    Frames(30);
    EXPECT_EQ(box.GetTransform().LocalScale(), glm::vec3(1.0f));
    EXPECT_EQ(box.GetTransform().LocalPosition(), glm::vec3(10.0f, 2.0f, -3.0f));

    // A tenth of a second is 6 frames, so a linear tween has taken y from 2 to 1 after 3 of them.
    tween::MoveLocalTo(box, {0.0f, 0.0f, 0.0f}, 0.1f).SetEase(tween::Ease::Linear);
    Frames(3);
    EXPECT_NEAR(box.GetTransform().LocalPosition().y, 1.0f, 1e-5f);
    Frames(3);
    EXPECT_EQ(box.GetTransform().LocalPosition(), glm::vec3(0.0f));
}

TEST_F(TweenTargetTest, GetterSetterTweensOfEveryValueKind) {
    float number = 2.0f;
    glm::vec3 vector{0.0f};
    engine::Color colour{1.0f, 1.0f, 1.0f, 0.0f};
    tween::To(
        E(), [&] { return number; }, [&](float v) { number = v; }, 4.0f, 0.5f);
    tween::To(
        E(), [&] { return vector; }, [&](const glm::vec3& v) { vector = v; }, glm::vec3(1, 2, 3), 0.5f);
    tween::To(
        E(), [&] { return colour; }, [&](const engine::Color& c) { colour = c; },
        engine::Color{0.0f, 0.5f, 1.0f, 1.0f}, 0.5f)
        .SetEase(tween::Ease::Linear);
    tween::Property(
        *dial, [](const Dial& d) { return d.point; }, [](Dial& d, const glm::vec2& p) { d.point = p; },
        glm::vec2(-1.0f, 1.0f), 0.5f);
    // Frame 15 is half of 0.5 s: linearly, green goes from 1 to 0.75 on its way to 0.5, and alpha
    // from 0 to 0.5.
    Frames(15);
    EXPECT_NEAR(colour.g, 0.75f, 1e-5f);
    EXPECT_NEAR(colour.a, 0.5f, 1e-5f);
    Frames(15);
    EXPECT_EQ(number, 4.0f);
    EXPECT_EQ(vector, glm::vec3(1, 2, 3));
    EXPECT_EQ(colour, (engine::Color{0.0f, 0.5f, 1.0f, 1.0f}));
    EXPECT_EQ(dial->point, glm::vec2(-1.0f, 1.0f));
}

TEST_F(TweenTargetTest, RelativeTweensAddTheirChangeToTheValueAtTheirStart) {
    engine::SceneObject& button = Object("Button");
    tween::ScaleTo(button, glm::vec3(0.1f), 0.05f).SetRelative();
    Frames(3);
    EXPECT_NEAR(button.GetTransform().LocalScale().x, 1.1f, 1e-6f);

    // Read when the delay has passed, not when made.
    button.GetTransform().SetLocalPosition({50.0f, 7.0f, 0.0f});
    // The 30 frames of delay and 60 of movement fill the 90 frames run below. X moves to 100
    // during the delay, so it ends at 100 + 300 = 400; a start value read at creation would give
    // 350.
    tween::MoveLocalAxisTo(button, Axis::X, 300.0f, 1.0f).SetRelative().SetDelay(0.5f);
    tween::MoveLocalAxisTo(button, Axis::Y, -7.0f, 1.0f).SetRelative();
    Frames(10);
    button.GetTransform().SetLocalPosition({100.0f, button.GetTransform().LocalPosition().y, 0.0f});
    Frames(80);
    EXPECT_EQ(button.GetTransform().LocalPosition(), glm::vec3(400.0f, 0.0f, 0.0f));

    // Two relative tweens in a row: the second starts from where the first ended.
    dial->value = 1.0f;
    DialTo(*dial, -0.1f, 0.05f).SetRelative().OnComplete([&] { DialTo(*dial, 0.1f, 0.05f).SetRelative(); });
    Frames(6);
    EXPECT_NEAR(dial->value, 1.0f, 1e-6f);
}

TEST_F(TweenTargetTest, OverlappingBlendableTweensAddUp) {
    dial->tint = {0.0f, 0.0f, 0.0f, 0.0f};
    BlendTint(*dial, {0.0f, 0.0f, 0.0f, 1.0f}, 1.0f).SetEase(tween::Ease::Linear);
    Frames(29);
    // Made in frame 30, it starts after the first one's step there: its change is 0 - 0.5, and the
    // first one keeps adding its own.
    FrameDoing([&] { BlendTint(*dial, {0.0f, 0.0f, 0.0f, 0.0f}, 1.0f).SetEase(tween::Ease::Linear); });
    EXPECT_NEAR(dial->tint.a, 0.5f, 1e-5f);
    // At frame 60 the first tween has added its full 1 and the second half of its -0.5, which
    // leaves 0.75. Thirty frames later the second has added the rest, which leaves 0.5.
    Frames(30);
    EXPECT_NEAR(dial->tint.a, 1.0f - 0.25f, 1e-5f);
    Frames(30);
    EXPECT_NEAR(dial->tint.a, 0.5f, 1e-5f);
    EXPECT_EQ(tween::Runner(E()).ActiveCount(), 0u);

    // Other writers of the property are kept too: the tween adds, it does not set.
    dial->tint = {0.2f, 0.0f, 0.0f, 0.0f};
    BlendTint(*dial, {0.3f, 0.0f, 0.0f, 0.0f}, 0.5f).SetRelative();
    BlendTint(*dial, {0.4f, 0.0f, 0.0f, 0.0f}, 0.25f).SetRelative();
    Frames(6);
    dial->tint.r += 1.0f;
    Frames(30);
    EXPECT_NEAR(dial->tint.r, 0.2f + 0.3f + 0.4f + 1.0f, 1e-5f);
}

TEST_F(TweenTargetTest, ATweenWhoseTargetIsDestroyedEndsSilently) {
    engine::SceneObject& box = Object("Box");
    int updates = 0;
    int completions = 0;
    auto scale = tween::ScaleTo(box, glm::vec3(2.0f), 1.0f).OnUpdate([&] { ++updates; }).OnComplete([&] {
        ++completions;
    });
    // The delay lasts 30 frames and the box is gone after 11, so this covers a tween whose target
    // disappears before it has begun.
    auto delayed =
        tween::MoveLocalTo(box, glm::vec3(5.0f), 0.1f).SetDelay(0.5f).OnComplete([&] { ++completions; });
    Frames(10);
    EXPECT_EQ(updates, 10);
    box.Destroy();
    Frames(1);  // destruction happens at the end of this frame, after the tween step
    EXPECT_EQ(updates, 11);
    // Long enough to pass the planned end of both tweens, so a completion that still fired would
    // be counted.
    Frames(60);
    EXPECT_EQ(updates, 11);
    EXPECT_EQ(completions, 0);
    EXPECT_FALSE(scale.IsActive());
    EXPECT_FALSE(delayed.IsActive());
    EXPECT_EQ(tween::Runner(E()).ActiveCount(), 0u);
    EXPECT_EQ(Log().Count("", engine::LogLevel::Error), 0u);
}

}  // namespace
}  // namespace qm::test
