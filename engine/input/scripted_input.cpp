/*
 * Queues a script's actions and replays them into Input when the engine runs the input phase.
 * Actions for the coming phase wait in _now, and the second halves of taps and clicks wait in
 * _next, which becomes _now once the phase is done. Pointer events and key downs are also passed
 * to the optional sinks as they are replayed.
 */
#include "engine/input/scripted_input.h"

#include <utility>

namespace qm::engine {

ScriptedInput::ScriptedInput(Input& input, PointerSink pointerTo, NavigationSink navigateTo)
    : _input(input), _pointerTo(std::move(pointerTo)), _navigateTo(std::move(navigateTo)) {}

void ScriptedInput::Pointer(const PointerInput& pointer) {
    _input.FeedPointer(pointer);
    if (_pointerTo) {
        _pointerTo(pointer);
    }
}

bool ScriptedInput::SetAxis(std::string_view name, float value) {
    // The name is checked while queuing because the result of SetAxisOverride is dropped at
    // replay, too late to tell the script.
    if (!Input::IsAxisName(name)) {
        return false;
    }
    _now.push_back(Action{Action::Kind::Axis, std::string(name), value, Key::Unknown, {}});
    return true;
}

void ScriptedInput::ClearAxis(std::string_view name) {
    _now.push_back(Action{Action::Kind::ClearAxis, std::string(name), 0.0f, Key::Unknown, {}});
}

void ScriptedInput::PressKey(Key key) {
    _now.push_back(Action{Action::Kind::KeyDown, {}, 0.0f, key, {}});
}

void ScriptedInput::ReleaseKey(Key key) {
    _now.push_back(Action{Action::Kind::KeyUp, {}, 0.0f, key, {}});
}

void ScriptedInput::TapKey(Key key) {
    PressKey(key);
    // The up waits a frame so that readers see the key held for one; with both in _now it would be
    // released before anyone looked.
    _next.push_back(Action{Action::Kind::KeyUp, {}, 0.0f, key, {}});
}

void ScriptedInput::Click(glm::vec2 position) {
    _now.push_back(
        Action{Action::Kind::Pointer, {}, 0.0f, Key::Unknown, {PointerInput::Kind::Down, 0, position}});
    _next.push_back(
        Action{Action::Kind::Pointer, {}, 0.0f, Key::Unknown, {PointerInput::Kind::Up, 0, position}});
}

void ScriptedInput::Navigate(Key key) {
    if (_navigateTo) {
        _navigateTo(key);
    }
}

void ScriptedInput::RunPhase(FramePhase) {
    for (const Action& a : _now) {
        switch (a.kind) {
            case Action::Kind::Axis:
                _input.SetAxisOverride(a.axis, a.value);
                break;
            case Action::Kind::ClearAxis:
                _input.ClearAxisOverride(a.axis);
                break;
            case Action::Kind::KeyDown:
                _input.FeedKey(a.key, true);
                // Runs even when Input ignores the down of a key already held, so repeated presses
                // still navigate.
                Navigate(a.key);
                break;
            case Action::Kind::KeyUp:
                _input.FeedKey(a.key, false);
                break;
            case Action::Kind::Pointer:
                Pointer(a.pointer);
                break;
        }
    }
    _now.clear();
    // _now was just emptied, so the swap also leaves _next empty. Delayed ups thus come ahead of
    // actions queued later for that frame.
    _now.swap(_next);
}

}  // namespace qm::engine
