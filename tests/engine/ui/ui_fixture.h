#pragma once

#include <string>

#include <gtest/gtest.h>
#include <glm/glm.hpp>

#include "engine/core/scene.h"
#include "engine/runtime/engine.h"
#include "engine/scene/scene_manager.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_system.h"
#include "tests/support/engine_fixture.h"

namespace qm::test {

// Where a rectangle goes in its parent.
struct RectSpec {
    glm::vec2 anchorMin{0.5f};
    glm::vec2 anchorMax{0.5f};
    glm::vec2 pivot{0.5f};
    glm::vec2 position{0.0f};
    glm::vec2 size{100.0f};
};

// A booted engine with one empty scene and helpers to build UI trees in code. The screen is
// 1920×1080 and canvases default to that reference resolution, so canvas units are pixels and the
// canvas origin is the screen centre (960, 540).
class UiFixture : public EngineFixture {
  protected:
    void SetUp() override {
        EngineFixture::SetUp();
        ASSERT_TRUE(BootEmptyScene());
        scene = E().Scenes().ActiveScene();
        ui = E().FindExtension<engine::UiSystem>();
        ASSERT_NE(ui, nullptr);
    }

    engine::SceneObject& MakeCanvas(const std::string& name = "Canvas", int sortOrder = 0) {
        engine::SceneObject& o = scene->CreateObject(name);
        o.Attach<engine::UiRect>();
        o.Attach<engine::Canvas>().sortOrder = sortOrder;
        return o;
    }

    engine::UiRect& MakeRect(engine::SceneObject& parent, const std::string& name,
                             const RectSpec& recipe = {}) {
        engine::SceneObject& o = scene->CreateObject(name, &parent);
        auto& rect = o.Attach<engine::UiRect>();
        rect.anchorMin = recipe.anchorMin;
        rect.anchorMax = recipe.anchorMax;
        rect.pivot = recipe.pivot;
        rect.anchorOffset = recipe.position;
        rect.size = recipe.size;
        return rect;
    }

    engine::Image& MakeImage(engine::SceneObject& parent, const std::string& name,
                             const RectSpec& recipe = {}) {
        return MakeRect(parent, name, recipe).Owner().Attach<engine::Image>();
    }

    // A button with its own image as the tint target, at `position` (canvas units from the parent's
    // centre).
    engine::Button& MakeButton(engine::SceneObject& parent, const std::string& name, glm::vec2 position = {},
                               glm::vec2 size = {100.0f, 100.0f}) {
        engine::Image& image =
            MakeImage(parent, name, RectSpec{{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, position, size});
        auto& button = image.Owner().Attach<engine::Button>();
        button.targetGraphic.Reset(&image);
        return button;
    }

    static glm::vec2 Screen(glm::vec2 canvasPoint) { return canvasPoint + glm::vec2(960.0f, 540.0f); }

    // Queues a pointer event and runs the frame that handles it.
    void Pointer(const engine::PointerEvent& event) {
        ui->QueuePointer(event);
        Frames(1);
    }
    void Tap(glm::vec2 screen) {
        ui->QueuePointer(engine::PointerEvent::Down(screen));
        ui->QueuePointer(engine::PointerEvent::Up(screen));
        Frames(1);
    }
    void Navigate(const engine::NavigationEvent& event) {
        ui->QueueNavigation(event);
        Frames(1);
    }

    engine::Scene* scene = nullptr;
    engine::UiSystem* ui = nullptr;
};

// Names table cases after their `name` field.
struct CaseName {
    template <class P>
    std::string operator()(const ::testing::TestParamInfo<P>& param) const {
        return param.param.name;
    }
};

inline void ExpectNear(glm::vec2 actual, glm::vec2 expected, float tolerance = 1e-3f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
}

}  // namespace qm::test
