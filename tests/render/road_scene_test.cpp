/*
 * Renders the built street and judges it by its pixels. Shoot boots an empty scene, fills it and
 * returns the picture; Project then turns world points into pixel positions through the live
 * camera, so the tests can name places on the road instead of screen coordinates. Tests that take
 * several pictures restart the engine between them, and the images outlive the restart.
 */
#include <cmath>
#include <string>

#include <gtest/gtest.h>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/scene.h"
#include "engine/platform/application.h"
#include "engine/render/camera.h"
#include "engine/render/particle_system.h"
#include "engine/scene/scene_manager.h"
#include "tests/render/render_fixture.h"
#include "tests/render/road_scene.h"

namespace qm::test {
namespace {

class RoadSceneTest : public RenderFixture {
  protected:
    // The order matters: booting provides the active scene that Build fills, and the quality level
    // is set before the frame that is captured.
    engine::PixelImage Shoot(bool night, int quality, const std::string& name) {
        BootScene(R"({"objects": []})", {960, 540});
        RoadScene::Build(*E().Scenes().ActiveScene(), night);
        E().App().SetQualityLevel(quality);
        Frames(1);
        engine::PixelImage shot = Capture();
        KeepShot(shot, name);
        return shot;
    }

    // Where a world point lands in the chase camera's picture.
    glm::ivec2 Project(glm::vec3 world, const engine::PixelImage& shot) {
        const engine::Camera* camera = E().FindInScenes<engine::Camera>();
        const glm::mat4 viewProj =
            camera->ProjectionMatrix(static_cast<float>(shot.width) / static_cast<float>(shot.height)) *
            camera->ViewMatrix();
        const glm::vec4 clip = viewProj * glm::vec4(world, 1.0f);
        // The perspective divide is meaningful just for points in front of the camera, where w is
        // positive.
        const glm::vec2 ndc = glm::vec2(clip) / clip.w;
        // Maps -1..1 to pixels and flips y, because image rows count from the top: (0, 0) lands at
        // (480, 270) in a 960×540 shot.
        return {static_cast<int>((ndc.x * 0.5f + 0.5f) * static_cast<float>(shot.width)),
                static_cast<int>((0.5f - ndc.y * 0.5f) * static_cast<float>(shot.height))};
    }

    static int Brightness(glm::ivec3 p) { return (p.r + p.g + p.b) / 3; }
};

// From the chase camera the painted lines stand out from the asphalt beside them.
TEST_F(RoadSceneTest, MarkingsReadClearlyByDay) {
    const engine::PixelImage shot = Shoot(false, 5, "road_day");
    struct Mark {
        const char* name;
        glm::vec3 line;
        glm::vec3 asphalt;
    };
    // Points lie at y = 0.05, the top of the paint. Each asphalt point is close to its line, so
    // both get similar light and fog: the stop line ends at z = 24.2 and its partner is at 25.5.
    const Mark marks[] = {
        {"centre dash", {0.0f, 0.05f, 10.5f}, {0.9f, 0.05f, 10.5f}},
        {"edge line", {-3.75f, 0.05f, 10.0f}, {-2.8f, 0.05f, 10.0f}},
        {"stop line", {1.2f, 0.05f, 24.0f}, {1.2f, 0.05f, 25.5f}},
    };
    for (const Mark& m : marks) {
        const int line = Brightness(PixelAt(shot, Project(m.line, shot).x, Project(m.line, shot).y));
        const int road = Brightness(PixelAt(shot, Project(m.asphalt, shot).x, Project(m.asphalt, shot).y));
        EXPECT_GT(line, road + 60) << m.name;
    }
}

// At night the sky is dark and the headlights light the road ahead of the car, while the pavement
// on the side without lamps stays dark.
TEST_F(RoadSceneTest, NightIsLitByHeadlightsAndLamps) {
    const engine::PixelImage day = Shoot(false, 4, "road_day_level4");
    // Gives the night street a fresh engine. From here on Project sees the night camera.
    RestartEngine();
    const engine::PixelImage night = Shoot(true, 4, "road_night");
    EXPECT_GT(MeanBrightness(day), 2.0 * MeanBrightness(night));
    // Both points share z = 16: one in the car's lane, the other on top of the left pavement.
    const glm::ivec2 ahead = Project({2.0f, 0.05f, 16.0f}, night);
    const glm::ivec2 verge = Project({-4.8f, 0.14f, 16.0f}, night);
    EXPECT_GT(Brightness(PixelAt(night, ahead.x, ahead.y)),
              Brightness(PixelAt(night, verge.x, verge.y)) + 25);
    const glm::ivec3 sky = PixelAt(night, night.width / 2, 5);
    EXPECT_LT(Brightness(sky), 30);
}

// Mean absolute difference per byte, alpha included, for images of equal, non-zero size. Adding 4
// to red, green and blue with alpha unchanged gives 12 / 4 = 3.
double MeanDifference(const engine::PixelImage& a, const engine::PixelImage& b) {
    double sum = 0.0;
    for (size_t i = 0; i < a.rgba.size(); ++i) {
        sum += std::abs(static_cast<int>(a.rgba[i]) - static_cast<int>(b.rgba[i]));
    }
    return sum / static_cast<double>(a.rgba.size());
}

// Rain and snow carried by the camera show over the street, more of it at higher quality levels.
TEST_F(RoadSceneTest, WeatherFallsInFrontOfTheCamera) {
    struct Case {
        engine::ParticleKind kind;
        int level;
        const char* name;
        double difference = 0.0;
    };
    Case cases[] = {{engine::ParticleKind::Rain, 3, "rain_level3"},
                    {engine::ParticleKind::Rain, 5, "rain_level5"},
                    {engine::ParticleKind::Snow, 5, "snow_level5"}};
    for (Case& c : cases) {
        RestartEngine();
        // The dry picture is taken at the same level, so the difference measures the weather and
        // not the quality setting.
        const engine::PixelImage dry = Shoot(false, c.level, "dry");
        engine::SceneObject& camera = *E().FindByPath("//ChaseCamera");
        engine::SceneObject& weather = E().Scenes().ActiveScene()->CreateObject("Weather", &camera);
        auto& particles = weather.Attach<engine::ParticleSystem>();
        particles.kind = c.kind;
        particles.area = {24, 14, 24};
        particles.maxParticles = 10000;
        particles.emissionRate = 10000;
        // Relative to the camera: 8 ahead along the view and 2 above, so the emitter's area covers
        // what the camera sees.
        weather.GetTransform().SetLocalPosition({0, 2, 8});
        if (c.kind == engine::ParticleKind::Snow) {
            particles.speed = 1.5f;
            particles.size = 0.07f;
            particles.color = engine::Color{1, 1, 1, 0.9f};
        }
        Frames(3);
        const engine::PixelImage wet = Capture();
        KeepShot(wet, c.name);
        c.difference = MeanDifference(dry, wet);
    }
    // The two rain cases differ only in level, which makes their ratio a test of how quality
    // scales the particles.
    EXPECT_GT(cases[0].difference, 0.15);
    EXPECT_GT(cases[1].difference, 1.5 * cases[0].difference);
    EXPECT_GT(cases[2].difference, 0.5);
}

}  // namespace
}  // namespace qm::test
