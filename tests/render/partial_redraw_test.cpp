#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <string>

#include <gtest/gtest.h>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/platform/application.h"
#include "engine/render/camera.h"
#include "engine/render/gl/gl_renderer.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/point_light.h"
#include "engine/render/render_system.h"
#include "engine/render/ui/ui_cover.h"
#include "engine/scene/scene_manager.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/ui_rect.h"
#include "tests/render/render_fixture.h"

namespace qm::test {
namespace {

// A still camera over a lit floor with a box on it at each side, and a small box in the middle that
// turns like a car on a showroom's turntable.
const char* const kStage = R"({"objects": [
  {"id": 1, "name": "Camera", "transform": {"position": [0, 2.5, -8], "rotation": [12, 0, 0]},
   "components": [{"type": "Camera", "fields": {"fieldOfView": 50}}]},
  {"id": 2, "name": "Sun", "transform": {"rotation": [50, 30, 0]},
   "components": [{"type": "DirectionalLight", "fields": {"castShadows": true}}]},
  {"id": 3, "name": "Lamp", "transform": {"position": [0, 3, -1]},
   "components": [{"type": "PointLight", "fields": {"intensity": 2, "range": 8}}]},
  {"id": 4, "name": "Floor",
   "components": [{"type": "MeshRenderer", "fields": {"mesh": {"kind": "Plane", "size": [40, 0, 40]}}}]},
  {"id": 5, "name": "Left", "transform": {"position": [-3.5, 0.5, 1]},
   "components": [{"type": "MeshRenderer", "fields": {"mesh": {"kind": "Box", "size": [1, 1, 1]}}}]},
  {"id": 6, "name": "Right", "transform": {"position": [3.5, 0.5, 1]},
   "components": [{"type": "MeshRenderer", "fields": {"mesh": {"kind": "Box", "size": [1, 1, 1]}}}]},
  {"id": 7, "name": "Spinner", "transform": {"position": [0, 0.4, 0]},
   "components": [{"type": "MeshRenderer", "fields": {"mesh": {"kind": "Box", "size": [1.6, 0.8, 0.8]},
     "material": {"color": "#c03028ff", "specular": 0.8, "shininess": 60}}}]}
]})";

// Channels off by more than rounding between two pictures of one size.
int ChannelsOff(const engine::PixelImage& a, const engine::PixelImage& b) {
    EXPECT_EQ(a.rgba.size(), b.rgba.size());
    int off = 0;
    for (size_t i = 0; i < std::min(a.rgba.size(), b.rgba.size()); ++i) {
        off += std::abs(static_cast<int>(a.rgba[i]) - static_cast<int>(b.rgba[i])) > 2 ? 1 : 0;
    }
    return off;
}

class PartialRedrawTest : public RenderFixture {
  protected:
    void SetUp() override {
        RenderFixture::SetUp();
        BootScene(kStage, {480, 270});
        E().App().SetQualityLevel(3);
        Frames(4);
    }
    engine::SceneObject& Named(const char* name) {
        engine::SceneObject* found = E().Scenes().ActiveScene()->Find(name);
        EXPECT_NE(found, nullptr) << name;
        return *found;
    }
    void Turn(float degrees) {
        Named("Spinner").GetTransform().SetLocalRotation(
            glm::angleAxis(glm::radians(degrees), glm::vec3(0.0f, 1.0f, 0.0f)));
    }
    // A plain image over the whole window, on a canvas of its own.
    engine::SceneObject& OverTheWindow(const char* name) {
        engine::SceneObject& canvas = E().Scenes().ActiveScene()->CreateObject("Canvas");
        canvas.Attach<engine::UiRect>();
        canvas.Attach<engine::Canvas>();
        engine::SceneObject& image = E().Scenes().ActiveScene()->CreateObject(name, &canvas);
        auto& rect = image.Attach<engine::UiRect>();
        rect.anchorMin = {0.0f, 0.0f};
        rect.anchorMax = {1.0f, 1.0f};
        rect.size = {0.0f, 0.0f};
        image.Attach<engine::Image>();
        return image;
    }
    const engine::SceneArea& Area() { return _display.render->LastFrame().sceneArea; }
    engine::PixelImage Kept() {
        engine::PixelImage image;
        auto& gl = dynamic_cast<engine::gl::GlRenderer&>(_display.render->GetRenderer());
        EXPECT_TRUE(gl.ReadKeptScene(image));
        return image;
    }
};

