#pragma once

#include <string>
#include <utility>

namespace qm::engine {

// Whether a click at a widget's centre reaches it; when it does not, `reason` says why in a line
// fit for a failing automation step ("Main:/Menu/Play is covered by Main:/Popup/Dim").
struct ClickResult {
    bool ok = false;
    std::string reason;

    static ClickResult Success() { return {true, {}}; }
    static ClickResult Failure(std::string why) { return {false, std::move(why)}; }
    explicit operator bool() const { return ok; }
};

}  // namespace qm::engine
