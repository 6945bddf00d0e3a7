#pragma once

#include <vector>

#include "engine/core/callback_list.h"
#include "engine/core/ref.h"
#include "engine/ui/selectable.h"
#include "engine/ui/value_call.h"

namespace qm::engine {

class ToggleGroup;

// An on/off widget: a click flips it. `checkMark` is enabled while it is on. A change
// raises the author bindings (with the new bool) and then the C++ listeners; setting the state it
// already has raises nothing. In a group, turning one on turns the others off (they are notified
// first), and the last one on cannot be turned off unless the group allows it.
class Toggle final : public Selectable {
  public:
    bool isOn = false;
    Ref<ToggleGroup> group;
    Ref<Graphic> checkMark;
    std::vector<ValueCall> onValueChanged;

    bool IsOn() const { return isOn; }
    void SetIsOn(bool on);
    void SetIsOnWithoutNotify(bool on);
    // Moves the toggle to another group (or none), registering it there while it is enabled.
    void SetGroup(ToggleGroup* newGroup);

    CallbackList<void(bool)>& ValueChangedListeners() { return _listeners; }

    void Press() override;
    void WhenClicked(const PointerData&) override { Press(); }

    void WhenCreated() override;
    void WhenEnabled() override;
    void WhenDisabled() override;

    static void Reflect(TypeBuilder<Toggle>& t) {
        t.Field("isOn", &Toggle::isOn)
            .Field("group", &Toggle::group)
            .Field("checkMark", &Toggle::checkMark)
            .Field("onValueChanged", &Toggle::onValueChanged)
            .Operation("SetIsOn", &Toggle::SetIsOn);
    }

  private:
    void Set(bool on, bool notify);
    void ShowGraphic();

    CallbackList<void(bool)> _listeners{"toggle value listener"};
};

}  // namespace qm::engine
