/*
 * Holds the list of enabled toggles and enforces the group's rule on request. Toggle::Set() calls
 * AllowsOff() before a toggle goes off and NotifyToggleOn() after one goes on; the latter calls
 * back into SetIsOn() on the others, so these methods are re-entered through the toggles.
 */
#include "engine/ui/toggle_group.h"

#include <algorithm>

#include "engine/ui/toggle.h"

namespace qm::engine {

void ToggleGroup::Register(Toggle& toggle) {
    // Dropping an existing entry keeps a toggle listed once, and joining again moves it to the
    // end. Dead references are swept out on the way.
    std::erase_if(_toggles, [&](const Ref<Toggle>& t) { return !t || t.Get() == &toggle; });
    _toggles.emplace_back(&toggle);
}

void ToggleGroup::Unregister(Toggle& toggle) {
    std::erase_if(_toggles, [&](const Ref<Toggle>& t) { return !t || t.Get() == &toggle; });
}

bool ToggleGroup::AnyTogglesOn() const {
    return std::any_of(_toggles.begin(), _toggles.end(), [](const Ref<Toggle>& t) { return t && t->isOn; });
}

std::vector<Toggle*> ToggleGroup::ActiveToggles() const {
    std::vector<Toggle*> on;
    for (const Ref<Toggle>& t : _toggles) {
        if (t && t->isOn) {
            on.push_back(t.Get());
        }
    }
    return on;
}

void ToggleGroup::NotifyToggleOn(Toggle& toggle) {
    // A copy: a listener may move toggles between groups while they are being turned off.
    const std::vector<Ref<Toggle>> members = _toggles;
    for (const Ref<Toggle>& t : members) {
        if (Toggle* other = t.Get(); other && other != &toggle && other->isOn) {
            other->SetIsOn(false);
        }
    }
}

bool ToggleGroup::AllowsOff(const Toggle& toggle) const {
    if (allowSwitchOff) {
        return true;
    }
    return std::any_of(_toggles.begin(), _toggles.end(),
                       [&](const Ref<Toggle>& t) { return t && t.Get() != &toggle && t->isOn; });
}

void ToggleGroup::SetAllTogglesOff() {
    const bool allowed = allowSwitchOff;
    // Lifts the rule for the loop, as AllowsOff() would otherwise refuse the last toggle still on.
    // The list is copied because listeners may change the membership meanwhile.
    allowSwitchOff = true;
    const std::vector<Ref<Toggle>> members = _toggles;
    for (const Ref<Toggle>& t : members) {
        if (Toggle* toggle = t.Get()) {
            toggle->SetIsOn(false);
        }
    }
    allowSwitchOff = allowed;
}

}  // namespace qm::engine
