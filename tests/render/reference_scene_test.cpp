#include <algorithm>
#include <string>

#include <gtest/gtest.h>

#include "engine/platform/application.h"
#include "engine/platform/sdl/sdl_platform.h"
#include "engine/render/render_system.h"
#include "engine/render/window.h"
#include "tests/render/render_fixture.h"

namespace qm::test {
namespace {

// A camera 5 m in front of a red box at eye height, looking straight at it, under a given sky and
// lighting. The horizon runs through the middle row of the picture.
std::string ReferenceScene(const std::string& lighting, float sun = 1.0f, const std::string& extra = "") {
    return R"({"objects": [
  {"id": 1, "name": "Camera", "transform": {"position": [0, 1, -5]},
   "components": [{"type": "Camera", "fields": {"fieldOfView": 60, "skyTop": [0.1, 0.3, 0.8],
                                                "skyHorizon": [0.8, 0.9, 1.0]}}]},
  {"id": 2, "name": "Sun", "transform": {"rotation": [40, 20, 0]},
   "components": [{"type": "DirectionalLight", "fields": {"intensity": )" +
           std::to_string(sun) + R"(}}]},
  {"id": 3, "name": "Box", "transform": {"position": [0, 1, 0]},
   "components": [{"type": "MeshRenderer", "fields": {"mesh": {"kind": "Box", "size": [1, 1, 1]},
                   "material": {"color": [0.9, 0.08, 0.08], "specular": 0}}}]},
  {"id": 4, "name": "Lighting", "components": [{"type": "SceneLighting", "fields": )" +
           lighting + R"(}]})" + extra + R"(
]})";
}

const std::string kDay = R"({"ambientIntensity": 0.5, "fogDensity": 0})";
const std::string kNight = R"({"ambientSky": [0.1, 0.12, 0.25], "ambientGround": [0.03, 0.03, 0.05],
  "ambientIntensity": 0.3, "fogDensity": 0, "overrideSky": true, "skyTop": [0.01, 0.015, 0.05],
  "skyHorizon": [0.05, 0.06, 0.12], "stars": 0.8})";
// With a dim moon instead of the sun: a headlight from the camera onto the box.
const std::string kNightLights = R"(,
  {"id": 5, "name": "Headlight", "transform": {"position": [0, 1, -4.5]},
   "components": [{"type": "SpotLight", "fields": {"intensity": 3, "range": 20, "spotAngle": 40}}]})";

bool Near(glm::ivec3 actual, glm::vec3 expected01, int tolerance) {
    const glm::ivec3 e(glm::round(expected01 * 255.0f));
    return glm::all(glm::lessThanEqual(glm::abs(actual - e), glm::ivec3(tolerance)));
}

class ReferenceSceneTest : public RenderFixture {};

TEST_F(ReferenceSceneTest, SkyGradientAndLitRedBoxAtKnownPixels) {
    BootScene(ReferenceScene(kDay));
    Frames(1);
    const engine::PixelImage shot = Capture();
    KeepShot(shot, "reference_day");
    ASSERT_EQ(shot.width, 320);
    ASSERT_EQ(shot.height, 180);

    // The horizon row at the left edge is the authored horizon colour.
    const glm::ivec3 horizon = PixelAt(shot, 4, 90);
    EXPECT_TRUE(Near(horizon, {0.8f, 0.9f, 1.0f}, 8)) << horizon.r << "," << horizon.g << "," << horizon.b;
    // Higher up the sky turns towards the authored top colour: less red, still blue.
    const glm::ivec3 high = PixelAt(shot, 4, 2);
    EXPECT_LT(high.r, horizon.r - 60);
    EXPECT_GT(high.b, high.r + 100);

    // The box in the middle is clearly red and lit (brighter than ambient alone would make it).
    const glm::ivec3 box = PixelAt(shot, 160, 90);
    EXPECT_GT(box.r, 150);
    EXPECT_LT(box.g, 70);
    EXPECT_LT(box.b, 70);
}

TEST_F(ReferenceSceneTest, NightIsDarkButTheHeadlightStillShowsTheBox) {
    BootScene(ReferenceScene(kDay));
    Frames(1);
    const engine::PixelImage day = Capture();

    RestartEngine();
    BootScene(ReferenceScene(kNight, 0.08f, kNightLights));
    Frames(1);
    const engine::PixelImage night = Capture();
    KeepShot(night, "reference_night");

    EXPECT_GT(MeanBrightness(day), 3.0 * MeanBrightness(night));
    const glm::ivec3 sky = PixelAt(night, 4, 20);
    EXPECT_LT(sky.r + sky.g + sky.b, 90);
    const glm::ivec3 box = PixelAt(night, 160, 90);
    EXPECT_GT(box.r, 120);
    EXPECT_GT(box.r, 3 * box.g);
}

// Without a camera the picture is black (and the 3D images are let go); with the camera back the
// scene is drawn again as before.
TEST_F(ReferenceSceneTest, TheSceneReturnsWhenItsCameraComesBack) {
    BootScene(ReferenceScene(kDay));
    Frames(1);
    const glm::ivec3 before = PixelAt(Capture(), 160, 90);
    engine::SceneObject* camera = E().FindByPath("//Camera");
    ASSERT_NE(camera, nullptr);
    camera->SetActive(false);
    Frames(1);
    const glm::ivec3 without = PixelAt(Capture(), 160, 90);
    EXPECT_EQ(without, glm::ivec3(0));
    camera->SetActive(true);
    Frames(1);
    EXPECT_EQ(PixelAt(Capture(), 160, 90), before);
    EXPECT_GT(before.r, 150);
}

TEST_F(ReferenceSceneTest, DrawingFollowsAResize) {
    BootScene(ReferenceScene(kDay));
    Frames(1);
    _display.platform->GetWindow().Resize({480, 200});
    Frames(2);
    const engine::PixelImage shot = Capture();
    ASSERT_EQ(shot.width, 480);
    ASSERT_EQ(shot.height, 200);
    const glm::ivec3 box = PixelAt(shot, 240, 100);
    EXPECT_GT(box.r, 150);
    EXPECT_LT(box.g, 70);
    const glm::ivec3 horizon = PixelAt(shot, 4, 100);
    EXPECT_TRUE(Near(horizon, {0.8f, 0.9f, 1.0f}, 8));
}

// Higher quality levels add the sun's shadow: the ground behind the box (away from the sun) darkens.
TEST_F(ReferenceSceneTest, ShadowsAppearFromQualityLevelFour) {
    const std::string ground = R"(,
  {"id": 6, "name": "Ground", "components": [{"type": "MeshRenderer", "fields": {
     "mesh": {"kind": "Plane", "size": [40, 0, 40]}, "material": {"color": [0.6, 0.6, 0.6], "specular": 0}}}]})";
    BootScene(ReferenceScene(kDay, 1.0f, ground));
    // The sun shines from behind the camera, down at 40°: the box's shadow falls on the ground
    // just below and beside it.
    struct Case {
        int level;
        double darkest = 255.0;
    };
    Case cases[] = {{3}, {4}, {5}};
    for (Case& c : cases) {
        E().App().SetQualityLevel(c.level);
        Frames(1);
        const engine::PixelImage shot = Capture();
        KeepShot(shot, "shadow_level_" + std::to_string(c.level));
        for (int y = 110; y < 135; ++y) {
            for (int x = 110; x < 210; ++x) {
                const glm::ivec3 p = PixelAt(shot, x, y);
                c.darkest = std::min(c.darkest, (p.r + p.g + p.b) / 3.0);
            }
        }
    }
    EXPECT_GT(cases[0].darkest, cases[1].darkest + 30.0);
    EXPECT_NEAR(cases[1].darkest, cases[2].darkest, 20.0);
}

}  // namespace
}  // namespace qm::test
