#pragma once

#include <array>
#include <bitset>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "engine/input/key.h"

namespace qm::engine {

// One pointer happening: a finger (or the mouse, which acts as finger 0) going down, moving, going
// up, or being cancelled (focus lost mid-touch). Positions are in window pixels from the top left.
struct PointerInput {
    enum class Kind : uint8_t { Down, Move, Up, Cancel };
    Kind kind = Kind::Move;
    int id = 0;
    glm::vec2 position{0.0f};
};

struct Pointer {
    int id = 0;
    glm::vec2 position{0.0f};
    glm::vec2 pressPosition{0.0f};
};

// What the player is doing with keyboard, pointer and gamepad this frame, fed by a backend (SDL in a
// window; the automation runner's script headless). Edges ("pressed this frame") last exactly one
// frame: BeginFrame() clears them before the platform events of the next frame arrive.
//
// Driving is read through named axes: "throttle" 0..1 (Up / W / right trigger), "brake" 0..1
// (Down / S / left trigger), "steer" -1..1 (Left / A, Right / D, left stick), "handbrake" 0..1
// (Space / gamepad south button). A script's override of an axis wins until it is cleared.
class Input {
  public:
    Input() = default;

    void BeginFrame();

    bool KeyHeld(Key key) const { return _held.test(Index(key)); }
    bool KeyPressed(Key key) const { return _pressed.test(Index(key)); }
    bool KeyReleased(Key key) const { return _released.test(Index(key)); }

    // Fingers on the screen now (the mouse while a button is held), oldest first.
    const std::vector<Pointer>& Pointers() const { return _pointers; }
    // Pointer events of this frame in arrival order (what the UI layer consumes).
    const std::vector<PointerInput>& PointerEvents() const { return _pointerEvents; }
    // Where the mouse (or the last finger) is, even while nothing is pressed.
    glm::vec2 HoverPosition() const { return _hover; }
    bool PointerPressed() const { return _pointerPressed; }
    bool PointerReleased() const { return _pointerReleased; }

    bool GamepadConnected() const { return _gamepadConnected; }
    float GamepadAxisValue(GamepadAxis axis) const { return _axes[static_cast<size_t>(axis)]; }
    bool GamepadHeld(GamepadButton button) const { return _buttons.test(static_cast<size_t>(button)); }
    bool GamepadPressed(GamepadButton button) const {
        return _buttonsPressed.test(static_cast<size_t>(button));
    }

    // The named driving axes; 0 for a name that is not one of them.
    float Axis(std::string_view name) const;
    static bool IsAxisName(std::string_view name);
    // Pins an axis at `value` (clamped to its range) until cleared. False for an unknown name.
    bool SetAxisOverride(std::string_view name, float value);
    void ClearAxisOverride(std::string_view name);
    void ClearAxisOverrides();
    // While held, every driving axis reads 0, devices and overrides alike (something covers the game,
    // such as a full-screen advertisement); keys, pointers and the pad still arrive for the UI.
    void SetAxesHeld(bool held) { _axesHeld = held; }
    bool AxesHeld() const { return _axesHeld; }

    // Backend feeding. Repeated downs of a held key are ignored.
    void FeedKey(Key key, bool down);
    void FeedPointer(const PointerInput& event);
    void FeedHover(glm::vec2 position) { _hover = position; }
    void FeedGamepadConnected(bool connected);
    void FeedGamepadAxis(GamepadAxis axis, float value);
    void FeedGamepadButton(GamepadButton button, bool down);
    // Lets go of every key, finger and button (focus lost: their up events will never come).
    void ReleaseAll();

  private:
    enum AxisId { kThrottle, kBrake, kSteer, kHandbrake, kAxisCount };
    static int AxisIndex(std::string_view name);
    float DeviceAxis(int axis) const;
    static size_t Index(Key key) { return static_cast<size_t>(key); }

    static constexpr size_t kKeys = static_cast<size_t>(Key::Count);
    static constexpr size_t kButtons = static_cast<size_t>(GamepadButton::Count);
    std::bitset<kKeys> _held, _pressed, _released;
    std::vector<Pointer> _pointers;
    std::vector<PointerInput> _pointerEvents;
    glm::vec2 _hover{0.0f};
    bool _pointerPressed = false;
    bool _pointerReleased = false;
    bool _gamepadConnected = false;
    std::array<float, static_cast<size_t>(GamepadAxis::Count)> _axes{};
    std::bitset<kButtons> _buttons, _buttonsPressed;
    std::array<bool, kAxisCount> _overridden{};
    std::array<float, kAxisCount> _overrides{};
    bool _axesHeld = false;
};

}  // namespace qm::engine
