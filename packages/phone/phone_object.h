#pragma once

#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>

namespace qm::phone {

class Value;
namespace internal {
struct ObjectState;
}

// An object of the phone's runtime, reached through the bridge: a shared handle (copies name the same
// object). A default-made handle names no object. Valid while the engine's bridge lives.
class PhoneObject {
  public:
    PhoneObject() = default;
    explicit PhoneObject(std::shared_ptr<internal::ObjectState> state) : _state(std::move(state)) {}

    explicit operator bool() const { return _state != nullptr; }
    bool operator==(const PhoneObject& other) const { return _state == other._state; }
    // The name of the object's class ("android.content.Intent"). Throws BridgeError on a null handle.
    const std::string& ClassName() const;

    // Calls the object's method `method` with `arguments` and returns what it returns (none for
    // void). Throws BridgeError when the object has no such method taking these arguments.
    Value Invoke(std::string_view method, std::initializer_list<Value> arguments = {}) const;

    internal::ObjectState& State() const;

  private:
    std::shared_ptr<internal::ObjectState> _state;
};

}  // namespace qm::phone
