/*
 * Maps operator text to CompareOp and back through one shared table, so both directions agree.
 */
#include "app/scenario/compare_op.h"

#include <array>
#include <utility>

namespace qm::app {

namespace {

constexpr std::array<std::pair<std::string_view, CompareOp>, 6> kOps{{
    {"==", CompareOp::Equal},
    {"!=", CompareOp::NotEqual},
    {"<", CompareOp::Less},
    {"<=", CompareOp::LessEqual},
    {">", CompareOp::Greater},
    {">=", CompareOp::GreaterEqual},
}};

}  // namespace

std::optional<CompareOp> ParseCompareOp(std::string_view text) {
    // The whole text has to match, so the order of "<" and "<=" does not matter.
    for (const auto& [name, op] : kOps) {
        if (name == text) {
            return op;
        }
    }
    return std::nullopt;
}

const char* CompareOpText(CompareOp op) {
    for (const auto& [name, o] : kOps) {
        if (o == op) {
            // data() is null-terminated here because each name views a string literal.
            return name.data();
        }
    }
    return "?";
}

bool IsEquality(CompareOp op) {
    return op == CompareOp::Equal || op == CompareOp::NotEqual;
}

}  // namespace qm::app
