#pragma once

#include <string>

#include "packages/phone/phone_object.h"

namespace qm::phone {

// What crosses the bridge: nothing (a void result or a null), a string, or an object.
class Value {
  public:
    enum class Kind { None, Text, Object };

    Value() = default;
    Value(const char* text) : _kind(Kind::Text), _text(text) {}  // NOLINT(google-explicit-constructor)
    Value(std::string text)
        : _kind(Kind::Text), _text(std::move(text)) {}  // NOLINT(google-explicit-constructor)
    Value(PhoneObject object)                           // NOLINT(google-explicit-constructor)
        : _kind(object ? Kind::Object : Kind::None), _object(std::move(object)) {}

    Kind GetKind() const { return _kind; }
    bool IsText() const { return _kind == Kind::Text; }
    bool IsObject() const { return _kind == Kind::Object; }
    // Throw BridgeError when the value is of another kind.
    const std::string& AsText() const;
    const PhoneObject& AsObject() const;

  private:
    Kind _kind = Kind::None;
    std::string _text;
    PhoneObject _object;
};

}  // namespace qm::phone
