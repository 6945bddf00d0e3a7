#pragma once

#include <string>
#include <string_view>

namespace qm::app {

// `text` with every control byte written as \xNN, so that echoing a garbage file cannot move the
// terminal's cursor, change its colours or ring its bell.
std::string PrintableText(std::string_view text);

}  // namespace qm::app
