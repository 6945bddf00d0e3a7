/*
 * Computes the ${...} parts of a scenario line from the variables in scope. ExpandVariables cuts
 * the line at ${ and }, hands the text between to a short-lived Expression and appends the result.
 * Expression is a recursive-descent parser that calculates while it reads: after trying a lone
 * name, Evaluate goes down through Sum, Product, Unary and Primary, from the loosest binding to
 * the tightest, all moving the one cursor _pos. Problems travel up as ExpressionError, which
 * ExpandVariables turns into Expanded::error.
 */
#include "app/scenario/variables.h"

#include <cctype>
#include <charconv>
#include <cstdint>
#include <limits>

#include <fmt/format.h>

namespace qm::app {

// Searches from the innermost scope outwards, so an inner binding hides an outer one of the same
// name. The pointer leads into that scope's map and dangles once the scope is popped.
const std::string* Variables::Find(std::string_view name) const {
    for (auto scope = _scopes.rbegin(); scope != _scopes.rend(); ++scope) {
        if (const auto it = scope->find(name); it != scope->end()) {
            return &it->second;
        }
    }
    return nullptr;
}

bool IsVariableName(std::string_view name) {
    // The casts matter: the <cctype> functions are undefined for negative char values, which bytes
    // above 127 can be.
    if (name.empty() || !(std::isalpha(static_cast<unsigned char>(name[0])) || name[0] == '_')) {
        return false;
    }
    for (char c : name) {
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_')) {
            return false;
        }
    }
    return true;
}

bool HasVariables(std::string_view line) {
    return line.find("${") != std::string_view::npos;
}

namespace {

struct ExpressionError {
    std::string message;
};

// The whole text must be the number: "12" and "-5" pass, while "+5", " 5", "1.5" and anything
// beyond 64 bits give nullopt.
std::optional<int64_t> WholeNumber(std::string_view text) {
    int64_t value = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (ec != std::errc() || ptr != end || text.empty()) {
        return std::nullopt;
    }
    return value;
}

// One ${...}: a value is either a text (a lone variable) or a whole number; arithmetic needs numbers.
class Expression {
  public:
    Expression(std::string_view text, const Variables& variables) : _text(text), _variables(variables) {}

    std::string Evaluate() {
        Skip();
        if (_pos == _text.size()) {
            throw ExpressionError{"${} holds no expression"};
        }
        // A lone name gives its text as it stands, number or not.
        const size_t start = _pos;
        const std::string_view name = Name();
        Skip();
        if (!name.empty() && _pos == _text.size()) {
            return Lookup(name);
        }
        // Not a lone name, so go back and read it all again as arithmetic: in "hp + 1" the name
        // stops before the +. With level set to "07", ${level} gives "07" but ${level + 0} gives
        // "7".
        _pos = start;
        const int64_t value = Sum();
        Skip();
        // Sum stops at the first thing it cannot use, so leftovers are caught here: "1 2" fails on
        // the 2.
        if (_pos != _text.size()) {
            throw ExpressionError{fmt::format("unexpected \"{}\" in ${{{}}}", _text.substr(_pos), _text)};
        }
        return std::to_string(value);
    }

  private:
    void Skip() {
        while (_pos < _text.size() && _text[_pos] == ' ') {
            ++_pos;
        }
    }
    bool Eat(char c) {
        Skip();
        if (_pos < _text.size() && _text[_pos] == c) {
            ++_pos;
            return true;
        }
        return false;
    }
    std::string_view Name() {
        const size_t start = _pos;
        while (_pos < _text.size() &&
               (std::isalnum(static_cast<unsigned char>(_text[_pos])) || _text[_pos] == '_')) {
            ++_pos;
        }
        const std::string_view name = _text.substr(start, _pos - start);
        // The scan also takes leading digits, so "42" gets this far; putting _pos back lets
        // Primary read it as a number.
        if (!IsVariableName(name)) {
            _pos = start;
            return {};
        }
        return name;
    }
    std::string Lookup(std::string_view name) const {
        const std::string* value = _variables.Find(name);
        if (!value) {
            throw ExpressionError{fmt::format("unknown variable \"{}\"", name)};
        }
        return *value;
    }
    static void FailIfOverflowed(bool overflowed) {
        if (overflowed) {
            throw ExpressionError{"the arithmetic overflows"};
        }
    }

