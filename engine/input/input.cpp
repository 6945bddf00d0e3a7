/*
 * Turns the events a backend feeds into per-frame input state, and combines keys, pad and script
 * overrides into four driving axes. A frame starts with BeginFrame, which wipes the edges and the
 * event list; the Feed functions then update what is held and record new edges for readers that
 * come after them. An axis read goes from name to index, then to the override if one is set, and
 * otherwise to the devices. Held state carries over between frames until a new event or ReleaseAll
 * changes it.
 */
#include "engine/input/input.h"

#include <algorithm>
#include <cmath>

namespace qm::engine {

namespace {

// The order must match AxisId, since the position found here indexes the override arrays and picks
// the case in DeviceAxis.
constexpr std::string_view kAxisNames[] = {"throttle", "brake", "steer", "handbrake"};
constexpr float kStickDeadZone = 0.15f;
constexpr float kTriggerDeadZone = 0.05f;

// Rescales what lies beyond the zone, so output grows from 0 at its edge and still reaches 1: with
// zone 0.15, 0.575 gives 0.425 / 0.85 = 0.5, and -0.575 gives -0.5.
float DeadZone(float value, float zone) {
    const float magnitude = std::abs(value);
    if (magnitude <= zone) {
        return 0.0f;
    }
    return std::copysign((magnitude - zone) / (1.0f - zone), value);
}

}  // namespace

void Input::BeginFrame() {
    _pressed.reset();
    _released.reset();
    _buttonsPressed.reset();
    _pointerEvents.clear();
    _pointerPressed = false;
    _pointerReleased = false;
}

void Input::FeedKey(Key key, bool down) {
    const size_t i = Index(key);
    // Count is ruled out before the bitset is tested, because it lies one past the last bit and
    // test() would throw. A down and an up within one frame leave both edges set.
    if (key == Key::Unknown || key == Key::Count || _held.test(i) == down) {
        return;
    }
    _held.set(i, down);
    (down ? _pressed : _released).set(i);
}

void Input::FeedPointer(const PointerInput& event) {
    _pointerEvents.push_back(event);
    _hover = event.position;
    auto it =
        std::find_if(_pointers.begin(), _pointers.end(), [&](const Pointer& p) { return p.id == event.id; });
    switch (event.kind) {
        case PointerInput::Kind::Down:
            if (it == _pointers.end()) {
                _pointers.push_back(Pointer{event.id, event.position, event.position});
            } else {
                // A second down of a finger already listed restarts its press in place, so an id
                // is never listed twice.
                it->position = event.position;
                it->pressPosition = event.position;
            }
            _pointerPressed = true;
            break;
        case PointerInput::Kind::Move:
            if (it != _pointers.end()) {
                it->position = event.position;
            }
            break;
        case PointerInput::Kind::Up:
        case PointerInput::Kind::Cancel:
            if (it != _pointers.end()) {
                _pointers.erase(it);
                _pointerReleased = true;
            }
            break;
    }
}

void Input::FeedGamepadConnected(bool connected) {
    _gamepadConnected = connected;
    if (!connected) {
        _axes.fill(0.0f);
        _buttons.reset();
    }
}

void Input::FeedGamepadAxis(GamepadAxis axis, float value) {
    const bool trigger = axis == GamepadAxis::LeftTrigger || axis == GamepadAxis::RightTrigger;
    _axes[static_cast<size_t>(axis)] = std::clamp(value, trigger ? 0.0f : -1.0f, 1.0f);
}

void Input::FeedGamepadButton(GamepadButton button, bool down) {
    const auto i = static_cast<size_t>(button);
    if (_buttons.test(i) == down) {
        return;
    }
    _buttons.set(i, down);
    if (down) {
        _buttonsPressed.set(i);
    }
}

void Input::ReleaseAll() {
    for (size_t i = 0; i < kKeys; ++i) {
        if (_held.test(i)) {
            _released.set(i);
        }
    }
    _held.reset();
    // Iterates over a copy because each Cancel erases its finger from _pointers. Going through
    // FeedPointer also puts the cancels in the frame's event list.
    const std::vector<Pointer> fingers = _pointers;
    for (const Pointer& p : fingers) {
        FeedPointer(PointerInput{PointerInput::Kind::Cancel, p.id, p.position});
    }
    _buttons.reset();
    _axes.fill(0.0f);
}

int Input::AxisIndex(std::string_view name) {
    for (int i = 0; i < kAxisCount; ++i) {
        if (kAxisNames[i] == name) {
            return i;
        }
    }
    return -1;
}

bool Input::IsAxisName(std::string_view name) {
    return AxisIndex(name) >= 0;
}

float Input::DeviceAxis(int axis) const {
    const auto key = [this](Key a, Key b) { return KeyHeld(a) || KeyHeld(b) ? 1.0f : 0.0f; };
    const auto pad = [this](GamepadAxis a, float zone) {
        return _gamepadConnected ? DeadZone(GamepadAxisValue(a), zone) : 0.0f;
    };
    const auto button = [this](GamepadButton b) { return _gamepadConnected && GamepadHeld(b) ? 1.0f : 0.0f; };
    switch (axis) {
        case kThrottle:
            return std::max(key(Key::Up, Key::W), pad(GamepadAxis::RightTrigger, kTriggerDeadZone));
        case kBrake:
            return std::max(key(Key::Down, Key::S), pad(GamepadAxis::LeftTrigger, kTriggerDeadZone));
        case kSteer:
            // Opposite keys cancel out and the stick adds to them: left held with the stick giving
            // 0.5 yields -0.5, while right held with 0.5 makes 1.5, clamped to 1.
            return std::clamp(
                key(Key::Right, Key::D) - key(Key::Left, Key::A) + pad(GamepadAxis::LeftX, kStickDeadZone),
                -1.0f, 1.0f);
        case kHandbrake:
            return std::max({key(Key::Space, Key::Space), button(GamepadButton::South),
                             button(GamepadButton::RightShoulder)});
        default:
            return 0.0f;
    }
}

float Input::Axis(std::string_view name) const {
    const int i = AxisIndex(name);
    // Holding hides overrides without erasing them, so they apply again once the hold ends.
    if (i < 0 || _axesHeld) {
        return 0.0f;
    }
    return _overridden[static_cast<size_t>(i)] ? _overrides[static_cast<size_t>(i)] : DeviceAxis(i);
}

bool Input::SetAxisOverride(std::string_view name, float value) {
    const int i = AxisIndex(name);
    if (i < 0) {
        return false;
    }
    const float low = i == kSteer ? -1.0f : 0.0f;
    _overridden[static_cast<size_t>(i)] = true;
    _overrides[static_cast<size_t>(i)] = std::clamp(value, low, 1.0f);
    return true;
}

void Input::ClearAxisOverride(std::string_view name) {
    const int i = AxisIndex(name);
    if (i >= 0) {
        _overridden[static_cast<size_t>(i)] = false;
    }
}

void Input::ClearAxisOverrides() {
    _overridden.fill(false);
}

}  // namespace qm::engine
