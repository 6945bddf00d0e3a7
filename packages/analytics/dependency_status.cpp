/*
 * Converts between dependency statuses and their text through one table, which both directions
 * search from the start, so a new enumerator needs an entry here to round-trip.
 */
#include "packages/analytics/dependency_status.h"

#include <array>
#include <utility>

namespace qm::analytics {

namespace {

constexpr std::array<std::pair<DependencyStatus, const char*>, 6> kNames{{
    {DependencyStatus::Available, "Available"},
    {DependencyStatus::Missing, "Missing"},
    {DependencyStatus::Unwritable, "Unwritable"},
    {DependencyStatus::Disabled, "Disabled"},
    {DependencyStatus::Outdated, "Outdated"},
    {DependencyStatus::Other, "Other"},
}};

}  // namespace

const char* StatusName(DependencyStatus status) {
    for (const auto& [value, name] : kNames) {
        if (value == status) {
            return name;
        }
    }
    // Reached only for a value with no entry in kNames.
    return "Other";
}

std::optional<DependencyStatus> ParseStatus(std::string_view name) {
    for (const auto& [value, text] : kNames) {
        // The match is exact, including case: "missing" gives nullopt.
        if (name == text) {
            return value;
        }
    }
    return std::nullopt;
}

}  // namespace qm::analytics