    int64_t Sum() {
        int64_t value = Product();
        for (;;) {
            if (Eat('+')) {
                const int64_t b = Product();
                // The builtin stores the wrapped result in value even on overflow; the throw keeps
                // it from being used.
                FailIfOverflowed(__builtin_add_overflow(value, b, &value));
            } else if (Eat('-')) {
                const int64_t b = Product();
                FailIfOverflowed(__builtin_sub_overflow(value, b, &value));
            } else {
                return value;
            }
        }
    }
    // Works from left to right, with Unary as the operand: 8 / 2 * 3 is 12, and 2 + 3 * 4 reaches
    // Sum as 2 and 12.
    int64_t Product() {
        int64_t value = Unary();
        for (;;) {
            if (Eat('*')) {
                const int64_t b = Unary();
                FailIfOverflowed(__builtin_mul_overflow(value, b, &value));
            } else if (Eat('/')) {
                const int64_t b = Divisor();
                // The smallest int64_t divided by -1 is 2^63, one more than the type holds, and
                // the division would be undefined behaviour.
                FailIfOverflowed(value == std::numeric_limits<int64_t>::min() && b == -1);
                value /= b;
            } else if (Eat('%')) {
                const int64_t b = Divisor();
                // Any number leaves 0 for -1, but the smallest int64_t % -1 is undefined in C++,
                // so that case never divides. Otherwise the sign follows the left side: -7 % 3 is
                // -1.
                value = b == -1 ? 0 : value % b;
            } else {
                return value;
            }
        }
    }
    int64_t Divisor() {
        const int64_t divisor = Unary();
        // Tested on the computed value, so 5 / (2 - 2) is caught as well as a literal 0.
        if (divisor == 0) {
            throw ExpressionError{fmt::format("division by zero in ${{{}}}", _text)};
        }
        return divisor;
    }
    int64_t Unary() {
        if (Eat('-')) {
            const int64_t value = Unary();
            // The smallest int64_t has no positive counterpart. It can arrive here from a
            // variable's text, which may carry its own minus sign.
            FailIfOverflowed(value == std::numeric_limits<int64_t>::min());
            return -value;
        }
        return Primary();
    }
    int64_t Primary() {
        Skip();
        if (Eat('(')) {
            const int64_t value = Sum();
            if (!Eat(')')) {
                throw ExpressionError{fmt::format("a ( is not closed in ${{{}}}", _text)};
            }
            return value;
        }
        if (_pos < _text.size() && std::isdigit(static_cast<unsigned char>(_text[_pos]))) {
            const size_t start = _pos;
            while (_pos < _text.size() && std::isdigit(static_cast<unsigned char>(_text[_pos]))) {
                ++_pos;
            }
            const std::optional<int64_t> value = WholeNumber(_text.substr(start, _pos - start));
            if (!value) {
                throw ExpressionError{"a number is too large"};
            }
            return *value;
        }
        const std::string_view name = Name();
        if (name.empty()) {
            throw ExpressionError{_pos < _text.size()
                                      ? fmt::format("unexpected \"{}\" in ${{{}}}", _text.substr(_pos), _text)
                                      : fmt::format("${{{}}} ends where a value is expected", _text)};
        }
        // Checked before the lookup, so within arithmetic these two names always mean the
        // functions; a lone ${min} still reads a variable. Arguments are full sums: with hp at 4,
        // min(hp - 10, 0) is -6.
        if (name == "min" || name == "max") {
            if (!Eat('(')) {
                throw ExpressionError{fmt::format("{} takes (a, b)", name)};
            }
            const int64_t a = Sum();
            if (!Eat(',')) {
                throw ExpressionError{fmt::format("{} takes (a, b)", name)};
            }
            const int64_t b = Sum();
            if (!Eat(')')) {
                throw ExpressionError{fmt::format("{} takes (a, b)", name)};
            }
            return name == "min" ? std::min(a, b) : std::max(a, b);
        }
        const std::string value = Lookup(name);
        const std::optional<int64_t> number = WholeNumber(value);
        if (!number) {
            throw ExpressionError{
                fmt::format("\"{}\" is \"{}\", not a whole number to count with", name, value)};
        }
        return *number;
    }

    std::string_view _text;
    const Variables& _variables;
    size_t _pos = 0;
};

}  // namespace

Expanded ExpandVariables(std::string_view line, const Variables& variables) {
    Expanded out;
    size_t pos = 0;
    while (pos < line.size()) {
        const size_t open = line.find("${", pos);
        if (open == std::string_view::npos) {
            out.text.append(line.substr(pos));
            break;
        }
        out.text.append(line.substr(pos, open - pos));
        // The first } ends the expression, so one ${...} cannot hold another.
        const size_t close = line.find('}', open + 2);
        if (close == std::string_view::npos) {
            out.error = "a ${ is not closed with }";
            return out;
        }
        try {
            // For "hp ${a+1}!" open is 3 and close is 8, so 3 characters from position 5 are
            // taken: "a+1".
            out.text += Expression(line.substr(open + 2, close - open - 2), variables).Evaluate();
        } catch (const ExpressionError& e) {
            // out.text keeps what was expanded before the failure, so check error before using it.
            out.error = e.message;
            return out;
        }
        // Continues in the source line, not in the result: a value that itself contains ${ is not
        // expanded again.
        pos = close + 1;
    }
    return out;
}

}  // namespace qm::app
