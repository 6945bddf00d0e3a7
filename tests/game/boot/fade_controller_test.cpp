#include <gtest/gtest.h>

#include "engine/assets/asset_database.h"
#include "engine/ui/image.h"
#include "game/boot/fade_controller.h"
#include "game/core/fade_event_channel_so.h"
#include "tests/engine/ui/ui_fixture.h"

namespace qm::test {
namespace {

float OutQuad(float t) {
    return 1.0f - (1.0f - t) * (1.0f - t);
}

// A full-screen fade image, transparent black, and its controller on the fade channel.
class FadeControllerTest : public UiFixture {
  protected:
    void SetUp() override {
        UiFixture::SetUp();
        WriteContent("assets/channels/Fade.json", R"({"type": "FadeEventChannelSO"})");
        channel = E().Assets().Load<game::FadeEventChannelSO>("channels/Fade");
        ASSERT_NE(channel, nullptr);
        engine::SceneObject& canvas = MakeCanvas();
        image = &MakeImage(canvas, "FadeImage", RectSpec{{0.0f, 0.0f}, {1.0f, 1.0f}, {0.5f, 0.5f}, {}, {}});
        image->color = game::FadeEventChannelSO::kTransparentBlack;
        engine::SceneObject& holder = scene->CreateObject("FadeController");
        holder.SetActive(false);
        controller = &holder.Attach<game::FadeController>();
        controller->fadeImage.Reset(image);
        controller->fadeChannel.Reset(channel);
        holder.SetActive(true);
    }

    float Alpha() const { return image->color.a; }

    game::FadeEventChannelSO* channel = nullptr;
    engine::Image* image = nullptr;
    game::FadeController* controller = nullptr;
};

TEST_F(FadeControllerTest, FadeOutAndInFollowTheDefaultEase) {
    channel->FadeOut(0.5f);
    Frames(15);
    EXPECT_NEAR(Alpha(), OutQuad(0.5f), 1e-4f);
    Frames(15);
    EXPECT_EQ(image->color, game::FadeEventChannelSO::kOpaqueBlack);

    channel->FadeIn(0.5f);
    Frames(15);
    EXPECT_NEAR(Alpha(), 1.0f - OutQuad(0.5f), 1e-4f);
    Frames(15);
    EXPECT_NEAR(Alpha(), 0.0f, 1e-5f);
    EXPECT_FLOAT_EQ(image->color.r + image->color.g + image->color.b, 0.0f);
}

// The colour decides the direction: a request whose flag says "in" but whose colour is opaque
// darkens the screen.
TEST_F(FadeControllerTest, TheFlagIsNotConsulted) {
    channel->OnEventRaised.Raise(nullptr, true, 0.5f, game::FadeEventChannelSO::kOpaqueBlack);
    Frames(30);
    EXPECT_FLOAT_EQ(Alpha(), 1.0f);
}

// A fade-out over 1 s changes alpha by +1. A fade-in requested half-way takes its start value in
// the next tween step, after the fade-out has moved once more, and changes alpha by minus that
// value over its own second. Blended, the two add up instead of the later one taking over.
TEST_F(FadeControllerTest, OverlappingFadesAddUp) {
    channel->FadeOut(1.0f);
    Frames(30);
    ASSERT_NEAR(Alpha(), 0.75f, 1e-4f);
    channel->FadeIn(1.0f);
    const float fadeInFrom = OutQuad(31.0f / 60.0f);
    Frames(30);
    EXPECT_NEAR(Alpha(), 1.0f - fadeInFrom * OutQuad(0.5f), 1e-4f);
    Frames(30);
    EXPECT_NEAR(Alpha(), 1.0f - fadeInFrom, 1e-4f);
    Frames(60);
    EXPECT_NEAR(Alpha(), 1.0f - fadeInFrom, 1e-4f) << "the image keeps what the last fade left";
}

TEST_F(FadeControllerTest, ADisabledControllerHearsNothing) {
    controller->SetEnabled(false);
    channel->FadeOut(0.5f);
    Frames(30);
    EXPECT_FLOAT_EQ(Alpha(), 0.0f);
    EXPECT_TRUE(channel->OnEventRaised.Empty());

    controller->SetEnabled(true);
    channel->FadeOut(0.5f);
    Frames(30);
    EXPECT_FLOAT_EQ(Alpha(), 1.0f);
}

TEST_F(FadeControllerTest, AFadeOfADestroyedImageEndsSilently) {
    channel->FadeOut(0.5f);
    Frames(5);
    image->Owner().Destroy();
    Frames(40);
    EXPECT_EQ(Log().Count("", engine::LogLevel::Error), 0u);
}

}  // namespace
}  // namespace qm::test
