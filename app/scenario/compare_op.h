/*
 * Names the comparison operators and applies them with the seen value on the left, so Compare(5,
 * CompareOp::Less, 8) is true.
 */
#pragma once

#include <optional>
#include <string_view>

namespace qm::app {

enum class CompareOp { Equal, NotEqual, Less, LessEqual, Greater, GreaterEqual };

// "==", "!=", "<", "<=", ">", ">=".
std::optional<CompareOp> ParseCompareOp(std::string_view text);
const char* CompareOpText(CompareOp op);
bool IsEquality(CompareOp op);

// T needs all six operators, as the whole switch is compiled. Strings compare character by
// character, so "10" is less than "9".
template <class T>
bool Compare(const T& seen, CompareOp op, const T& expected) {
    switch (op) {
        case CompareOp::Equal:
            return seen == expected;
        case CompareOp::NotEqual:
            return seen != expected;
        case CompareOp::Less:
            return seen < expected;
        case CompareOp::LessEqual:
            return seen <= expected;
        case CompareOp::Greater:
            return seen > expected;
        case CompareOp::GreaterEqual:
            return seen >= expected;
    }
    return false;
}

}  // namespace qm::app
