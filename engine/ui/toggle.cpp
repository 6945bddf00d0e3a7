/*
 * Keeps an on/off state in step with its check mark, its group and its listeners. Clicks and calls
 * meet in Set(), which asks the group before going off and tells it after going on. The group is
 * consulted only while it is running, and membership follows the toggle's enabled state.
 */
#include "engine/ui/toggle.h"

#include "engine/core/engine_services.h"
#include "engine/ui/toggle_group.h"

namespace qm::engine {

void Toggle::SetIsOn(bool on) {
    Set(on, true);
}

void Toggle::SetIsOnWithoutNotify(bool on) {
    Set(on, false);
}

void Toggle::Set(bool on, bool notify) {
    if (on == isOn) {
        return;
    }
    ToggleGroup* g = group.Get();
    const bool grouped = g && g->IsRunning();
    if (!on && grouped && !g->AllowsOff(*this)) {
        return;
    }
    // Must precede NotifyToggleOn(): unless the group allows switching off, AllowsOff() lets the
    // others go off only because this toggle already counts as on.
    isOn = on;
    if (on && grouped) {
        g->NotifyToggleOn(*this);
    }
    ShowGraphic();
    if (!notify) {
        return;
    }
    OperationArgument argument;
    argument.kind = OperationArgument::Kind::Bool;
    argument.boolean = isOn;
    InvokeValueCalls(onValueChanged, argument, Services().GetLog());
    _listeners.Raise(*this, isOn);
}

void Toggle::Press() {
    if (IsInteractable()) {
        SetIsOn(!isOn);
    }
}

void Toggle::SetGroup(ToggleGroup* newGroup) {
    if (ToggleGroup* old = group.Get(); old && IsRunning()) {
        old->Unregister(*this);
    }
    group.Reset(newGroup);
    if (newGroup && IsRunning()) {
        newGroup->Register(*this);
    }
}

void Toggle::ShowGraphic() {
    if (Graphic* g = checkMark.Get()) {
        g->SetEnabled(isOn);
    }
}

void Toggle::WhenCreated() {
    CheckValueCalls(onValueChanged, OperationArgument::Kind::Bool, *this, Services().GetLog());
}

void Toggle::WhenEnabled() {
    Selectable::WhenEnabled();
    if (ToggleGroup* g = group.Get()) {
        g->Register(*this);
    }
    // Brings the check mark in line with an isOn that was authored rather than passed through
    // Set().
    ShowGraphic();
}

void Toggle::WhenDisabled() {
    Selectable::WhenDisabled();
    if (ToggleGroup* g = group.Get()) {
        g->Unregister(*this);
    }
}

}  // namespace qm::engine