// While only the spinner turns, each frame redraws a rectangle round it, well inside the view, and
// what builds up over many such frames is the picture a whole redraw paints.
TEST_F(PartialRedrawTest, TurningAPropRedrawsOnlyRoundItAndLeavesTheWholePicture) {
    for (int step = 1; step <= 24; ++step) {
        Turn(static_cast<float>(step) * 7.5f);
        Frames(1);
        ASSERT_TRUE(_display.render->Stats().drawn);
        ASSERT_FALSE(Area().whole) << step;
        ASSERT_FALSE(Area().Empty()) << step;
        const glm::vec2 span = Area().max - Area().min;
        EXPECT_LT(span.x * span.y, 0.25f) << step;
        // The view's middle, where the spinner stands, is inside; its corners, and the side boxes, not.
        EXPECT_TRUE(glm::all(glm::lessThan(Area().min, glm::vec2(0.5f))));
        EXPECT_TRUE(glm::all(glm::greaterThan(Area().max, glm::vec2(0.5f))));
        EXPECT_GT(Area().min.x, 0.2f);
        EXPECT_LT(Area().max.x, 0.8f);
    }
    const engine::PixelImage partial = Kept();
    KeepShot(partial, "partial-redraw-built-up");
    _display.render->RequestRedraw();
    Frames(1);
    ASSERT_TRUE(Area().whole);
    const engine::PixelImage whole = Kept();
    KeepShot(whole, "partial-redraw-whole");
    EXPECT_EQ(ChannelsOff(partial, whole), 0);
}

