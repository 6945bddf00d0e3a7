#pragma once

#include <optional>
#include <string_view>

namespace qm::analytics {

// Outcome of the dependency check: Available, or why analytics cannot run.
enum class DependencyStatus {
    Available,
    // No data dir to keep the analytics files in.
    Missing,
    // The analytics folder or its files cannot be created or written.
    Unwritable,
    // Turned off on this device.
    Disabled,
    // The installed support is too old and cannot be updated here.
    Outdated,
    Other,
};

// The enumerator's name ("Available", "Missing", ...).
const char* StatusName(DependencyStatus status);
// The status named `name` (as StatusName writes it); empty for any other text.
std::optional<DependencyStatus> ParseStatus(std::string_view name);

}  // namespace qm::analytics
