#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace qm::app {

// Whole decimal text with an optional leading minus ("12", "-3"); nothing else, no spaces.
std::optional<int64_t> ParseInteger(std::string_view text);
std::optional<uint64_t> ParseUnsigned(std::string_view text);
// A finite decimal number ("0.5", "-2", "1e3").
std::optional<double> ParseNumber(std::string_view text);

}  // namespace qm::app
