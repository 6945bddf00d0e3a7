#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "engine/render/camera.h"
#include "engine/render/directional_light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/null_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/point_light.h"
#include "engine/render/render_system.h"
#include "engine/render/scene_lighting.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_manager.h"
#include "tests/support/engine_fixture.h"

namespace qm::test {
namespace {

// A headless engine drawing through the null renderer: a camera looking at a box.
class RenderSystemTest : public EngineFixture {
  protected:
    void SetUp() override {
        EngineFixture::SetUp();
        ASSERT_TRUE(BootEmptyScene());
        scene = E().Scenes().ActiveScene();
        auto renderer = std::make_unique<engine::NullRenderer>();
        null = renderer.get();
        render = &E().AddExtension(std::make_unique<engine::RenderSystem>(E(), std::move(renderer)));
        engine::SceneObject& cameraObject = scene->CreateObject("Camera");
        camera = &cameraObject.Attach<engine::Camera>();
        engine::SceneObject& boxObject = scene->CreateObject("Box");
        box = &boxObject.Attach<engine::MeshRenderer>();
        boxObject.GetTransform().SetLocalPosition({0, 0, 5});
    }

    engine::Scene* scene = nullptr;
    engine::NullRenderer* null = nullptr;
    engine::RenderSystem* render = nullptr;
    engine::Camera* camera = nullptr;
    engine::MeshRenderer* box = nullptr;
};

TEST_F(RenderSystemTest, AStillSceneIsDrawnOnceThenOnlyWhenSomethingVisibleChanges) {
    EXPECT_FALSE(render->FirstPresentTime());
    const auto beforeFirst = std::chrono::system_clock::now();
    Frames(10);
    EXPECT_EQ(null->DrawnFrames(), 1u);
    EXPECT_EQ(null->PresentedFrames(), 1u);
    ASSERT_TRUE(render->FirstPresentTime());
    const auto firstShown = *render->FirstPresentTime();
    EXPECT_GE(firstShown, beforeFirst);
    EXPECT_LE(firstShown, std::chrono::system_clock::now());
    EXPECT_EQ(render->SkippedFrames(), 9u);

    struct Change {
        const char* name;
        std::function<void()> apply;
    };
    const Change changes[] = {
        {"box moved",
         [&] {
             box->GetTransform().SetLocalPosition({0, 1, 5});
         }},
        {"box colour",
         [&] {
             box->material.color = engine::Color{1, 0, 0, 1};
         }},
        {"box texture", [&] { box->material.texture = "asphalt"; }},
        {"box shape", [&] { box->mesh.size = glm::vec3(2.0f); }},
        {"box hidden", [&] { box->Owner().SetActive(false); }},
        {"box shown", [&] { box->Owner().SetActive(true); }},
        {"camera turned",
         [&] {
             camera->GetTransform().SetLocalEulerDegrees({0, 10, 0});
         }},
        {"camera zoomed", [&] { camera->fieldOfView = 40.0f; }},
        {"sky colour",
         [&] {
             camera->skyTop = engine::Color{0, 0, 0, 1};
         }},
        {"light added", [&] { scene->CreateObject("Lamp").Attach<engine::PointLight>(); }},
        {"lighting changed",
         [&] { scene->CreateObject("Lighting").Attach<engine::SceneLighting>().fogDensity = 0.1f; }},
        {"redraw requested", [&] { render->RequestRedraw(); }},
    };
    uint64_t drawn = null->DrawnFrames();
    for (const Change& change : changes) {
        change.apply();
        Frames(1);
        EXPECT_EQ(null->DrawnFrames(), drawn + 1) << change.name;
        Frames(3);
        EXPECT_EQ(null->DrawnFrames(), drawn + 1) << change.name << " (then still)";
        drawn = null->DrawnFrames();
    }
}

TEST_F(RenderSystemTest, FallingParticlesRedrawEveryFrame) {
    Frames(2);
    const uint64_t before = null->DrawnFrames();
    scene->CreateObject("Rain").Attach<engine::ParticleSystem>();
    Frames(5);
    EXPECT_EQ(null->DrawnFrames(), before + 5);
    EXPECT_GT(null->LastParticleCount(), 0u);
}

TEST_F(RenderSystemTest, GathersEnabledPartsWithCamerasInDepthOrder) {
    engine::SceneObject& overlay = scene->CreateObject("Overlay");
    auto& second = overlay.Attach<engine::Camera>();
    second.depth = 5;
    second.fieldOfView = 30.0f;
    camera->depth = 1;
    scene->CreateObject("Hidden").Attach<engine::MeshRenderer>().SetEnabled(false);
    engine::SceneObject& off = scene->CreateObject("Off");
    off.Attach<engine::MeshRenderer>();
    off.SetActive(false);
    scene->CreateObject("Sun").Attach<engine::DirectionalLight>().intensity = 0.4f;
    Frames(1);
    const engine::RenderFrame& frame = render->LastFrame();
    ASSERT_EQ(frame.views.size(), 2u);
    EXPECT_FLOAT_EQ(frame.views.back().fieldOfView, 30.0f);
    EXPECT_EQ(frame.draws.size(), 1u);
    EXPECT_TRUE(frame.environment.hasSun);
    EXPECT_FLOAT_EQ(frame.environment.sunIntensity, 0.4f);
    EXPECT_EQ(null->LastViewCount(), 2u);
}

TEST_F(RenderSystemTest, TheActiveScenesLightingWins) {
    WriteBuildList({"Main", "Night"});
    WriteContent("scenes/Night.scene.json",
                 R"({"objects": [{"id": 1, "name": "NightLighting",
                     "components": [{"type": "SceneLighting", "fields": {"fogDensity": 0.05}}]}]})");
    scene->CreateObject("DayLighting").Attach<engine::SceneLighting>().fogDensity = 0.001f;
    ASSERT_TRUE(E().Scenes().LoadBuildList());
    engine::Scene* night = E().Scenes().LoadSceneNow("Night");
    ASSERT_NE(night, nullptr);
    Frames(1);
    EXPECT_FLOAT_EQ(render->LastFrame().environment.fogDensity, 0.001f);
    E().Scenes().SetActiveScene(night);
    Frames(1);
    EXPECT_FLOAT_EQ(render->LastFrame().environment.fogDensity, 0.05f);
}

TEST_F(RenderSystemTest, TheNullRendererHasNoPixelsForAScreenshot) {
    Frames(1);
    const std::filesystem::path file = _temp.path() / "shot.png";
    std::string error;
    EXPECT_FALSE(render->SaveScreenshot(file, error));
    EXPECT_NE(error.find("null renderer"), std::string::npos) << error;
    EXPECT_FALSE(std::filesystem::exists(file));
}

}  // namespace
}  // namespace qm::test
