#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

#include "packages/phone/phone_object.h"
#include "packages/phone/value.h"

namespace qm::phone {

namespace internal {
struct ClassDefinition;
}

// A class of the phone's runtime, reached by name through the bridge. Valid while the bridge lives.
class PhoneClass {
  public:
    explicit PhoneClass(const internal::ClassDefinition& definition) : _definition(&definition) {}

    const std::string& Name() const;
    // A new object made with the class's constructor that takes no arguments.
    PhoneObject Construct() const;
    // The value of the class's static field `name`.
    Value Field(std::string_view name) const;
    // Calls the class's static method `method`.
    Value Invoke(std::string_view method, std::initializer_list<Value> arguments = {}) const;

  private:
    const internal::ClassDefinition* _definition;
};

}  // namespace qm::phone
