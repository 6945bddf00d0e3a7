#pragma once

#include <string_view>
#include <vector>

namespace qm::game {

// A component that cannot do its work without some authored references (an objective whose bar,
// banner or controls are missing would fail the first time the player reaches it). The content
// validator asks every such component in a scene which of them are unset.
class RequiresReferences {
  public:
    virtual ~RequiresReferences() = default;
    // The reflected names of the required references that are not set, in field order.
    virtual std::vector<std::string_view> MissingReferences() const = 0;
};

}  // namespace qm::game
