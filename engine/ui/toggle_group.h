#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/reflect/type_registry.h"

namespace qm::engine {

class Toggle;

// Toggles of which at most one is on (exactly one, unless `allowSwitchOff`). Toggles join the group
// named by their `group` field while they are enabled. The group does not turn anything on by itself.
class ToggleGroup final : public Component {
  public:
    bool allowSwitchOff = false;

    bool AnyTogglesOn() const;
    // The member toggles that are on, in the order they joined.
    std::vector<Toggle*> ActiveToggles() const;
    // Turns every member off, the last one included, raising their value-changed events.
    void SetAllTogglesOff();

    // Engine use (Toggle).
    void Register(Toggle& toggle);
    void Unregister(Toggle& toggle);
    // `toggle` was turned on: turns the other members off.
    void NotifyToggleOn(Toggle& toggle);
    // Whether `toggle` may be turned off now.
    bool AllowsOff(const Toggle& toggle) const;

    static void Reflect(TypeBuilder<ToggleGroup>& t) {
        t.Field("allowSwitchOff", &ToggleGroup::allowSwitchOff);
    }

  private:
    std::vector<Ref<Toggle>> _toggles;
};

}  // namespace qm::engine
