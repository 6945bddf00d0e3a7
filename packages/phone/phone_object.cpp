/*
 * Holds the checked access behind object handles and values. State is where the shared pointer is
 * followed, so a null handle fails there with a BridgeError for ClassName and Invoke alike. Invoke
 * then finds the method in the object's class and runs it on the object's state, while the Value
 * accessors refuse a value of another kind.
 */
#include "packages/phone/phone_object.h"

#include <vector>

#include "packages/phone/bridge_error.h"
#include "packages/phone/internal/class_definition.h"
#include "packages/phone/value.h"

namespace qm::phone {

internal::ObjectState& PhoneObject::State() const {
    if (!_state) {
        throw BridgeError("java.lang.NullPointerException: the object is null");
    }
    return *_state;
}

const std::string& PhoneObject::ClassName() const {
    return State().type->name;
}

Value PhoneObject::Invoke(std::string_view method, std::initializer_list<Value> arguments) const {
    // Fetched first, so a null handle is reported before the method name is looked up.
    internal::ObjectState& state = State();
    const std::vector<Value> copied(arguments);
    const auto found = state.type->methods.find(method);
    if (found == state.type->methods.end()) {
        throw BridgeError("java.lang.NoSuchMethodError: no method " + internal::Signature(method, copied) +
                          " in class " + state.type->name);
    }
    return found->second(state, copied);
}

const std::string& Value::AsText() const {
    if (_kind != Kind::Text) {
        throw BridgeError("java.lang.ClassCastException: the value is not a String");
    }
    return _text;
}

const PhoneObject& Value::AsObject() const {
    if (_kind != Kind::Object) {
        throw BridgeError("java.lang.ClassCastException: the value is not an object");
    }
    return _object;
}

}  // namespace qm::phone
