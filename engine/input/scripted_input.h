#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/engine_extension.h"
#include "engine/input/input.h"

namespace qm::engine {

// The input backend of headless runs: a script queues key, pointer and axis actions, and each lands
// at the next frame's platform-event step, exactly as a window's events would.
class ScriptedInput final : public EngineExtension {
  public:
    // Pointer actions also go to `pointerTo` when given: whoever assembles the run hands them to the
    // interface there, as a window's events are.
    using PointerSink = std::function<void(const PointerInput&)>;
    // Hears every scripted key going down (the runner turns arrows and Enter into menu navigation).
    using NavigationSink = std::function<void(Key)>;
    explicit ScriptedInput(Input& input, PointerSink pointerTo = {}, NavigationSink navigateTo = {});

    // "throttle" 0..1, "brake" 0..1, "steer" -1..1, "handbrake" 0..1. False for an unknown name.
    bool SetAxis(std::string_view name, float value);
    void ClearAxis(std::string_view name);
    void PressKey(Key key);
    void ReleaseKey(Key key);
    // Down in the next frame, up in the one after.
    void TapKey(Key key);
    // A finger pressing at `position` (window pixels from the top left) in the next frame and lifting
    // in the one after.
    void Click(glm::vec2 position);

    FramePhases Phases() const override { return {FramePhase::Input}; }
    void RunPhase(FramePhase) override;

  private:
    struct Action {
        enum class Kind { Axis, ClearAxis, KeyDown, KeyUp, Pointer } kind;
        std::string axis;
        float value = 0.0f;
        Key key = Key::Unknown;
        PointerInput pointer;
    };
    void Pointer(const PointerInput& pointer);
    void Navigate(Key key);

    Input& _input;
    PointerSink _pointerTo;
    NavigationSink _navigateTo;
    std::vector<Action> _now;
    std::vector<Action> _next;
};

}  // namespace qm::engine
