/*
 * Builds the name and argument list shown in the bridge's error messages, such as
 * "putExtra(String, null)". Object arguments appear under their class names, so a message tells
 * the kinds passed and not their values.
 */
#include "packages/phone/internal/class_definition.h"

namespace qm::phone::internal {

std::string Signature(std::string_view method, Arguments arguments) {
    std::string out(method);
    out += '(';
    for (size_t i = 0; i < arguments.size(); ++i) {
        if (i > 0) {
            out += ", ";
        }
        switch (arguments[i].GetKind()) {
            case Value::Kind::None:
                out += "null";
                break;
            case Value::Kind::Text:
                out += "String";
                break;
            case Value::Kind::Object:
                out += arguments[i].AsObject().ClassName();
                break;
        }
    }
    out += ')';
    return out;
}

}  // namespace qm::phone::internal
