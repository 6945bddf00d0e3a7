#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>

#include <gtest/gtest.h>

#include "engine/core/component.h"
#include "engine/core/scene.h"
#include "engine/scene/scene_manager.h"
#include "engine/time/time.h"
#include "packages/tween/tweens.h"
#include "tests/support/engine_fixture.h"

namespace qm::test {

// A component with plain values to tween, and a one-shot hook run in the frame's update pass (before
// the tween step), to make tweens in the middle of a frame as game code does.
class Dial : public engine::Component {
  public:
    float value = 0.0f;
    glm::vec2 point{0.0f};
    engine::Color tint{0.0f, 0.0f, 0.0f, 0.0f};
    std::function<void()> duringFrame;

    void EveryFrame() override {
        if (duringFrame) {
            std::exchange(duringFrame, nullptr)();
        }
    }
};

inline tween::Tween DialTo(Dial& dial, float end, float duration) {
    return tween::Property(
        dial, [](const Dial& d) { return d.value; }, [](Dial& d, float v) { d.value = v; }, end, duration);
}

inline tween::Tween BlendTint(Dial& dial, const engine::Color& end, float duration) {
    return tween::BlendableProperty(
        dial, [](const Dial& d) { return d.tint; }, [](Dial& d, const engine::Color& c) { d.tint = c; }, end,
        duration);
}

// A headless engine with one loaded scene and a dial to tween.
class TweenTest : public EngineFixture {
  protected:
    void SetUp() override {
        EngineFixture::SetUp();
        ASSERT_TRUE(BootEmptyScene());
        scene = E().Scenes().ActiveScene();
        ASSERT_NE(scene, nullptr);
        dial = &Object("Dial").Attach<Dial>();
    }

    engine::SceneObject& Object(const std::string& name) { return scene->CreateObject(name); }
    uint64_t Frame() { return E().GetTime().FrameCount(); }
    // Runs one frame with `work` done in its update pass; returns that frame's number.
    uint64_t FrameDoing(std::function<void()> work) {
        dial->duringFrame = std::move(work);
        Frames(1);
        return Frame();
    }
    // Runs frames until `done` holds (at most `limit`); returns the frame it first held on, or 0.
    template <class F>
    uint64_t FrameWhen(F&& done, int limit = 600) {
        for (int i = 0; i < limit; ++i) {
            Frames(1);
            if (done()) {
                return Frame();
            }
        }
        return 0;
    }

    engine::Scene* scene = nullptr;
    Dial* dial = nullptr;
};

}  // namespace qm::test