// A camera, a light, sun shadows (thrown outside what moves) or a redraw asked for redraw the whole
// view; a prop that goes, only where it stood.
TEST_F(PartialRedrawTest, CameraLightsAndShadowsRedrawTheWholeView) {
    struct Case {
        const char* what;
        std::function<void()> change;
        bool whole;
    };
    const Case cases[] = {
        {"the camera moves",
         [this] {
             Named("Camera").GetTransform().SetLocalPosition({0.2f, 2.5f, -8.0f});
         },
         true},
        {"a light changes", [this] { Named("Lamp").Find<engine::PointLight>()->range = 5.0f; }, true},
        {"a prop goes", [this] { Named("Left").SetActive(false); }, false},
        {"sun shadows are drawn",
         [this] {
             E().App().SetQualityLevel(4);
             Frames(2);
             Turn(30.0f);
         },
         true},
        {"only a redraw is asked", [this] { _display.render->RequestRedraw(); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.change();
        Frames(1);
        ASSERT_TRUE(_display.render->Stats().drawn);
        EXPECT_EQ(Area().whole, c.whole);
        EXPECT_FALSE(Area().Empty());
    }
    // A prop that went is redrawn away: the kept picture is the one a whole redraw paints.
    E().App().SetQualityLevel(3);
    Frames(2);
    Named("Right").SetActive(false);
    Frames(1);
    ASSERT_FALSE(Area().whole);
    const engine::PixelImage partial = Kept();
    _display.render->RequestRedraw();
    Frames(1);
    const engine::PixelImage whole = Kept();
    EXPECT_EQ(ChannelsOff(partial, whole), 0);
}

// A dim over the whole window is blended into the 3D view's own picture (only where the view is
// redrawn); the window shows what it shows when the UI draws the dim itself.
TEST_F(PartialRedrawTest, ADimOverTheWholeWindowLooksAsWhenTheUiDrawsIt) {
    engine::SceneObject& dim = OverTheWindow("Dim");
    auto& rect = *dim.Find<engine::UiRect>();
    rect.pivot = {0.0f, 0.5f};
    dim.Find<engine::Image>()->color = engine::Color{0.04f, 0.07f, 0.13f, 0.65f};
    Frames(2);
    // The dim is found over the whole picture and folded into the view's picture.
    Turn(5.0f);
    Frames(1);
    uint32_t color = 0;
    ASSERT_NE(_display.render->LastFrame().ui, nullptr);
    ASSERT_TRUE(engine::PlainQuadOverPicture(*_display.render->LastFrame().ui, 0,
                                             _display.render->GetRenderer().DrawableSize(), color));
    EXPECT_EQ(color >> 24, 166u);
    for (int step = 1; step <= 6; ++step) {
        Turn(static_cast<float>(step) * 10.0f);
        Frames(1);
        ASSERT_FALSE(Area().whole);
    }
    const engine::PixelImage folded = Capture();
    KeepShot(folded, "dim-folded");
    // A few pixels short of the right edge, the dim is the UI's own to draw.
    rect.size = {-8.0f, 0.0f};
    Frames(2);
    const engine::PixelImage drawn = Capture();
    KeepShot(drawn, "dim-drawn-by-ui");
    ASSERT_EQ(folded.width, drawn.width);
    int off = 0;
    for (int y = 0; y < folded.height; ++y) {
        for (int x = 0; x < folded.width - 16; ++x) {
            const glm::ivec3 a = PixelAt(folded, x, y);
            const glm::ivec3 b = PixelAt(drawn, x, y);
            off += glm::any(glm::greaterThan(glm::abs(a - b), glm::ivec3(2))) ? 1 : 0;
        }
    }
    EXPECT_EQ(off, 0);
    // The dim is there at all: the picture is darker than without it.
    dim.SetActive(false);
    Frames(2);
    EXPECT_LT(MeanBrightness(folded), MeanBrightness(Capture()) * 0.6);
    // And the window's own picture, kept between frames, carries it only while it is shown.
    const engine::PixelImage kept = Kept();
    dim.SetActive(true);
    rect.size = {0.0f, 0.0f};
    Frames(2);
    EXPECT_LT(MeanBrightness(Kept()), MeanBrightness(kept) * 0.6);
}

// Behind a window that hides it, the turning prop is not redrawn at all; once the window goes, the
// view is redrawn whole, as it now stands.
TEST_F(PartialRedrawTest, AWindowThatHidesTheViewStopsItsRedraws) {
    engine::SceneObject& window = OverTheWindow("Window");
    auto& image = *window.Find<engine::Image>();
    struct Case {
        const char* what;
        float alpha;
        bool redrawn;
    };
    for (const Case c :
         {Case{"a see-through window", 0.8f, true}, Case{"a window that hides it", 0.97f, false}}) {
        SCOPED_TRACE(c.what);
        image.color = engine::Color{0.05f, 0.08f, 0.15f, c.alpha};
        Frames(2);
        const uint64_t drawn = _display.render->DrawnFrames();
        for (int step = 1; step <= 5; ++step) {
            Turn(static_cast<float>(step) * 15.0f);
            Frames(1);
        }
        EXPECT_EQ(_display.render->DrawnFrames() - drawn, c.redrawn ? 5u : 0u);
    }
    // A change of the window itself is drawn, over the kept picture, however often.
    for (const float alpha : {0.98f, 0.99f, 0.98f}) {
        image.color.a = alpha;
        Frames(1);
        ASSERT_TRUE(_display.render->Stats().drawn);
        EXPECT_TRUE(Area().Empty()) << alpha;
    }
    window.SetActive(false);
    Frames(1);
    ASSERT_TRUE(_display.render->Stats().drawn);
    EXPECT_TRUE(Area().whole);
    const engine::PixelImage shown = Kept();
    _display.render->RequestRedraw();
    Frames(1);
    EXPECT_EQ(ChannelsOff(shown, Kept()), 0);
}

}  // namespace
}  // namespace qm::test
