/*
 * Opens SDL game controllers and forwards one of them to Input. The pads are kept in _open in the
 * order they were opened, and the front one is active: axis and button events from the others are
 * dropped. Handle routes SDL's events, with device events changing the list through Open and
 * Close. When the active pad goes, the next in the list takes its place.
 */
#include "engine/platform/sdl/sdl_gamepads.h"

#include <algorithm>

#include <SDL.h>

#include "engine/input/input.h"

namespace qm::engine {

namespace {

// Translates SDL's button names into positions, so A becomes South and X becomes West. A button
// without a counterpart here returns false and leaves `out` untouched, and the caller then feeds
// nothing.
bool MapButton(Uint8 button, GamepadButton& out) {
    switch (button) {
        case SDL_CONTROLLER_BUTTON_A:
            out = GamepadButton::South;
            return true;
        case SDL_CONTROLLER_BUTTON_B:
            out = GamepadButton::East;
            return true;
        case SDL_CONTROLLER_BUTTON_X:
            out = GamepadButton::West;
            return true;
        case SDL_CONTROLLER_BUTTON_Y:
            out = GamepadButton::North;
            return true;
        case SDL_CONTROLLER_BUTTON_BACK:
            out = GamepadButton::Back;
            return true;
        case SDL_CONTROLLER_BUTTON_START:
            out = GamepadButton::Start;
            return true;
        case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
            out = GamepadButton::LeftShoulder;
            return true;
        case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
            out = GamepadButton::RightShoulder;
            return true;
        case SDL_CONTROLLER_BUTTON_DPAD_UP:
            out = GamepadButton::DpadUp;
            return true;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
            out = GamepadButton::DpadDown;
            return true;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
            out = GamepadButton::DpadLeft;
            return true;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
            out = GamepadButton::DpadRight;
            return true;
        case SDL_CONTROLLER_BUTTON_LEFTSTICK:
            out = GamepadButton::LeftStick;
            return true;
        case SDL_CONTROLLER_BUTTON_RIGHTSTICK:
            out = GamepadButton::RightStick;
            return true;
        default:
            return false;
    }
}

bool MapAxis(Uint8 axis, GamepadAxis& out) {
    switch (axis) {
        case SDL_CONTROLLER_AXIS_LEFTX:
            out = GamepadAxis::LeftX;
            return true;
        case SDL_CONTROLLER_AXIS_LEFTY:
            out = GamepadAxis::LeftY;
            return true;
        case SDL_CONTROLLER_AXIS_RIGHTX:
            out = GamepadAxis::RightX;
            return true;
        case SDL_CONTROLLER_AXIS_RIGHTY:
            out = GamepadAxis::RightY;
            return true;
        case SDL_CONTROLLER_AXIS_TRIGGERLEFT:
            out = GamepadAxis::LeftTrigger;
            return true;
        case SDL_CONTROLLER_AXIS_TRIGGERRIGHT:
            out = GamepadAxis::RightTrigger;
            return true;
        default:
            return false;
    }
}

// The instance id stays with a pad while it is connected, whereas device indices can shift as pads
// come and go. Pads are therefore compared by this id.
SDL_JoystickID InstanceOf(SDL_GameController* pad) {
    return SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad));
}

}  // namespace

// Picks up pads that are already plugged in. SDL may announce the same ones again as added
// devices, which Open recognises and ignores.
SdlGamepads::SdlGamepads(Input& input) : _input(input) {
    for (int i = 0; i < SDL_NumJoysticks(); ++i) {
        Open(i);
    }
}

// SDL's controller subsystem must still be running here, since the pads are closed through it.
SdlGamepads::~SdlGamepads() {
    for (SDL_GameController* pad : _open) {
        SDL_GameControllerClose(pad);
    }
}

void SdlGamepads::Open(int deviceIndex) {
    if (!SDL_IsGameController(deviceIndex)) {
        return;
    }
    SDL_GameController* pad = SDL_GameControllerOpen(deviceIndex);
    if (!pad) {
        return;
    }
    const SDL_JoystickID id = InstanceOf(pad);
    // Opening a pad twice gives the same controller with a higher reference count, so the extra
    // open is balanced by a close and the list keeps one entry per pad.
    if (std::any_of(_open.begin(), _open.end(), [&](SDL_GameController* p) { return InstanceOf(p) == id; })) {
        SDL_GameControllerClose(pad);
        return;
    }
    _open.push_back(pad);
    _input.FeedGamepadConnected(true);
}

void SdlGamepads::Close(int32_t instanceId) {
    // Has to be asked before the erase, which may move another pad to the front.
    const bool wasActive = IsActive(instanceId);
    auto it = std::find_if(_open.begin(), _open.end(),
                           [&](SDL_GameController* p) { return InstanceOf(p) == instanceId; });
    if (it == _open.end()) {
        return;
    }
    SDL_GameControllerClose(*it);
    _open.erase(it);
    if (wasActive) {
        // Input is told of the loss first and then of the successor, so it sees a change of pad
        // and not one unbroken connection. Losing an inactive pad reports nothing.
        _input.FeedGamepadConnected(false);
        if (!_open.empty()) {
            _input.FeedGamepadConnected(true);
        }
    }
}

bool SdlGamepads::IsActive(int32_t instanceId) const {
    return !_open.empty() && InstanceOf(_open.front()) == instanceId;
}

// Returns true for every controller event listed here, even when it comes from an inactive pad or
// has no mapping, so the caller can treat it as dealt with.
bool SdlGamepads::Handle(const SDL_Event& event) {
    switch (event.type) {
        case SDL_CONTROLLERDEVICEADDED:
            // For an added device `which` is a device index, but for a removed one it is an
            // instance id; hence the different parameters of Open and Close.
            Open(event.cdevice.which);
            return true;
        case SDL_CONTROLLERDEVICEREMOVED:
            Close(event.cdevice.which);
            return true;
        case SDL_CONTROLLERAXISMOTION: {
            GamepadAxis axis{};
            if (IsActive(event.caxis.which) && MapAxis(event.caxis.axis, axis)) {
                // Scales SDL's 16-bit value so that 32767 becomes 1.0 and 16384 about 0.5. Sticks
                // are signed, while triggers run from 0 upwards. No dead zone is applied here.
                _input.FeedGamepadAxis(axis, static_cast<float>(event.caxis.value) / 32767.0f);
            }
            return true;
        }
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: {
            GamepadButton button{};
            if (IsActive(event.cbutton.which) && MapButton(event.cbutton.button, button)) {
                _input.FeedGamepadButton(button, event.type == SDL_CONTROLLERBUTTONDOWN);
            }
            return true;
        }
        default:
            return false;
    }
}

}  // namespace qm::engine
