/*
 * Holds at most one plain value together with a tag for its kind. Only the member matching the tag
 * is meaningful, so callers must check the kind before reading a value.
 */
#pragma once

#include <cstdint>
#include <string>

namespace qm::engine {

// The optional single argument of an author-bound operation.
struct OperationArgument {
    enum class Kind { None, Int, Float, Bool, String };
    Kind kind = Kind::None;
    int64_t integer = 0;
    double number = 0.0;
    bool boolean = false;
    std::string string;

    static const char* KindName(Kind kind) {
        switch (kind) {
            case Kind::None:
                return "none";
            case Kind::Int:
                return "int";
            case Kind::Float:
                return "float";
            case Kind::Bool:
                return "bool";
            case Kind::String:
                return "string";
        }
        // Reached only if the kind holds a value outside the enumerators.
        return "?";
    }
};

}  // namespace qm::engine
