/*
 * Turns by-name requests on a class into lookups in its ClassDefinition: a field's value is
 * returned as found, while a constructor or static method is called and its result passed on. A
 * missing entry becomes a BridgeError worded like the runtime's exception.
 */
#include "packages/phone/phone_class.h"

#include <memory>
#include <vector>

#include "packages/phone/bridge_error.h"
#include "packages/phone/internal/class_definition.h"

namespace qm::phone {

const std::string& PhoneClass::Name() const {
    return _definition->name;
}

PhoneObject PhoneClass::Construct() const {
    if (!_definition->construct) {
        throw BridgeError("java.lang.NoSuchMethodException: " + _definition->name + ".<init>()");
    }
    return _definition->construct();
}

Value PhoneClass::Field(std::string_view name) const {
    const auto found = _definition->fields.find(name);
    if (found == _definition->fields.end()) {
        throw BridgeError("java.lang.NoSuchFieldError: no static field " + std::string(name) + " in class " +
                          _definition->name);
    }
    return found->second;
}

Value PhoneClass::Invoke(std::string_view method, std::initializer_list<Value> arguments) const {
    // The method sees its arguments as a span over this vector, valid only until the call returns,
    // so it must copy what it keeps.
    const std::vector<Value> copied(arguments);
    const auto found = _definition->staticMethods.find(method);
    if (found == _definition->staticMethods.end()) {
        throw BridgeError("java.lang.NoSuchMethodError: no static method " +
                          internal::Signature(method, copied) + " in class " + _definition->name);
    }
    return found->second(copied);
}

}  // namespace qm::phone
