#pragma once

#include <stdexcept>
#include <string>

namespace qm::phone {

// A call into the phone's runtime failed: no such class, field or method, arguments it does not
// take, or the runtime refused the call. The message reads like the runtime's own.
class BridgeError : public std::runtime_error {
  public:
    explicit BridgeError(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace qm::phone
