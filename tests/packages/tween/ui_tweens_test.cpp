/*
 * Checks the tween helpers for UI components: fades of a canvas group or an image, whole-colour
 * tweens and blendable colour tweens. Each test attaches the component to a new scene object,
 * starts tweens on it and reads the component's fields after a number of frames, at 60 to the
 * second. Where no ease is set, the expected values follow out-quad, 1 - (1 - t)².
 */
#include "packages/tween/ui_tweens.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "tests/packages/tween/tween_fixture.h"

namespace qm::test {
namespace {

class UiTweenTest : public TweenTest {
  protected:
    engine::Image& MakeImage(const engine::Color& colour) {
        engine::Image& image = Object("Image").Attach<engine::Image>();
        image.color = colour;
        return image;
    }
};

TEST_F(UiTweenTest, FadesMoveOnlyTheAlpha) {
    engine::CanvasGroup& group = Object("Window").Attach<engine::CanvasGroup>();
    group.alpha = 0.0f;
    engine::Image& image = MakeImage({0.2f, 0.4f, 0.6f, 1.0f});
    tween::FadeTo(group, 1.0f, 0.15f);
    tween::FadeTo(image, 0.0f, 0.4f).SetEase(tween::Ease::Linear);
    // Nine frames are the whole 0.15 s of the group's fade. Three more bring the image to 12 of
    // its 24 frames, so its alpha is half way.
    Frames(9);
    EXPECT_EQ(group.alpha, 1.0f);
    Frames(3);
    EXPECT_NEAR(image.color.a, 0.5f, 1e-5f);
    EXPECT_EQ(image.color.r, 0.2f);
    Frames(12);
    EXPECT_EQ(image.color, (engine::Color{0.2f, 0.4f, 0.6f, 0.0f}));
}

TEST_F(UiTweenTest, ColourTweenReachesItsEnd) {
    engine::Image& image = MakeImage({1.0f, 1.0f, 1.0f, 0.0f});
    tween::ColorTo(image, {0.0f, 0.0f, 0.0f, 1.0f}, 0.5f);
    Frames(15);
    EXPECT_NEAR(image.color.r, 0.25f, 1e-5f);  // out-quad at half time
    EXPECT_NEAR(image.color.a, 0.75f, 1e-5f);
    Frames(15);
    EXPECT_EQ(image.color, (engine::Color{0.0f, 0.0f, 0.0f, 1.0f}));
}

TEST_F(UiTweenTest, AFadeInDuringAFadeOutAddsToIt) {
    engine::Image& fade = MakeImage({0.0f, 0.0f, 0.0f, 0.0f});
    tween::BlendableColorTo(fade, {0.0f, 0.0f, 0.0f, 1.0f}, 1.0f);
    Frames(29);
    // Declared outside the hook because the update callback keeps using it in the 60 later frames.
    // It holds the first non-zero alpha the callback sees and ignores later ones.
    float alphaAtSecondStart = 0.0f;
    FrameDoing([&] {
        // The fade-out has not stepped yet in this frame: it moves first, then the fade-in reads.
        tween::BlendableColorTo(fade, {0.0f, 0.0f, 0.0f, 0.0f}, 1.0f).OnUpdate([&] {
            alphaAtSecondStart = alphaAtSecondStart > 0.0f ? alphaAtSecondStart : fade.color.a;
        });
    });
    EXPECT_NEAR(alphaAtSecondStart, 0.75f, 1e-5f);
    Frames(60);
    // The fade-out added its full +1, the fade-in its -0.75: neither replaced the other.
    EXPECT_NEAR(fade.color.a, 0.25f, 1e-5f);
    EXPECT_EQ(fade.color.r, 0.0f);
}

TEST_F(UiTweenTest, AFadeOfADestroyedWindowEndsSilently) {
    engine::SceneObject& window = Object("Window");
    engine::CanvasGroup& group = window.Attach<engine::CanvasGroup>();
    bool completed = false;
    auto fade = tween::FadeTo(group, 0.0f, 0.25f).OnComplete([&] { completed = true; });
    // The fade needs 15 frames, so the window goes while it is running, and the 30 frames that
    // follow pass its planned end.
    Frames(5);
    window.Destroy();
    Frames(30);
    EXPECT_FALSE(completed);
    EXPECT_FALSE(fade.IsActive());
}

}  // namespace
}  // namespace qm::test
