#pragma once

#include <string_view>
#include <vector>

#include <fmt/format.h>

#include "engine/core/component.h"
#include "engine/platform/log.h"
#include "engine/runtime/engine.h"

namespace qm::game {

// Whether `index` names an entry of the authored list `entries`; if not, logs an error naming the
// window and the list, so a press on a button the list lacks changes nothing instead of failing
// half-way through a highlight.
template <class T>
bool IsAuthoredIndex(const engine::Component& window, std::string_view list, const std::vector<T>& entries,
                     int index) {
    if (index >= 0 && static_cast<size_t>(index) < entries.size()) {
        return true;
    }
    window.GetEngine().GetLog().Error(
        fmt::format("{}: {} has no entry {} (it holds {})", window.DebugPath(), list, index, entries.size()));
    return false;
}

}  // namespace qm::game
